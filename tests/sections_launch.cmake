# The artwork list, the application forms and the viewer launch end to end:
# SKW3 on the headless console in a magazine directory of fixture archives.

# A stand-in viewer that writes down how it was started.
add_executable(SKWVIEWREC ${CMAKE_CURRENT_LIST_DIR}/programs/viewer_record.cpp)

foreach(name artwork forms)
  add_executable(${name}_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/${name}_e2e_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/support/run.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/support/screen_file.cpp)
  target_link_libraries(${name}_e2e_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(${name}_e2e_tests PRIVATE
    SKW3_PATH="$<TARGET_FILE:SKW3>"
    SKWTYPE_PATH="$<TARGET_FILE:SKWTYPE>"
    SKWVIEWREC_PATH="$<TARGET_FILE:SKWVIEWREC>")
  add_dependencies(${name}_e2e_tests SKW3 SKWTYPE SKWVIEWREC)
  gtest_discover_tests(${name}_e2e_tests PROPERTIES LABELS e2e)
endforeach()
