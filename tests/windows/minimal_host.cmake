# examples/minimal_host.exe, the host in plain C, run against the real DLL.
if(NOT TARGET minimal_host)
  return()
endif()
add_executable(minimal_host_tests
  ${CMAKE_CURRENT_LIST_DIR}/minimal_host/minimal_host_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/test_files.cpp)
target_include_directories(minimal_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(minimal_host_tests PRIVATE GTest::gtest_main user32)
add_dependencies(minimal_host_tests minimal_host KZ_EDGE)
kz_add_wine_test(minimal_host_tests COMMAND minimal_host_tests)
