#!/usr/bin/env bash
# The second compiler: the same sources built with clang and lld for
# Windows x64 (the windows-clang preset), the Windows tests under wine
# against that build, and its DLLs through the stack-alignment check.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset windows-clang >/dev/null
cmake --build --preset windows-clang
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset windows-clang
KZ_WINDOWS_BUILD=build/windows-clang bash scripts/checks/35-dll-alignment.sh
