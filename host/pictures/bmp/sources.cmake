# BMP: read uncompressed and RLE, written uncompressed. Included by
# kz_add_pictures, whose library `name` this adds to.
target_sources(${name} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_rle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_result_coder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_left_out.cpp)
