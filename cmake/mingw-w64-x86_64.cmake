# Cross build of the Windows x64 plug-in with mingw-w64 (posix thread model,
# which GoogleTest needs). Test programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KZ_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${KZ_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KZ_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${KZ_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KZ_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KZ_WINE wine)
if(KZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KZ_WINE})
endif()
