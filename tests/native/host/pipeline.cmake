# The rows served to the plug-in while its picture is decoded on a thread of
# its own (host/session's kz_session_rows), tested natively with a decoder of
# the test's.
if(NOT TARGET kz_session_rows)
  return()
endif()
add_executable(kzhost_rows_tests ${CMAKE_CURRENT_LIST_DIR}/session/decoding_rows_test.cpp)
target_link_libraries(kzhost_rows_tests PRIVATE kz_session_rows GTest::gtest_main)
gtest_discover_tests(kzhost_rows_tests DISCOVERY_TIMEOUT 60)
