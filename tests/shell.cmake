# The main program end to end, through the headless console.
add_executable(shell_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/shell_e2e_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp ${CMAKE_CURRENT_LIST_DIR}/support/screen_file.cpp)
# The menu's layout table and the pictures, to compare the screens with.
target_link_libraries(shell_e2e_tests PRIVATE skw_shell GTest::gtest_main)
target_compile_definitions(shell_e2e_tests PRIVATE SKW_MAGAZINE_DIR="${SKW_MAGAZINE_DIR}")
add_dependencies(shell_e2e_tests SKW3 SKWTYPE skw_archives)
gtest_discover_tests(shell_e2e_tests PROPERTIES LABELS e2e)
