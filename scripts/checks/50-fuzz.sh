#!/usr/bin/env bash
# Every libFuzzer target in fuzz/ for a bounded time each, from its seed
# corpus (fuzz/corpus/<name>/ for fuzz/<name>_fuzz.cpp), copied to a
# temporary folder so that the run leaves the repository as it was. Fails on
# any crash, leak, sanitizer report or timeout.
# KZ_FUZZ_SECONDS (default 45) sets the time per target, KZ_FUZZ_BUILD the
# build folder (default build/fuzz, the preset's). A target that runs fewer
# than KZ_FUZZ_RUNS inputs (default 100000) in that time goes on from the
# corpus it has grown until it has, for at most KZ_FUZZ_MORE_SECONDS more
# (default 900): every target goes as deep, however slow its inputs.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${KZ_FUZZ_SECONDS:-45}
runs=${KZ_FUZZ_RUNS:-100000}
more=${KZ_FUZZ_MORE_SECONDS:-900}
build=${KZ_FUZZ_BUILD:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
shopt -s nullglob
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  name=${target%_fuzz}
  binary=$build/bin/$target
  if [ ! -x "$binary" ]; then
    echo "fuzz: $target was not built"; failed+=("$target"); continue
  fi
  corpus=$work/$name
  mkdir -p "$corpus" "$work/artifacts-$name"
  for seeds in "fuzz/corpus/$name" "fuzz/corpus/$target"; do
    if [ -d "$seeds" ]; then cp -R "$seeds/." "$corpus/"; fi
  done
  echo "fuzz: $target for ${seconds}s from $(find "$corpus" -type f | wc -l) seeds"
  fuzz() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$binary" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts-$name/" "$@" "$corpus" >>"$work/$name.log" 2>&1
  }
  executed() { grep -E '^stat::number_of_executed_units' "$work/$name.log" | awk '{ n += $2 } END { print n + 0 }'; }
  if fuzz -max_total_time="$seconds" &&
     { done_=$(executed); ((done_ >= runs)) || fuzz -runs=$((runs - done_)) -max_total_time="$more"; }; then
    echo "fuzz: $target ran $(executed) inputs"
  else
    echo "fuzz: $target FAILED"; tail -n 40 "$work/$name.log"
    for artifact in "$work/artifacts-$name"/*; do
      echo "  input: $(basename "$artifact") ($(od -An -tx1 -v "$artifact" | head -c 600 | tr -s ' \n' ' '))"
    done
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
