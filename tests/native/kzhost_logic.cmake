# The plain C++ parts of kzhost (its command line, its progress bar, the
# settings record it writes), tested natively; kzhost itself runs under
# wine in the Windows tests.
add_executable(kzhost_logic_tests
  ${CMAKE_CURRENT_LIST_DIR}/kzhost_logic/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kzhost_logic/progress_bar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kzhost_logic/settings_record_test.cpp
  ${CMAKE_SOURCE_DIR}/host/command_line.cpp
  ${CMAKE_SOURCE_DIR}/host/progress_bar.cpp
  ${CMAKE_SOURCE_DIR}/host/settings_record.cpp)
target_include_directories(kzhost_logic_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(kzhost_logic_tests PRIVATE GTest::gtest_main)
gtest_discover_tests(kzhost_logic_tests DISCOVERY_TIMEOUT 60)
