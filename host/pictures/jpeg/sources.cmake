# JPEG: read through libjpeg-turbo, turned as its EXIF orientation says,
# and written through its encoder, strips coded apart between restart
# markers.
# Included by kz_add_pictures, whose library `name` this adds to.
target_sources(${name} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_scan_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_bit_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exif_orientation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_restart_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_scan_join.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_metadata_segments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jfif_density.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_result_coder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_left_out.cpp)
