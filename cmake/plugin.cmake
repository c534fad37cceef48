# kz_add_plugin(NAME [DEFINITIONS d...]): a build of the plug-in DLL. The
# real one is KZ_EDGE; tests may add variants (a CPU path forced, say) under
# another name from the same sources.
if(MINGW)
  # mingw-w64's runtime entry routine on x64 carries no underscore.
  set(KZ_ENTRY_ALIAS "=DllMainCRTStartup")
else()
  set(KZ_ENTRY_ALIAS "")
endif()
set(KZ_DEF_FILE ${CMAKE_BINARY_DIR}/KZ_EDGE.def)
configure_file(${CMAKE_SOURCE_DIR}/plugin/KZ_EDGE.def.in ${KZ_DEF_FILE} @ONLY)

function(kz_add_plugin name)
  cmake_parse_arguments(PLUGIN "" "" "DEFINITIONS" ${ARGN})
  add_library(${name} SHARED
    ${KZ_CORE_SOURCES} ${KZ_CORE_PLATFORM_SOURCES} ${KZ_PLUGIN_WIN32_SOURCES}
    ${CMAKE_SOURCE_DIR}/resources/KZ_EDGE.rc
    ${CMAKE_SOURCE_DIR}/resources/KZ_EDGE_version.rc
    ${KZ_DEF_FILE})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/resources)
  target_compile_definitions(${name} PRIVATE ${KZ_ENGINE_DEFINITIONS} ${PLUGIN_DEFINITIONS})
  target_link_libraries(${name} PRIVATE user32)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  # The resource compiler reports no included files: a new version must
  # still rebuild the version resource.
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/KZ_EDGE_version.rc APPEND PROPERTY OBJECT_DEPENDS
               ${CMAKE_BINARY_DIR}/generated/kz_version.h ${CMAKE_SOURCE_DIR}/resources/version_info.rc2)
  if(MINGW)
    # windres reads UTF-8 only when told; the script's pragma tells it, and
    # this keeps older windres right too.
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/KZ_EDGE.rc ${CMAKE_SOURCE_DIR}/resources/KZ_EDGE_version.rc
                 APPEND PROPERTY COMPILE_OPTIONS -c 65001)
    # The module throws nothing. Built without exceptions it also carries no
    # C++ exception runtime, whose start-up pool (about 70 KB of the C
    # runtime's heap) is never freed when the module unloads: every load and
    # unload by a host cost that much.
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)
  endif()
endfunction()
