# The article fetch and pager end to end: SKW3 on the headless console opens
# articles of small fixture archives.
add_executable(pager_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/pager_e2e_test.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/support/screen_file.cpp)
target_link_libraries(pager_e2e_tests PRIVATE GTest::gtest_main)
target_compile_definitions(pager_e2e_tests PRIVATE SKW3_PATH="$<TARGET_FILE:SKW3>"
                                                   SKWTYPE_PATH="$<TARGET_FILE:SKWTYPE>")
add_dependencies(pager_e2e_tests SKW3 SKWTYPE)
gtest_discover_tests(pager_e2e_tests PROPERTIES LABELS e2e)
