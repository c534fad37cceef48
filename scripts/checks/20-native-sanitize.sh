#!/usr/bin/env bash
# Native unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cmake --preset native-sanitize >/dev/null
cmake --build --preset native-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset native-sanitize -j"$(nproc)"
