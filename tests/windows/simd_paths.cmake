# KZ_EDGE_SSE2.dll: the plug-in with the baseline row path forced, so that
# simd_paths_test can hold it against KZ_EDGE.dll (which takes AVX2 where the
# processor has it) on the same pictures.
kz_add_plugin(KZ_EDGE_SSE2 DEFINITIONS KZ_FORCE_SSE2)
add_dependencies(kz_windows_tests KZ_EDGE_SSE2)
