#!/usr/bin/env bash
# The plain native unit tests under valgrind's memcheck: no invalid read or
# write, no use of uninitialised memory and no definitely lost block in any
# test. The sanitizer build catches most of this too; valgrind sees the
# optimised code that ships, without instrumentation.
set -euo pipefail
binary=build/native/bin/kz_native_tests
if [ ! -x "$binary" ]; then
  cmake --preset native >/dev/null
  cmake --build --preset native
fi
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  "$binary" --gtest_brief=1
