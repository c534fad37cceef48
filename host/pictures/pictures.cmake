# kz_pictures: kzhost's picture files (PNG, BMP and JPEG read with every
# check, PNG and BMP written), plain C++ on zlib, libjpeg-turbo (KZ::jpeg)
# and libdeflate (KZ::deflate), built natively for the tests and fuzzing and
# for Windows for kzhost. Left out, with a message, where one is missing.
set(KZ_PICTURE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/picture_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_size.cpp
  ${CMAKE_CURRENT_LIST_DIR}/byte_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_chunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_inflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_unfilter_scalar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_unfilter_sse2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_unfilter_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_strip_coder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deflate_literals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_rle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exif_orientation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_session.cpp
)

# For Windows the static zlib (libz.a), never the import library: kzhost
# imports system DLLs only.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB)
find_package(Threads)
if(NOT ZLIB_FOUND OR NOT Threads_FOUND OR NOT TARGET KZ::jpeg OR NOT TARGET KZ::deflate)
  message(STATUS "zlib, threads, libjpeg-turbo or libdeflate not found: kz_pictures (and kzhost) are not built")
  return()
endif()

# kz_add_pictures(name [options...]): the library under `name`, with extra
# compile options (the fuzz build makes its own instrumented copy).
function(kz_add_pictures name)
  add_library(${name} STATIC ${KZ_PICTURE_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ZLIB::ZLIB Threads::Threads KZ::jpeg KZ::deflate)
  if(ARGN)
    target_compile_options(${name} PRIVATE ${ARGN})
  endif()
endfunction()

kz_add_pictures(kz_pictures)
