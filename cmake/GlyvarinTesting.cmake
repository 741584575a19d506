# glyvarin_add_gtest(NAME SOURCES file... [LIBS lib...])
# A GoogleTest program run through CTest on Qt's offscreen platform, one CTest test per test case.
find_package(GTest REQUIRED)
include(GoogleTest)

function(glyvarin_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE glyvarin_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(TARGET glyvarin_test_fonts)
        add_dependencies(${name} glyvarin_test_fonts)
    endif()
    gtest_discover_tests(${name}
        PROPERTIES TIMEOUT 90
        DISCOVERY_TIMEOUT 30)
endfunction()
