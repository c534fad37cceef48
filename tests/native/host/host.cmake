# The plain C++ parts of kzhost outside the picture library (its command
# line and its results' names, the progress bar, the rows' coverage, a
# batch's read-ahead and its threads, the settings record it writes, the
# rules for typed names, the order of names, the UTF-8 converter, a batch's
# messages to its workers and their coordinator), tested natively;
# kzhost itself runs under wine in the Windows tests.
add_executable(kzhost_logic_tests
  ${CMAKE_CURRENT_LIST_DIR}/names/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names/result_names_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session/progress_bar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline/row_coverage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session/hang_watch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline/read_ahead_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline/thread_pool_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_record_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system/path_names_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system/natural_order_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system/host_fault_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system/utf8_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch/worker_messages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch/batch_coordinator_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch/worker_count_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names/language_option_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_catalogue_test.cpp)
target_link_libraries(kzhost_logic_tests PRIVATE kz_batch_logic kz_command_line kz_session_logic kz_pipeline_logic kz_settings_record
                      kz_system_logic GTest::gtest_main)
# The run faults' table is in the pipeline with the picture library.
target_link_libraries(kzhost_logic_tests PRIVATE kz_pipeline)
# The guide whose quoted messages the catalogue's test finds in the tables.
target_compile_definitions(kzhost_logic_tests PRIVATE KZ_GUIDE_JA="${CMAKE_SOURCE_DIR}/docs/guide-ja.md")
gtest_discover_tests(kzhost_logic_tests DISCOVERY_TIMEOUT 60)
