# The shipped archives read by the programs' own readers.
add_executable(shipped_archives_tests ${CMAKE_CURRENT_LIST_DIR}/shipped_archives_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp)
target_link_libraries(shipped_archives_tests PRIVATE skw_sections skw_viewer skw_pc_test_main)
target_compile_definitions(shipped_archives_tests PRIVATE SKW_MAGAZINE_DIR="${SKW_MAGAZINE_DIR}")
add_dependencies(shipped_archives_tests skw_archives)
gtest_discover_tests(shipped_archives_tests PROPERTIES LABELS unit)
