# Source lists shared by the static core library (native tests) and the DLL.
set(KZ_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../settings/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../settings/settings_dialog_logic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../plugin/title.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/convolve_row_scalar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/convolve_row_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/convolve_row_plus_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/convolve_row_sse2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/convolve_row_avx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/cpu_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/filter_run.cpp
)
if(WIN32)
  set(KZ_CORE_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../settings/settings_file_io_win32.cpp)
else()
  set(KZ_CORE_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../settings/settings_file_io_posix.cpp)
endif()
# The Win32 edge of the DLL: entry routine and exports, the run's memory and
# messages, the dialog.
set(KZ_PLUGIN_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../plugin/entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../plugin/exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../filter/run_environment_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../settings/settings_dialog_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../settings/center_window_win32.cpp
)
