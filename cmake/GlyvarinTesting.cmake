# glyvarin_add_gtest(NAME RUNS_ON gui|widgets|program SOURCES file... [LIBS lib...])
# A GoogleTest program run through CTest on Qt's offscreen platform, one CTest test per test case.
# RUNS_ON says what the program starts: a bare QGuiApplication (gui), a QApplication for controls
# (widgets), or the program's two windows as main() makes them (program).
find_package(GTest REQUIRED)
include(GoogleTest)

function(glyvarin_add_gtest name)
    cmake_parse_arguments(ARG "" "RUNS_ON" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_RUNS_ON MATCHES "^(gui|widgets|program)$")
        message(FATAL_ERROR "glyvarin_add_gtest(${name}): RUNS_ON must be gui, widgets or program")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE glyvarin_test_${ARG_RUNS_ON} ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(TARGET glyvarin_test_fonts)
        add_dependencies(${name} glyvarin_test_fonts)
    endif()
    gtest_discover_tests(${name}
        PROPERTIES TIMEOUT 90
        DISCOVERY_TIMEOUT 30)
endfunction()
