#!/usr/bin/env bash
# The main job end to end, a picture file in and a picture file out, timed
# side by side: kzhost with KZ_EDGE.dll under wine against ImageMagick's
# convolution with the same kernel, on one 4000 x 3000 PNG (direction 0, no
# grey). Checks that both results hold the same pixels, prints the ratio and
# kzhost's own break-down, then 100 small pictures in one batch call against
# 100 calls. Sets up and builds what it needs first.
#
#   KZ_BUILD_DIR   build tree (default build/windows)
#   KZ_BENCH_RUNS  repetitions of each timing, the median is shown (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KZ_BUILD_DIR:-$root/build/windows}
runs=${KZ_BENCH_RUNS:-3}
work=$root/build/bench-mainjob

bash scripts/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target KZ_EDGE kzhost >/dev/null
prefix=$build/wineprefix
sh tests/windows/wine-prefix.sh setup "$prefix"
trap 'sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1 || true' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all

rm -rf "$work" && mkdir -p "$work/batch-in" "$work/batch-out"
winpath() { winepath -w "$1" 2>/dev/null; }
kzhost() { wine "$build/bin/kzhost.exe" "$@" </dev/null; }
plugin=$(winpath "$build/bin/KZ_EDGE.dll")
# Seconds of wall time for one command, to the millisecond.
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); printf '%.3f\n' "$(echo "$end - $start" | bc)"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

picture=$work/plasma.png
convert -size 4000x3000 -seed 3 plasma:fractal -depth 8 "$picture"
kzhost settings "$plugin" --settings-dir "$(winpath "$work")" --direction 0 --grey off >/dev/null

echo "main job: $(identify -format '%w x %h, %[bit-depth]-bit %[channels]' "$picture") PNG of $(stat -c %s "$picture") bytes, $runs runs each"
kzhost_times=()
for _ in $(seq "$runs"); do
    kzhost_times+=("$(seconds kzhost run "$plugin" "$(winpath "$picture")" "$(winpath "$work/kzhost.png")" \
        --settings-dir "$(winpath "$work")")")
done
magick_times=()
for _ in $(seq "$runs"); do
    magick_times+=("$(seconds convert "$picture" -virtual-pixel edge -define convolve:scale=1 \
        -morphology Convolve '3x3: 0,2,0 2,-8,2 0,2,0' -depth 8 "$work/magick.png")")
done
kz=$(printf '%s\n' "${kzhost_times[@]}" | median)
im=$(printf '%s\n' "${magick_times[@]}" | median)

convert "$work/kzhost.png" -depth 8 "rgb:$work/kzhost.rgb"
convert "$work/magick.png" -depth 8 "rgb:$work/magick.rgb"
if cmp -s "$work/kzhost.rgb" "$work/magick.rgb"; then same="identical pixels"; else same="PIXELS DIFFER"; fi

echo "kzhost under wine:  ${kz} s (runs: ${kzhost_times[*]}), $(stat -c %s "$work/kzhost.png") bytes"
echo "ImageMagick:        ${im} s (runs: ${magick_times[*]}), $(stat -c %s "$work/magick.png") bytes"
echo "kzhost is $(echo "scale=1; $im / $kz" | bc)x faster, $same"
echo "kzhost's break-down of one run:"
kzhost run "$plugin" "$(winpath "$picture")" "$(winpath "$work/kzhost.png")" --settings-dir "$(winpath "$work")" --timings | sed 's/^/  /'

# 100 small pictures: the sample, 320 x 240.
for i in $(seq -w 1 100); do cp examples/sample.png "$work/batch-in/p$i.png"; done
inputs=()
for f in "$work"/batch-in/*.png; do inputs+=("$(winpath "$f")"); done
out=$(winpath "$work/batch-out")
settings=$(winpath "$work")
one_call=$(seconds kzhost run "$plugin" "${inputs[@]}" --out-dir "$out" --settings-dir "$settings")
many_calls() { for f in "${inputs[@]}"; do kzhost run "$plugin" "$f" "$out\\one.png" --settings-dir "$settings"; done; }
hundred_calls=$(seconds many_calls)
echo "100 pictures of 320 x 240: one call ${one_call} s, 100 calls ${hundred_calls} s ($(echo "scale=1; $hundred_calls / $one_call" | bc)x)"
[ "$same" = "identical pixels" ]
