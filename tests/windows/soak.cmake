# The soak program: many runs, load and unload cycles, large runs and dialog
# openings in one process under wine, with the process's memory, handles and
# windows compared before and after each part.
add_executable(kz_soak_tests ${CMAKE_CURRENT_LIST_DIR}/soak/soak_tests.cpp)
target_include_directories(kz_soak_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kz_soak_tests PRIVATE kz_dialog_driver kz_core GTest::gtest_main user32)
add_dependencies(kz_soak_tests KZ_EDGE)
kz_add_wine_test(kz_soak_tests COMMAND kz_soak_tests)
set_tests_properties(kz_soak_tests PROPERTIES TIMEOUT 600)
