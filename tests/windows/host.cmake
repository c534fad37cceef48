# kzhost.exe, the reference host, tested as a user runs it: one program that
# starts kzhost with the real KZ_EDGE.dll (and with plug-ins that misbehave
# on purpose) and reads back what it wrote.
if(NOT TARGET kzhost OR NOT TARGET kz_stb)
  return()
endif()
set(KZ_MISBEHAVING_PLUGINS)
foreach(misbehaviour IN ITEMS "fails;1" "partial;2" "stray;3" "column;4" "half;5" "wide;6" "rewrite;7"
                              "access;8" "overflow;9" "raises;10" "throws;11" "exitprocess;12" "exit;13"
                              "abort;14" "exitthread;15" "progressthread;16" "rowthread;17"
                              "lastrowtwice;18" "terminatethread;19"
                              "overflowunseen;20" "changefile;21" "latereads;22" "progressanswered;23"
                              "rowtwice;24"
                              "crashon13;25")
  list(GET misbehaviour 0 tag)
  list(GET misbehaviour 1 number)
  add_library(kzhost_double_${tag} SHARED ${CMAKE_CURRENT_LIST_DIR}/host/misbehaving_plugin.cpp)
  target_compile_definitions(kzhost_double_${tag} PRIVATE KZ_MISBEHAVIOUR=${number})
  target_include_directories(kzhost_double_${tag} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(kzhost_double_${tag} PRIVATE user32)
  set_target_properties(kzhost_double_${tag} PROPERTIES PREFIX "")
  list(APPEND KZ_MISBEHAVING_PLUGINS kzhost_double_${tag})
endforeach()

# Explorer's stand-in, the parent of a kzhost started as Explorer starts it.
add_executable(kzhost_stand_in_explorer ${CMAKE_CURRENT_LIST_DIR}/host/stand_in_explorer.cpp)

add_executable(kzhost_tests
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_jpeg_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_errors_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_examples_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_safety_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_batch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_workers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_names_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_drop_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_console_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_language_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_pictures_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_metadata_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_habits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_start_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/kzhost_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/own_console_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/settings_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/test_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/test_pictures.cpp)
target_include_directories(kzhost_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(kzhost_tests PRIVATE kz_stb KZ::jpeg GTest::gtest_main user32)
add_dependencies(kzhost_tests kzhost KZ_EDGE kz_make_sample kzhost_stand_in_explorer ${KZ_MISBEHAVING_PLUGINS})

# The Win32 file layer that kzhost reads its input through, on its own, and
# Explorer's order of names beside the portable rule.
add_executable(kz_system_tests ${CMAKE_CURRENT_LIST_DIR}/host/input_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/pending_output_test.cpp ${CMAKE_CURRENT_LIST_DIR}/host/system_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/explorer_order_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/test_files.cpp)
target_include_directories(kz_system_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(kz_system_tests PRIVATE kz_system GTest::gtest_main)
kz_add_wine_test(kz_system_tests COMMAND kz_system_tests)

# wine sees the source tree under drive Z:.
set(KZ_EXAMPLES_WINE_DIR "Z:${CMAKE_SOURCE_DIR}/examples/")
set(KZ_TEST_DATA_WINE_DIR "Z:${CMAKE_SOURCE_DIR}/tests/data/")
# Under code page 1252, where best-fit mapping of names would show; a UTF-8
# locale that every Debian has, so that wine can store any name.
foreach(group IN ITEMS "run;*KzhostRun*:KzhostTitle.*" "errors;*KzhostErrors*:KzhostUsage.*:KzhostQuoting.*"
                       "options;KzhostOptions.*:KzhostSettingsDialog*" "examples;KzhostExamples*"
                       "safety;*KzhostSafety*" "batch;*KzhostBatch*:KzhostWorkers.*" "names;*KzhostNames*" "drop;KzhostDrop.*"
                       "habits;KzhostPluginBeside.*:KzhostRunSettings.*:KzhostQuiet.*:KzhostPlainForm.*:KzhostStandardStreams.*" "settings;*KzhostSettings.*:*KzhostSettingsErrors*")
  list(GET group 0 tag)
  list(GET group 1 filter)
  kz_add_wine_test(kzhost_${tag} COMMAND kzhost_tests --gtest_filter=${filter}
    ENVIRONMENT KZ_EXAMPLES_DIR=${KZ_EXAMPLES_WINE_DIR} KZ_TEST_DATA_DIR=${KZ_TEST_DATA_WINE_DIR}
                LANG=C.UTF-8 LC_ALL=C.UTF-8)
  set_tests_properties(kzhost_${tag} PROPERTIES TIMEOUT 300)
endforeach()
# Under code page 932, where a console's code page is not UTF-8.
kz_add_wine_test(kzhost_console COMMAND kzhost_tests --gtest_filter=KzhostConsole.*
  ENVIRONMENT LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
set_tests_properties(kzhost_console PROPERTIES TIMEOUT 300)
# The messages' language, under a Japanese UI language and an English one;
# so too the window of a double-click, and its settings dialog.
foreach(locale IN ITEMS "ja;ja_JP.UTF-8" "en;C.UTF-8")
  list(GET locale 0 tag)
  list(GET locale 1 name)
  kz_add_wine_test(kzhost_language_${tag} COMMAND kzhost_tests --gtest_filter=KzhostLanguage.*
    ENVIRONMENT LANG=${name} LC_ALL=${name})
  set_tests_properties(kzhost_language_${tag} PROPERTIES TIMEOUT 300)
  kz_add_wine_test(kzhost_start_window_${tag} COMMAND kzhost_tests --gtest_filter=KzhostStartWindow.*
    ENVIRONMENT LANG=${name} LC_ALL=${name})
  set_tests_properties(kzhost_start_window_${tag} PROPERTIES TIMEOUT 300)
endforeach()
