#!/usr/bin/env bash
# Native unit tests, plain.
set -euo pipefail
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j"$(nproc)"
