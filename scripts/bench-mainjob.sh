#!/usr/bin/env bash
# The main job end to end, a picture file in and a picture file out, timed
# side by side: kzhost with KZ_EDGE.dll under wine, fully warm (a wine
# process with a window stays alive through the measurement, so wine keeps
# its desktop running, as Windows has no wine to start) against libvips
# (`vips conv ... --precision integer`, the same 3 x 3 kernel at scale 1,
# PNG compression 1 and vips' default) and ImageMagick's convolution, on a
# 4000 x 3000 and an 8000 x 6000 plasma PNG (direction 0, no grey). The
# tools run in turns, KZ_BENCH_RUNS rounds, pinned to 1, 2, 4 and 8 cores
# with taskset; the medians, the ratios to vips, the file sizes and the peak
# memory (/usr/bin/time) are printed as a Markdown table. It checks that
# every result holds the same pixels, times kzhost with the plug-in's
# defaults (direction 1, grey) beside it, times kzhost's cold start (no
# wine server) apart, and ends with 100 small pictures in one batch call
# against 100 calls. Sets up and builds what it needs first.
#
#   KZ_BUILD_DIR    build tree (default build/windows)
#   KZ_BENCH_RUNS   rounds of each timing, the median is shown (default 3)
#   KZ_BENCH_CORES  the core counts (default "1 2 4 8")
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KZ_BUILD_DIR:-$root/build/windows}
runs=${KZ_BENCH_RUNS:-3}
cores=${KZ_BENCH_CORES:-1 2 4 8}
work=$root/build/bench-mainjob

bash scripts/setup.sh
# The peer measured against (not needed by the tests).
if ! command -v vips >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libvips-tools >/dev/null
fi
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target KZ_EDGE kzhost >/dev/null
prefix=$build/wineprefix
sh tests/windows/wine-prefix.sh setup "$prefix"
trap 'sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1 || true' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all

rm -rf "$work" && mkdir -p "$work/batch-in" "$work/batch-out" "$work/defaults"
# Fully warm: a small wine program with a window, on a display of its own,
# alive until the script ends.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display wine notepad >/dev/null 2>&1 &
warm=$!
trap 'kill $warm $xvfb 2>/dev/null || true; sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1 || true' EXIT
sleep 2
winpath() { winepath -w "$1" 2>/dev/null; }
kzhost() { wine "$build/bin/kzhost.exe" "$@" </dev/null; }
plugin=$(winpath "$build/bin/KZ_EDGE.dll")
settings=$(winpath "$work")
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; }
megabytes() { echo "$(( ($1 + 512) / 1024 ))"; }
# Wall seconds and peak resident kilobytes of one command on the first $1
# cores: "seconds kilobytes".
measure() {
    local n=$1 start end
    shift
    start=$(date +%s.%N)
    taskset -c "0-$((n - 1))" /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    printf '%.3f %s\n' "$(echo "$end - $start" | bc)" "$(tail -n 1 "$work/peak")"
}
printf '3 3 1 0\n0 2 0\n2 -8 2\n0 2 0\n' >"$work/mask.mat"
kzhost settings "$plugin" --settings-dir "$settings" --direction 0 --grey off >/dev/null

# The command of one tool into the array `command`: tool picture output.
tool_command() {
    case $1 in
    kzhost) command=(wine "$build/bin/kzhost.exe" run "$plugin" "$(winpath "$2")" "$(winpath "$3.png")"
                     --settings-dir "$settings") ;;
    defaults) command=(wine "$build/bin/kzhost.exe" run "$plugin" "$(winpath "$2")" "$(winpath "$3.png")"
                       --settings-dir "$(winpath "$work/defaults")") ;;
    vips1) command=(vips conv "$2" "$3.png[compression=1]" "$work/mask.mat" --precision integer) ;;
    vips) command=(vips conv "$2" "$3.png" "$work/mask.mat" --precision integer) ;;
    magick) command=(convert "$2" -virtual-pixel edge -define convolve:scale=1
                     -morphology Convolve '3x3: 0,2,0 2,-8,2 0,2,0' -depth 8 "$3.png") ;;
    esac
}
label() {
    case $1 in
    kzhost) echo "kzhost, fully warm" ;;
    defaults) echo "kzhost, the plug-in's defaults (direction 1, grey)" ;;
    vips1) echo "vips, compression 1" ;;
    vips) echo "vips, default" ;;
    magick) echo "ImageMagick" ;;
    esac
}

