# The libraries point one way:
#
#   errors <- document, errors <- services, faces <- services <- controls <- forms <- main,
#   document <- controls.
#
# Each library reaches only the headers of its own folder and of the libraries it links, so an include
# against that direction does not compile.
#
# glyvarin_include_root(TARGET PREFIX DIR) gives TARGET an include folder of its own in the build tree,
# in which DIR is reachable as PREFIX (for example "platform/document") and nothing else of src/ is. The
# folder is public (an interface library's, for one without sources): whatever links TARGET reaches DIR
# under PREFIX too.
function(glyvarin_include_root target prefix dir)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    get_filename_component(parent "${root}/${prefix}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${dir}" "${root}/${prefix}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
