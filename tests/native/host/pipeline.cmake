# One picture's run (host/pipeline's kz_pipeline), tested natively: the rows
# served to the plug-in while its picture is decoded on a thread of its own,
# with a decoder of the test's.
if(NOT TARGET kz_pipeline)
  return()
endif()
add_executable(kzhost_rows_tests ${CMAKE_CURRENT_LIST_DIR}/pipeline/decoding_rows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline/run_fault_test.cpp)
target_link_libraries(kzhost_rows_tests PRIVATE kz_pipeline GTest::gtest_main)
gtest_discover_tests(kzhost_rows_tests DISCOVERY_TIMEOUT 60)

# A picture file's bytes through PictureRun with the plug-in's own engine
# (RunFilter) and out as the result's bytes, with the picture tests' files.
if(NOT EXISTS ${KZ_STB_INCLUDE_DIR}/stb_image.h)
  return()
endif()
add_executable(kzhost_pipeline_tests
  ${CMAKE_CURRENT_LIST_DIR}/pipeline/picture_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures/picture_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures/stb_writers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures/jpeg/jpeg_fixtures.cpp)
target_link_libraries(kzhost_pipeline_tests PRIVATE kz_pipeline kz_core GTest::gtest_main)
target_include_directories(kzhost_pipeline_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_include_directories(kzhost_pipeline_tests SYSTEM PRIVATE ${KZ_STB_INCLUDE_DIR})
target_compile_definitions(kzhost_pipeline_tests PRIVATE KZ_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data/")
if(KZ_SANITIZE)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/pictures/stb_writers.cpp PROPERTIES
    COMPILE_OPTIONS -fno-sanitize=undefined)
endif()
gtest_discover_tests(kzhost_pipeline_tests DISCOVERY_TIMEOUT 60)