same=yes
table=()
for size in 4000x3000 8000x6000; do
    picture=$work/plasma-$size.png
    convert -size "$size" -seed 3 plasma:fractal -depth 8 "$picture"
    # The slow tools at the ends of the range only.
    tools=(kzhost defaults vips1 vips magick)
    [ "$size" = 8000x6000 ] && tools=(kzhost defaults vips1)
    declare -A time=() peak=() bytes=()
    for n in $cores; do
        here=()
        for tool in "${tools[@]}"; do
            if [ "$n" != 1 ] && [ "$n" != 8 ] && { [ "$tool" = vips ] || [ "$tool" = magick ]; }; then continue; fi
            here+=("$tool")
            : >"$work/times-$tool"
        done
        # In turns: each round runs every tool once.
        for _ in $(seq "$runs"); do
            for tool in "${here[@]}"; do
                tool_command "$tool" "$picture" "$work/$tool"
                read -r seconds kilobytes < <(measure "$n" "${command[@]}" </dev/null)
                echo "$seconds" >>"$work/times-$tool"
                peak[$tool]=$kilobytes
            done
        done
        for tool in "${here[@]}"; do
            time[$tool,$n]=$(median <"$work/times-$tool")
            bytes[$tool]=$(stat -c %s "$work/$tool.png")
        done
    done
    convert "$work/vips1.png" -depth 8 "rgb:$work/reference.rgb"
    for tool in "${tools[@]}"; do
        [ "$tool" = defaults ] && continue  # another kernel and grey: its own pixels
        convert "$work/$tool.png" -depth 8 "rgb:$work/$tool.rgb"
        cmp -s "$work/$tool.rgb" "$work/reference.rgb" || { same=no; echo "PIXELS DIFFER: $tool at $size"; }
    done
    rgb=$(stat -c %s "$work/reference.rgb")
    header="| $size ($(stat -c %s "$picture") bytes in, RGB $(megabytes $((rgb / 1024))) MB) |"
    rule="|---|"
    for n in $cores; do header+=" $n core$([ "$n" = 1 ] || echo s) |"; rule+="---:|"; done
    table+=("" "$header PNG bytes | peak memory |" "$rule---:|---:|")
    for tool in "${tools[@]}"; do
        line="| $(label "$tool") |"
        for n in $cores; do line+=" ${time[$tool,$n]:+${time[$tool,$n]} s} |"; done
        table+=("$line $(printf "%'d" "${bytes[$tool]}") | $(megabytes "${peak[$tool]}") MB |")
    done
    line="| kzhost ÷ vips compression 1 |"
    for n in $cores; do line+=" $(ratio "${time[kzhost,$n]}" "${time[vips1,$n]}") |"; done
    table+=("$line | $(ratio "${peak[kzhost]}" $((rgb / 1024))) × RGB |")
    unset time peak bytes
done

# The cold start: no wine server running.
picture=$work/plasma-4000x3000.png
wineserver -k || true
tool_command kzhost "$picture" "$work/cold"
read -r cold _ < <(measure 8 "${command[@]}" </dev/null)
sh tests/windows/wine-prefix.sh setup "$prefix"
DISPLAY=$display wine notepad >/dev/null 2>&1 &
warm=$!
sleep 2

echo "main job, $runs rounds in turns, medians (pixels identical: $same)"
printf '%s\n' "${table[@]}"
echo
echo "kzhost's cold start (no wine process alive), 8 cores: $cold s"
echo "kzhost's break-down of one warm run on every core:"
kzhost run "$plugin" "$(winpath "$picture")" "$(winpath "$work/kzhost.png")" --settings-dir "$settings" --timings | sed 's/^/  /'

# 100 small pictures: the sample, 320 x 240.
for i in $(seq -w 1 100); do cp examples/sample.png "$work/batch-in/p$i.png"; done
inputs=()
for f in "$work"/batch-in/*.png; do inputs+=("$(winpath "$f")"); done
out=$(winpath "$work/batch-out")
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); printf '%.3f\n' "$(echo "$end - $start" | bc)"; }
one_call=$(seconds kzhost run "$plugin" "${inputs[@]}" --out-dir "$out" --settings-dir "$settings")
many_calls() { for f in "${inputs[@]}"; do kzhost run "$plugin" "$f" "$out\\one.png" --settings-dir "$settings"; done; }
hundred_calls=$(seconds many_calls)
echo "100 pictures of 320 x 240: one call ${one_call} s, 100 calls ${hundred_calls} s ($(echo "scale=1; $hundred_calls / $one_call" | bc)x)"
[ "$same" = yes ]
