# The libraries point one way: rtf and faces <- platform <- forms <- main. Each library reaches only the headers
# of its own layer and those below it, so an include against that direction does not compile.
#
# glyvarin_include_root(TARGET PREFIX DIR) gives TARGET an include folder of its own in the build tree,
# in which DIR is reachable as PREFIX (for example "platform/rtf") and nothing else of src/ is. The
# folder is public: whatever links TARGET reaches DIR under PREFIX too.
function(glyvarin_include_root target prefix dir)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    get_filename_component(parent "${root}/${prefix}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${dir}" "${root}/${prefix}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
