# Deflate blocks of literals, kzhost's own fast coder for filtered rows, and
# rows held packed while they wait.
# Included by kz_add_pictures, whose library `name` this adds to.
target_sources(${name} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/deflate_literals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packed_rows.cpp)
