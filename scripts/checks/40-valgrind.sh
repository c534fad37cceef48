#!/usr/bin/env bash
# Every native test program of the `native` preset under valgrind's
# memcheck: no invalid read or write, no use of uninitialised memory and
# no definitely lost block in any test. The programs are those ctest runs
# (read from its list, so a new program is taken without a word here),
# each run whole, its tests one after another. The sanitizer build catches
# most of this too; valgrind sees the optimised code that ships, without
# instrumentation. scripts/valgrind.supp holds the one report left out,
# glibc's own false positive.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset native >/dev/null
cmake --build --preset native
mapfile -t programs < <(ctest --preset native --show-only=json-v1 | python3 -c '
import json, sys
seen = []
for test in json.load(sys.stdin)["tests"]:
    program = test["command"][0]
    if program not in seen:
        seen.append(program)
print("\n".join(seen))')
if [ "${#programs[@]}" -eq 0 ]; then
  echo "40-valgrind: ctest lists no test program" >&2
  exit 1
fi
# The programs side by side, a core each: the slowest alone sets the time.
# valgrind runs a program's threads one at a time; --fair-sched hands the
# turn round in order, without which the row tests' threads, which wait
# for one another, took 108 s instead of 6.
pids=()
for program in "${programs[@]}"; do
  valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --fair-sched=yes \
    --suppressions=scripts/valgrind.supp "$program" --gtest_brief=1 &
  pids+=("$!")
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "40-valgrind: $(basename "${programs[$i]}") failed under memcheck" >&2
    status=1
  fi
done
exit $status
