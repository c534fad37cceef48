# zlib and the threads, found here at the top so that every folder sees
# them. For Windows the static zlib (libz.a), never the import library:
# kzhost imports system DLLs only.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB)
find_package(Threads)

# KZ::jpeg (libjpeg-turbo's libjpeg API, jpeglib.h), KZ::deflate
# (libdeflate, libdeflate.h) and KZ::isal (ISA-L's igzip,
# isa-l/igzip_lib.h): static libraries for kzhost's pictures.
#   mingw-w64 (the windows and windows-clang presets): the GCC-built ones
#     that scripts/third-party.sh puts under KZ_THIRD_PARTY_DIR, a fixed
#     folder outside the source tree, so every build folder links the same.
#   Elsewhere (native; MSVC with vcpkg's libjpeg-turbo, libdeflate and
#     isal): the installed ones, the static archive where there is one
#     (Debian ships ISA-L shared only, which the native builds use: the
#     same code as the Windows build's).
# KZ_<NAME>_INCLUDE_DIR and KZ_<NAME>_LIBRARY (JPEG, DEFLATE, ISAL) hold
# what was found; set them to use others. A library
# not found leaves its target undefined, and kz_pictures says so.
set(KZ_THIRD_PARTY_DIR /opt/kz_edge-third-party CACHE PATH
    "Where scripts/third-party.sh builds libjpeg-turbo, libdeflate and ISA-L for mingw-w64")
# The versions scripts/third-party.sh builds, and Debian 12 ships natively.
set(KZ_JPEG_TURBO_VERSION 2.1.5)
set(KZ_DEFLATE_VERSION 1.14)
set(KZ_ISAL_VERSION 2.30.0)

# kz_third_party(TARGET VAR HEADER FOLDER NAMES...): TARGET from the header
# and the first library of NAMES found; for mingw-w64 in FOLDER only.
function(kz_third_party target var header folder)
  if(MINGW)
    set(where PATHS ${folder} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(include_where ${where} PATH_SUFFIXES include)
    set(library_where ${where} PATH_SUFFIXES lib)
  endif()
  find_path(KZ_${var}_INCLUDE_DIR ${header} ${include_where})
  find_library(KZ_${var}_LIBRARY NAMES ${ARGN} NAMES_PER_DIR ${library_where})
  if(NOT KZ_${var}_INCLUDE_DIR OR NOT KZ_${var}_LIBRARY)
    set(hint "")
    if(MINGW)
      set(hint ": scripts/third-party.sh builds it in ${folder}")
    endif()
    message(STATUS "${header} or its library not found (KZ_${var}_INCLUDE_DIR, KZ_${var}_LIBRARY)${hint}")
    return()
  endif()
  # UNKNOWN: a static archive, or a shared library where only that is
  # installed.
  add_library(${target} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${KZ_${var}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${KZ_${var}_INCLUDE_DIR})
endfunction()

kz_third_party(KZ::jpeg JPEG jpeglib.h
  ${KZ_THIRD_PARTY_DIR}/libjpeg-turbo-${KZ_JPEG_TURBO_VERSION}/x86_64-w64-mingw32
  libjpeg.a jpeg-static jpeg)
kz_third_party(KZ::deflate DEFLATE libdeflate.h
  ${KZ_THIRD_PARTY_DIR}/libdeflate-${KZ_DEFLATE_VERSION}/x86_64-w64-mingw32
  libdeflate.a deflatestatic libdeflatestatic deflate)
kz_third_party(KZ::isal ISAL isa-l/igzip_lib.h
  ${KZ_THIRD_PARTY_DIR}/libisal-${KZ_ISAL_VERSION}/x86_64-w64-mingw32
  libisal.a isal)
