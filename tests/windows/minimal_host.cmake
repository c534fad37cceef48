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
# Under a Japanese and an English code page: the title must read the same.
foreach(locale IN ITEMS "ja;ja_JP.UTF-8;932" "en;en_US.UTF-8;1252")
  list(GET locale 0 tag)
  list(GET locale 1 name)
  list(GET locale 2 codepage)
  kz_add_wine_test(minimal_host_tests_${tag} COMMAND minimal_host_tests
    ENVIRONMENT LANG=${name} LC_ALL=${name} KZ_EXPECT_ACP=${codepage})
endforeach()
