#!/usr/bin/env bash
# Sets up, builds and runs kz_bench (Release, the core library's own flags,
# no -march=native), then prints its summary: each figure's median with its
# ratio to memcpy, OpenCV's filter2D / ours and run / copy floor, and whether
# the speed targets are met. Extra arguments go to kz_bench
# (e.g. --benchmark_filter='row/avx2').
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/bench
cmake --preset native -B "$build" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target kz_bench
grep -m1 'model name' /proc/cpuinfo || true
"$build/bin/kz_bench" --benchmark_color=false "$@"
