# Hardening end to end: the programs on pseudo-terminals ended every way they
# can end, many readers at once, read-only and broken magazines.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HARDENING_VTERM REQUIRED IMPORTED_TARGET vterm)

add_executable(terminal_restore_tests ${CMAKE_CURRENT_LIST_DIR}/hardening/terminal_restore_test.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/hardening/pty_session.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp)
target_link_libraries(terminal_restore_tests PRIVATE GTest::gtest_main PkgConfig::HARDENING_VTERM)
target_compile_definitions(terminal_restore_tests PRIVATE SKW_MAGAZINE_DIR="${SKW_MAGAZINE_DIR}"
                                                          PROBE_PATH="$<TARGET_FILE:PROBE>")
add_dependencies(terminal_restore_tests SKW3 SKWTYPE PROBE skw_archives)
gtest_discover_tests(terminal_restore_tests PROPERTIES TIMEOUT 120 LABELS pty)

# Ctrl-Z, bg and fg under a shell with job control, in tmux.
add_test(NAME tmux_job_control COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux/job_control.sh ${SKW_MAGAZINE_DIR}/SKW3)

add_executable(readers_tests ${CMAKE_CURRENT_LIST_DIR}/hardening/readers_test.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/hardening/magazine_runs.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/hardening/pty_session.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/support/screen_file.cpp)
target_link_libraries(readers_tests PRIVATE GTest::gtest_main PkgConfig::HARDENING_VTERM)
target_compile_definitions(readers_tests PRIVATE SKW_MAGAZINE_DIR="${SKW_MAGAZINE_DIR}")
add_dependencies(readers_tests SKW3 SKWTYPE skw_archives)
gtest_discover_tests(readers_tests PROPERTIES TIMEOUT 120 LABELS pty)

# SKW3 killed outright while its viewer runs, in tmux: the viewer ends too.
add_test(NAME tmux_orphaned_viewer COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux/orphaned_viewer.sh ${SKW_MAGAZINE_DIR}/SKW3)

# The last screen stays whole when the magazine ends, in tmux of 25 and 40 rows.
add_test(NAME tmux_last_screen COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux/last_screen.sh ${SKW_MAGAZINE_DIR}/SKW3)
set_tests_properties(tmux_job_control tmux_orphaned_viewer tmux_last_screen PROPERTIES LABELS tmux)
