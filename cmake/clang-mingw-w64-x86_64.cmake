# The second compiler: clang and lld cross-building for Windows x64 against
# the mingw-w64 headers and libraries. The C++ library and the compiler's
# runtime are GCC's mingw ones (posix thread model, as for
# mingw-w64-x86_64.cmake): Debian's clang does not find that folder by
# itself, because its name carries the thread model ("12-posix").
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KZ_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${KZ_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${KZ_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH /usr/${KZ_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# LLVM's resource compiler follows Microsoft's rc.exe, so this build also
# checks that the resource scripts are not GNU windres dialect.
find_program(KZ_LLVM_WINDRES NAMES llvm-windres-14 llvm-windres
             PATHS /usr/lib/llvm-14/bin REQUIRED)
set(CMAKE_RC_COMPILER ${KZ_LLVM_WINDRES})

# The sysroot keeps the host's /usr/include off the include path.
set(CMAKE_SYSROOT /usr/${KZ_MINGW_PREFIX})

# GCC's runtime folder, whatever its version: the -posix driver names it.
execute_process(COMMAND ${KZ_MINGW_PREFIX}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE KZ_GCC_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(KZ_GCC_RUNTIME_DIR ${KZ_GCC_LIBGCC} DIRECTORY)
set(KZ_LIBSTDCXX_INCLUDE ${KZ_GCC_RUNTIME_DIR}/include/c++)
set(CMAKE_CXX_FLAGS_INIT
    "-stdlib++-isystem ${KZ_LIBSTDCXX_INCLUDE} -stdlib++-isystem ${KZ_LIBSTDCXX_INCLUDE}/${KZ_MINGW_PREFIX} -stdlib++-isystem ${KZ_LIBSTDCXX_INCLUDE}/backward")
# lld takes libraries in any order, so the thread library that the posix
# libstdc++ needs (GCC's driver adds it by itself) may stand here.
foreach(kind IN ITEMS EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${KZ_GCC_RUNTIME_DIR} -lpthread")
endforeach()

find_program(KZ_WINE wine)
if(KZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KZ_WINE})
endif()
