# The settings dialog, driven through FilterOption under wine. One program,
# registered under a Japanese and an English locale: the dialog's texts must
# read back right whatever the ANSI code page (932 and 1252).
add_library(kz_dialog_driver STATIC ${CMAKE_CURRENT_LIST_DIR}/dialog/dialog_driver.cpp)
target_include_directories(kz_dialog_driver PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(kz_dialog_driver PUBLIC user32)

add_executable(kz_dialog_tests
  ${CMAKE_CURRENT_LIST_DIR}/dialog/settings_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog/dialog_texts_test.cpp)
target_link_libraries(kz_dialog_tests PRIVATE kz_dialog_driver GTest::gtest_main)
add_dependencies(kz_dialog_tests KZ_EDGE)

foreach(locale IN ITEMS "ja;ja_JP.UTF-8;932" "en;en_US.UTF-8;1252")
  list(GET locale 0 tag)
  list(GET locale 1 name)
  list(GET locale 2 codepage)
  kz_add_wine_test(kz_dialog_tests_${tag} COMMAND kz_dialog_tests
    ENVIRONMENT LANG=${name} LC_ALL=${name} KZ_EXPECT_ACP=${codepage})
  # A dialog that never ends is caught inside the program; this is the
  # last resort.
  set_tests_properties(kz_dialog_tests_${tag} PROPERTIES TIMEOUT 300)
endforeach()

# Not a test: opens the dialog for scripts/screenshot-dialog.sh.
add_executable(kz_show_dialog ${CMAKE_CURRENT_LIST_DIR}/dialog/show_dialog.cpp)
target_link_libraries(kz_show_dialog PRIVATE kz_dialog_driver)
add_dependencies(kz_show_dialog KZ_EDGE)
