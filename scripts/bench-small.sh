#!/usr/bin/env bash
# What each small picture costs in one kzhost process: 100 copies of the
# sample (320 x 240) in one call with --out-dir, under wine fully warm (a
# wine program with a window alive through the measurement), pinned with
# taskset to the first KZ_BENCH_CORES cores, with direction 0 without grey
# and with the plug-in's defaults (direction 1, grey); then the same
# pictures natively through PictureRun (kz_small_batch_bench), without
# wine and the Win32 ends. With KZ_BENCH_BASELINE (the bin folder of
# another Windows build: kzhost.exe and KZ_EDGE.dll) each wine figure is
# taken beside that build's, in turns. Medians of KZ_BENCH_RUNS rounds;
# the results' bytes of the two builds are compared.
#
#   KZ_BUILD_DIR       Windows build tree (default build/windows)
#   KZ_BENCH_RUNS      rounds (default 5)
#   KZ_BENCH_CORES     core counts (default "1 8")
#   KZ_BENCH_BASELINE  see above
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KZ_BUILD_DIR:-$root/build/windows}
native=$root/build/bench
runs=${KZ_BENCH_RUNS:-5}
read -r -a cores <<<"${KZ_BENCH_CORES:-1 8}"

bash scripts/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target KZ_EDGE kzhost >/dev/null
cmake --preset native -B "$native" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCH=ON >/dev/null
cmake --build "$native" --target kz_small_batch_bench >/dev/null

mkdir -p "$root/build"
work=$(mktemp -d "$root/build/bench-small.XXXXXX")
prefix=$build/wineprefix
export WINEPREFIX=$prefix WINEDEBUG=-all
warm='' xvfb=''
cleanup() {
    [ -n "$warm" ] && kill "$warm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
sh tests/windows/wine-prefix.sh setup "$prefix"
# Fully warm, on a display no other program holds.
number=$((90 + RANDOM % 100))
while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=:$number wine notepad >/dev/null 2>&1 &
warm=$!
sleep 2

winpath() { local p=${1//\//\\}; echo "Z:$p"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mkdir -p "$work/in" "$work/d0" "$work/d1"
for i in $(seq -w 1 100); do cp examples/sample.png "$work/in/p$i.png"; done
inputs=()
for f in "$work"/in/*.png; do inputs+=("$(winpath "$f")"); done
wine "$build/bin/kzhost.exe" settings "$(winpath "$build/bin/KZ_EDGE.dll")" --settings-dir "$(winpath "$work/d0")" \
    --direction 0 --grey off </dev/null >/dev/null

builds=("$build/bin")
[ -n "${KZ_BENCH_BASELINE:-}" ] && builds+=("$KZ_BENCH_BASELINE")
# One call of build $1 (a bin folder) on $2 cores with settings $3 into
# $work/out-<index $4>; its wall seconds on stdout.
one_call() {
    local bin=$1 n=$2 settings=$3 out=$work/out-$4 start end
    rm -rf "$out"
    start=$(date +%s.%N)
    taskset -c "0-$((n - 1))" wine "$bin/kzhost.exe" run "$(winpath "$bin/KZ_EDGE.dll")" "${inputs[@]}" \
        --out-dir "$(winpath "$out")" --settings-dir "$(winpath "$work/$settings")" </dev/null >/dev/null
    end=$(date +%s.%N)
    printf '%.3f\n' "$(echo "$end - $start" | bc)"
}
same=yes
cores_label() { if [ "$1" = 1 ]; then echo "1 core"; else echo "$1 cores"; fi; }
header="| 100 pictures of 320 × 240, one call, fully warm, medians of $runs |"
for n in "${cores[@]}"; do header+=" $(cores_label "$n") |"; done
rule="|---|"
for n in "${cores[@]}"; do rule+="---:|"; done
printf '%s\n%s\n' "$header" "$rule"
for settings in d0 d1; do
    for n in "${cores[@]}"; do
        for b in "${!builds[@]}"; do : >"$work/times-$b-$n"; done
        for _ in $(seq "$runs"); do
            for b in "${!builds[@]}"; do one_call "${builds[$b]}" "$n" "$settings" "$b" >>"$work/times-$b-$n"; done
        done
        if [ "${#builds[@]}" -gt 1 ]; then
            for f in "$work"/out-0/*.png; do cmp -s "$f" "$work/out-1/$(basename "$f")" || same=no; done
        fi
    done
    for b in "${!builds[@]}"; do
        line="| $([ "$b" = 0 ] && echo kzhost || echo baseline), $([ "$settings" = d0 ] && echo "direction 0" || echo "the defaults") |"
        for n in "${cores[@]}"; do line+=" $(median <"$work/times-$b-$n") s |"; done
        echo "$line"
    done
done
[ "${#builds[@]}" -gt 1 ] && echo "results' bytes the same as the baseline's: $same"
echo
echo "Natively, through PictureRun (kz_small_batch_bench, medians of $runs batches):"
for n in "${cores[@]}"; do
    taskset -c "0-$((n - 1))" "$native/bin/kz_small_batch_bench" examples/sample.png --processors "$n" --rounds "$runs"
    taskset -c "0-$((n - 1))" "$native/bin/kz_small_batch_bench" examples/sample.png --processors "$n" --rounds "$runs" \
        --direction 1 --grey 1
done
[ "$same" = yes ]
