# kzhost's picture files (kz_pictures), tested natively in a program of
# their own: built where zlib and the stb headers are.
if(NOT TARGET kz_pictures OR NOT EXISTS ${KZ_STB_INCLUDE_DIR}/stb_image.h)
  return()
endif()
file(GLOB_RECURSE KZ_PICTURE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pictures/*.cpp)
add_executable(kz_picture_tests ${KZ_PICTURE_TEST_SOURCES})
target_link_libraries(kz_picture_tests PRIVATE kz_pictures GTest::gtest_main)
target_include_directories(kz_picture_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_include_directories(kz_picture_tests SYSTEM PRIVATE ${KZ_STB_INCLUDE_DIR})
target_compile_definitions(kz_picture_tests PRIVATE KZ_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data/")
if(KZ_SANITIZE)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/pictures/stb_writers.cpp PROPERTIES
    COMPILE_OPTIONS -fno-sanitize=undefined)
endif()
gtest_discover_tests(kz_picture_tests DISCOVERY_TIMEOUT 60)
