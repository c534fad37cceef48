# The plain C++ parts of kzhost outside the picture library, as libraries
# that kzhost and the native tests both link: the command line (host/) and
# the session's portable pieces, the progress bar, the rows' coverage and
# the settings record (host/session/); and the rules for typed names
# (host/system/).
add_library(kz_command_line STATIC ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp)
target_include_directories(kz_command_line PUBLIC ${CMAKE_SOURCE_DIR})

add_library(kz_session_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/session/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session/row_coverage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session/settings_record.cpp)
target_link_libraries(kz_session_logic PUBLIC kz_core)

add_library(kz_system_logic STATIC ${CMAKE_CURRENT_LIST_DIR}/system/path_names.cpp)
target_include_directories(kz_system_logic PUBLIC ${CMAKE_SOURCE_DIR})
