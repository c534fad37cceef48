# The version resource test reads it from KZ_EDGE.dll and, where kzhost is
# built, from kzhost.exe beside the test program.
target_link_libraries(kz_windows_tests PRIVATE version)
if(TARGET kzhost)
  target_compile_definitions(kz_windows_tests PRIVATE KZ_EXPECT_KZHOST)
  add_dependencies(kz_windows_tests kzhost)
endif()
