# PNG: the chunks, the streamed inflate and the rows' filters, read and
# written. Included by kz_add_pictures, whose library `name` this adds to.
target_sources(${name} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_chunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_metadata_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_metadata_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_inflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_samples.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_rows_read_back.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_unfilter_scalar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_unfilter_sse2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_row_unfilter_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_strip_coder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_result_coder.cpp)
