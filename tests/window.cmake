# The window console under Xvfb, driven with xdotool.
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_package(PNG REQUIRED)
add_executable(window_console_tests ${CMAKE_CURRENT_LIST_DIR}/window_console_test.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/support/screen_file.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/support/xvfb.cpp)
target_link_libraries(window_console_tests PRIVATE GTest::gtest_main PkgConfig::X11 PNG::PNG)
target_compile_definitions(window_console_tests PRIVATE SKW3_PATH="$<TARGET_FILE:SKW3>"
                           PROBE_PATH="$<TARGET_FILE:PROBE>" SKWSHOT_PATH="$<TARGET_FILE:skwshot>"
                           SKWVIEW_PATH="$<TARGET_FILE:skwview>"
                           ART_FIXTURES="${CMAKE_SOURCE_DIR}/viewer/tests/art"
                           MAGAZINE_SCREENS="${CMAKE_SOURCE_DIR}/magazine/screens"
                           LAUNCHER_PATH="${CMAKE_BINARY_DIR}/packaging/skarnweave")
add_dependencies(window_console_tests SKW3 SKWTYPE PROBE skwshot skwview skw_archives)
gtest_discover_tests(window_console_tests PROPERTIES LABELS xvfb)
