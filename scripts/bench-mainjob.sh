#!/usr/bin/env bash
# The main job end to end, a picture file in and a picture file out, timed
# side by side: kzhost with KZ_EDGE.dll under wine, fully warm (a wine
# process with a window stays alive through the measurement, so wine keeps
# its desktop running, as Windows has no wine to start) against libvips
# (`vips conv ... --precision integer`, the same 3 x 3 kernel at scale 1,
# PNG compression 1 and vips' default) and ImageMagick's convolution. The
# tools run in turns (each round runs every tool once), KZ_BENCH_RUNS
# rounds, pinned to cores with taskset; medians. In order:
#   1. 12 MP and 48 MP plasma PNGs on KZ_BENCH_CORES cores, direction 0
#      without grey beside the plug-in's defaults (direction 1, grey),
#      with file sizes and peak memory (/usr/bin/time);
#   2. a 12 MP JPEG of the plasma in, on the fewest and most cores;
#   3. a batch of 48 pictures of 1600 x 1250 on 8 cores, both settings:
#      one kzhost call with --out-dir on its worker processes (--jobs at
#      its default) and in one process (--jobs 1), vips and kzhost one
#      process a picture through xargs -P8, with the peak memory summed
#      over all their processes (sampled from /proc); 100 pictures of 320 x 240 in one call and in 100; and
#      pictures one pixel wide, 200,000 and 16,777,216 rows, both settings;
#   4. kzhost's own break-down (--timings), whose commit step holds the
#      flush of the written file under wine;
#   5. the stages natively on one core (bench/stage_bench.cpp) and the
#      bound they give the whole job, with kzhost's time over it;
#   6. the wine states apart: the wine server alive without a process
#      (what a run pays then), and the cold start (nothing alive).
# Every result of direction 0 is checked to hold vips' pixels; the
# defaults' results are checked against ImageMagick's convolution with the
# negated kernel and then the plug-in's grey, floor((R + G + B) / 3) of the
# channels clamped (libvips' integer convolution gives all zeros for the
# negated kernel). The figures are printed as Markdown tables at the end.
# Sets up and builds what it needs first; exits non-zero when a step
# fails or pixels differ; its wine processes and files go on exit.
#
#   KZ_BUILD_DIR    Windows build tree (default build/windows)
#   KZ_BENCH_RUNS   rounds of each timing, the median is shown (default 3)
#   KZ_BENCH_CORES  the core counts (default "1 2 4 8")
#   KZ_BENCH_SIZES  the plasma sizes of part 1 (default "4000x3000 8000x6000";
#                   the first is the 12 MP picture of the other parts)
#   KZ_BENCH_KEEP   set: keep the work folder (its name is printed)
#   KZ_BENCH_BASELINE  the bin folder of another Windows build (kzhost.exe
#                   and KZ_EDGE.dll), timed beside this one on the small
#                   and the one-pixel-wide pictures
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KZ_BUILD_DIR:-$root/build/windows}
native=$root/build/bench
runs=${KZ_BENCH_RUNS:-3}
read -r -a cores <<<"${KZ_BENCH_CORES:-1 2 4 8}"
read -r -a sizes <<<"${KZ_BENCH_SIZES:-4000x3000 8000x6000}"
batch_count=48 batch_size=1600x1250 batch_cores=8
fewest=${cores[0]} most=${cores[${#cores[@]} - 1]}

bash scripts/setup.sh
# The peers measured against (not needed by the tests): libvips, and ISA-L
# for the stage benchmark.
want=()
command -v vips >/dev/null || want+=(libvips-tools)
dpkg-query -W -f='${Status}' libisal-dev 2>/dev/null | grep -q 'install ok installed' || want+=(libisal-dev)
if ((${#want[@]})); then
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${want[@]}" >/dev/null
fi
# ImageMagick's own program, not whatever stands first on PATH in its name.
magick=/usr/bin/convert
[ -x "$magick" ] || magick=$(command -v convert)

cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target KZ_EDGE kzhost >/dev/null
cmake --preset native -B "$native" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCH=ON >/dev/null
cmake --build "$native" --target kz_stage_bench >/dev/null

mkdir -p "$root/build"
work=$(mktemp -d "$root/build/bench-mainjob.XXXXXX")
prefix=$build/wineprefix
export WINEPREFIX=$prefix WINEDEBUG=-all
warm='' xvfb=''
# The warm wine process, the display, every wine process of the prefix and
# the work folder go, however the script ends.
cleanup() {
    [ -n "$warm" ] && kill "$warm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1
    if [ -n "${KZ_BENCH_KEEP:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
sh tests/windows/wine-prefix.sh setup "$prefix"
mkdir -p "$work/defaults" "$work/batch-in" "$work/small-in" "$work/small-out"

# Fully warm: a small wine program with a window, on a display of its own,
# alive until the script ends (or part 6 takes it away).
# A display no other program holds (its lock file is not there).
number=$((90 + RANDOM % 100))
while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
display=:$number
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
kill -0 "$xvfb" 2>/dev/null || { echo "bench-mainjob: Xvfb did not start on $display" >&2; exit 1; }
start_warm() {
    DISPLAY=$display wine notepad >/dev/null 2>&1 &
    warm=$!
    sleep 2
}
start_warm

# Wine's Z: drive is the root folder: a path in Windows' form without
# starting a wine process for it.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
kzhost_exe=$build/bin/kzhost.exe
kzhost() { wine "$kzhost_exe" "$@" </dev/null; }
plugin=$(winpath "$build/bin/KZ_EDGE.dll")
settings=$(winpath "$work")
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; }
megabytes() { echo "$((($1 + 512) / 1024))"; }
# 19028260 as 19,028,260, whatever the locale.
thousands() { echo "$1" | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta'; }
# 4000x3000 as 4000 × 3000.
size_label() { echo "${1/x/ × }"; }
cores_label() { if [ "$1" = 1 ]; then echo "1 core"; else echo "$1 cores"; fi; }
# Wall seconds and peak resident kilobytes of one command on the first $1
# cores into `seconds` and `kilobytes`; a command that fails ends the
# script (its output is shown).
measure() {
    local n=$1 start end
    shift
    start=$(date +%s.%N)
    if ! taskset -c "0-$((n - 1))" /usr/bin/time -f %M -o "$work/peak" "$@" >"$work/output" 2>&1; then
        cat "$work/output" >&2
        echo "bench-mainjob: failed: $*" >&2
        exit 1
    fi
    end=$(date +%s.%N)
    seconds=$(printf '%.3f' "$(echo "$end - $start" | bc)")
    kilobytes=$(tail -n 1 "$work/peak")
}
# A picture's pixels as raw RGB.
raw() { "$magick" "$1" -depth 8 "rgb:$2"; }
printf '3 3 1 0\n0 2 0\n2 -8 2\n0 2 0\n' >"$work/mask.mat"
kzhost settings "$plugin" --settings-dir "$settings" --direction 0 --grey off >/dev/null
magick_kernel0='3x3: 0,2,0 2,-8,2 0,2,0'
magick_kernel1='3x3: 0,-2,0 -2,8,-2 0,-2,0'

# The command of one tool into the array `command`: tool picture output
# (without extension; the result is a PNG).
tool_command() {
    case $1 in
    kzhost) command=(wine "$kzhost_exe" run "$plugin" "$(winpath "$2")" "$(winpath "$3.png")"
        --settings-dir "$settings") ;;
    defaults) command=(wine "$kzhost_exe" run "$plugin" "$(winpath "$2")" "$(winpath "$3.png")"
        --settings-dir "$(winpath "$work/defaults")") ;;
    vips1) command=(vips conv "$2" "$3.png[compression=1]" "$work/mask.mat" --precision integer) ;;
    vips) command=(vips conv "$2" "$3.png" "$work/mask.mat" --precision integer) ;;
    magick) command=("$magick" "$2" -virtual-pixel edge -define convolve:scale=1
        -morphology Convolve "$magick_kernel0" -depth 8 "$3.png") ;;
    esac
}
label() {
    case $1 in
    kzhost) echo "kzhost, fully warm (direction 0)" ;;
    defaults) echo "kzhost, the plug-in's defaults (direction 1, grey)" ;;
    vips1) echo "vips, compression 1" ;;
    vips) echo "vips, default" ;;
    magick) echo "ImageMagick" ;;
    esac
}

same=yes
differ() { same=no; echo "PIXELS DIFFER: $*" >&2; }
# Rounds in turns over the tools in $tools on $1 cores, picture $2, results
# at $work/<tool>$3.png; medians into time[tool,cores], peaks into peak[tool].
declare -A time=() peak=() bytes=()
rounds() {
    local n=$1 picture=$2 tag=$3 tool seconds kilobytes
    for tool in "${tools[@]}"; do : >"$work/times-$tool"; done
    for _ in $(seq "$runs"); do
        for tool in "${tools[@]}"; do
            tool_command "$tool" "$picture" "$work/$tool$tag"
            measure "$n" "${command[@]}" </dev/null
            echo "$seconds" >>"$work/times-$tool"
            peak[$tool]=$kilobytes
        done
    done
    for tool in "${tools[@]}"; do
        time[$tool,$n]=$(median <"$work/times-$tool")
        bytes[$tool]=$(stat -c %s "$work/$tool$tag.png")
    done
}
# Direction 0's results hold the pixels of vips' (compression 1, $1).
check_direction0() {
    local reference=$1 tag=$2 tool
    raw "$reference" "$work/reference.rgb"
    for tool in "${tools[@]}"; do
        case $tool in defaults | vips1) continue ;; esac
        raw "$work/$tool$tag.png" "$work/$tool.rgb"
        cmp -s "$work/$tool.rgb" "$work/reference.rgb" || differ "$tool$tag against vips"
    done
}
# The defaults' result against ImageMagick's convolution with the negated
# kernel, each pixel then floor((R + G + B) / 3) as the plug-in's grey.
check_defaults() {
    "$magick" "$1" -virtual-pixel edge -define convolve:scale=1 -morphology Convolve "$magick_kernel1" \
        -depth 8 "rgb:$work/magick1.rgb"
    raw "$2" "$work/defaults.rgb"
    python3 - "$work/magick1.rgb" "$work/defaults.rgb" <<'EOF' || differ "the defaults against ImageMagick's"
import sys
colour = open(sys.argv[1], "rb").read()
ours = open(sys.argv[2], "rb").read()
grey = bytes((r + g + b) // 3 for r, g, b in zip(colour[0::3], colour[1::3], colour[2::3]))
sys.exit(0 if len(ours) == len(colour) and ours[0::3] == grey and ours[1::3] == grey and ours[2::3] == grey else 1)
EOF
}

# ---- 1. The plasma PNGs ---------------------------------------------------
tables=()
header_cores() {
    local line="| $1 |" rule="|---|" n
    for n in "${cores[@]}"; do line+=" $(cores_label "$n") |"; rule+="---:|"; done
    tables+=("" "$line PNG bytes | peak memory |" "$rule---:|---:|")
}
for size in "${sizes[@]}"; do
    picture=$work/plasma-$size.png
    "$magick" -size "$size" -seed 3 plasma:fractal -depth 8 "$picture"
    all=(kzhost defaults vips1 vips magick)
    # The slow tools at the first size only.
    [ "$size" = "${sizes[0]}" ] || all=(kzhost defaults vips1)
    for n in "${cores[@]}"; do
        tools=()
        for tool in "${all[@]}"; do
            # vips' default and ImageMagick at the ends of the range only.
            case $tool in vips | magick) [ "$n" = "$fewest" ] || [ "$n" = "$most" ] || continue ;; esac
            tools+=("$tool")
        done
        rounds "$n" "$picture" "-$size"
    done
    tools=("${all[@]}")
    check_direction0 "$work/vips1-$size.png" "-$size"
    if [ "$size" = "${sizes[0]}" ]; then check_defaults "$picture" "$work/defaults-$size.png"; fi
    rgb=$((${size%x*} * ${size#*x} * 3))
    header_cores "$(size_label "$size") ($(thousands "$(stat -c %s "$picture")") bytes in, RGB $(((rgb + 500000) / 1000000)) MB)"
    for tool in "${all[@]}"; do
        line="| $(label "$tool") |"
        for n in "${cores[@]}"; do line+=" ${time[$tool,$n]:+${time[$tool,$n]} s} |"; done
        tables+=("$line $(thousands "${bytes[$tool]}") | $(megabytes "${peak[$tool]}") MB |")
    done
    line="| kzhost ÷ vips compression 1 |"
    for n in "${cores[@]}"; do line+=" $(ratio "${time[kzhost,$n]}" "${time[vips1,$n]}") |"; done
    tables+=("$line | $(ratio "${peak[kzhost]}" $((rgb / 1024))) × RGB |")
    if [ "$size" = "${sizes[0]}" ]; then
        # Kept for the bound and the stage benchmark.
        declare -A job=()
        for n in "${cores[@]}"; do job[kzhost,$n]=${time[kzhost,$n]} job[defaults,$n]=${time[defaults,$n]}; done
    fi
    time=() peak=() bytes=()
done
picture=$work/plasma-${sizes[0]}.png

# ---- 2. A 12 MP JPEG in ---------------------------------------------------
jpeg=$work/plasma.jpg
"$magick" "$picture" -quality 90 -sampling-factor 2x2 "$jpeg"
tools=(kzhost vips1 magick)
jpeg_cores=("$fewest")
[ "$most" = "$fewest" ] || jpeg_cores+=("$most")
for n in "${jpeg_cores[@]}"; do rounds "$n" "$jpeg" -jpeg; done
check_direction0 "$work/vips1-jpeg.png" -jpeg
line="| $(size_label "${sizes[0]}") JPEG, quality 90, 4:2:0 ($(thousands "$(stat -c %s "$jpeg")") bytes in) |" rule="|---|"
for n in "${jpeg_cores[@]}"; do line+=" $(cores_label "$n") |"; rule+="---:|"; done
tables+=("" "$line PNG bytes |" "$rule---:|")
for tool in "${tools[@]}"; do
    line="| $(label "$tool") |"
    for n in "${jpeg_cores[@]}"; do line+=" ${time[$tool,$n]} s |"; done
    tables+=("$line $(thousands "${bytes[$tool]}") |")
done
time=() peak=() bytes=()

# ---- 3. The batch ---------------------------------------------------------
seq -w 1 "$batch_count" | xargs -P "$batch_cores" -I{} \
    "$magick" -size "$batch_size" -seed {} plasma:fractal -depth 8 "$work/batch-in/p{}.png"
inputs=()
: >"$work/pairs-kzhost" && : >"$work/pairs-vips"
for f in "$work"/batch-in/*.png; do
    name=$(basename "$f" .png)
    inputs+=("$(winpath "$f")")
    printf '%s\0%s\0' "$(winpath "$f")" "$(winpath "$work/batch-xargs/$name.png")" >>"$work/pairs-kzhost"
    printf '%s\0%s\0' "$f" "$work/batch-vips/$name.png[compression=1]" >>"$work/pairs-vips"
done
# Each way of doing the batch as a program of its own, for measure: one
# kzhost call on its worker processes (--jobs at its default) and in one
# process (--jobs 1); vips and kzhost a process a picture, $batch_cores at
# a time. Each on both settings: direction 0 ($settings) and the plug-in's
# defaults ($work/defaults holds no settings file); vips does the same
# convolution for both.
for setting in d0 defaults; do
    if [ "$setting" = d0 ]; then dir=$settings; else dir=$(winpath "$work/defaults"); fi
    cat >"$work/kzhost-one-$setting.sh" <<EOF
#!/bin/sh
exec wine "$kzhost_exe" run "$plugin" "\$1" "\$2" --settings-dir "$dir" </dev/null >/dev/null
EOF
    for jobs in default 1; do
        {
            echo '#!/bin/bash'
            printf 'exec wine %q run %q' "$kzhost_exe" "$plugin"
            printf ' %q' "${inputs[@]}"
            printf ' --out-dir %q --settings-dir %q' "$(winpath "$work/batch-jobs-$jobs")" "$dir"
            [ "$jobs" = default ] || printf ' --jobs %s' "$jobs"
            printf ' </dev/null\n'
        } >"$work/batch_jobs_${jobs}_$setting"
    done
    printf '#!/bin/bash\nexec xargs -0 -n2 -P %s %q <%q\n' "$batch_cores" "$work/kzhost-one-$setting.sh" \
        "$work/pairs-kzhost" >"$work/batch_xargs_kzhost_$setting"
done
cat >"$work/vips-one.sh" <<EOF
#!/bin/sh
exec vips conv "\$1" "\$2" "$work/mask.mat" --precision integer
EOF
printf '#!/bin/bash\nexec xargs -0 -n2 -P %s %q <%q\n' "$batch_cores" "$work/vips-one.sh" "$work/pairs-vips" >"$work/batch_xargs_vips"
chmod +x "$work"/batch_jobs_* "$work"/batch_xargs_* "$work"/*-one*.sh
batch_tools=(batch_jobs_default batch_jobs_1 batch_xargs_vips batch_xargs_kzhost)
# The peak of the resident memory summed over every process of the way
# measured (kzhost.exe and its workers of this prefix, or vips), sampled
# from /proc every 50 ms while it runs, into $work/summed-peak (kB).
sample_summed() {
    local pattern=$1 peak=0 sum p rss
    while [ ! -e "$work/sampling-done" ]; do
        sum=0
        for p in $(pgrep -f -- "$pattern" || true); do
            if [ "$pattern" != vips ]; then
                grep -qz "^WINEPREFIX=$prefix\$" "/proc/$p/environ" 2>/dev/null || continue
            fi
            rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)  # it may have ended
            sum=$((sum + ${rss:-0}))
        done
        ((sum > peak)) && peak=$sum
        sleep 0.05
    done
    echo "$peak" >"$work/summed-peak"
}
for setting in d0 defaults; do
    for tool in "${batch_tools[@]}"; do : >"$work/times-$tool-$setting" && : >"$work/peaks-$tool-$setting"; done
    for _ in $(seq "$runs"); do
        for tool in "${batch_tools[@]}"; do
            # Each way's own results go before it runs again.
            case $tool in
            batch_jobs_default) folder=$work/batch-jobs-default program=batch_jobs_default_$setting pattern='kzhost\.exe' ;;
            batch_jobs_1) folder=$work/batch-jobs-1 program=batch_jobs_1_$setting pattern='kzhost\.exe' ;;
            batch_xargs_vips) folder=$work/batch-vips program=batch_xargs_vips pattern=vips ;;
            batch_xargs_kzhost) folder=$work/batch-xargs program=batch_xargs_kzhost_$setting pattern='kzhost\.exe' ;;
            esac
            rm -rf "$folder" "$work/sampling-done" && mkdir -p "$folder"
            sample_summed "$pattern" &
            sampler=$!
            measure "$batch_cores" "$work/$program"
            touch "$work/sampling-done"
            wait "$sampler"
            echo "$seconds" >>"$work/times-$tool-$setting"
            cat "$work/summed-peak" >>"$work/peaks-$tool-$setting"
        done
    done
    for f in "$work"/batch-in/*.png; do
        name=$(basename "$f" .png)
        if [ "$setting" = d0 ]; then
            raw "$work/batch-vips/$name.png" "$work/reference.rgb"
            for out in "$work/batch-jobs-default/$name.png" "$work/batch-jobs-1/$name.png" "$work/batch-xargs/$name.png"; do
                raw "$out" "$work/batch.rgb"
                cmp -s "$work/batch.rgb" "$work/reference.rgb" || differ "$out against vips"
            done
        else
            # The defaults: the workers' bytes are one process's and one run's.
            for out in "$work/batch-jobs-default/$name.png" "$work/batch-xargs/$name.png"; do
                cmp -s "$out" "$work/batch-jobs-1/$name.png" || differ "$out against --jobs 1"
            done
        fi
    done
done
tables+=("" "| $batch_count pictures of ${batch_size/x/ × } ($(cores_label "$batch_cores")) | direction 0 | pictures/s | defaults | pictures/s | peak memory, all its processes (direction 0) |" "|---|---:|---:|---:|---:|---:|")
for tool in "${batch_tools[@]}"; do
    case $tool in
    batch_jobs_default) what="kzhost, one call, --jobs at its default (worker processes)" ;;
    batch_jobs_1) what="kzhost, one call, --jobs 1 (one process)" ;;
    batch_xargs_vips) what="vips compression 1, xargs -P$batch_cores (a process a picture)" ;;
    batch_xargs_kzhost) what="kzhost, xargs -P$batch_cores (a process a picture)" ;;
    esac
    row="| $what"
    for setting in d0 defaults; do
        seconds=$(median <"$work/times-$tool-$setting")
        row+=" | $seconds s | $(echo "scale=1; $batch_count / $seconds" | bc)"
    done
    tables+=("$row | $(megabytes "$(sort -n "$work/peaks-$tool-d0" | tail -n 1)") MB |")
done
# The sample, 320 x 240, 100 times: wine's start and the plug-in's load
# paid once against 100 times.
for i in $(seq -w 1 100); do cp examples/sample.png "$work/small-in/p$i.png"; done
small=()
for f in "$work"/small-in/*.png; do small+=("$(winpath "$f")"); done
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); printf '%.3f\n' "$(echo "$end - $start" | bc)"; }
small_one_call=$(seconds kzhost run "$plugin" "${small[@]}" --out-dir "$(winpath "$work/small-out")" --settings-dir "$settings")
small_calls() { for f in "${small[@]}"; do kzhost run "$plugin" "$f" "$(winpath "$work/small-out/one.png")" --settings-dir "$settings"; done; }
small_hundred=$(seconds small_calls)

# Pictures one pixel wide (one colour, as small as PNG makes them): what a
# run costs a row rather than a pixel, on both settings; with
# KZ_BENCH_BASELINE (the bin folder of another Windows build), beside that
# build's kzhost and plug-in, the 100 small pictures too.
tall_rows=("" "| 1 pixel wide, fully warm, every core, medians of $runs | direction 0 | defaults |" "|---|---:|---:|")
tall_one() {  # kzhost.exe plug-in picture settings-folder
    for _ in $(seq "$runs"); do
        seconds wine "$1" run "$2" "$(winpath "$3")" "$(winpath "$work/tall-out.png")" --settings-dir "$4" </dev/null
    done | median
}
for height in 200000 16777216; do
    python3 - "$work/tall-$height.png" "$height" <<'PY'
import struct, sys, zlib
path, height = sys.argv[1], int(sys.argv[2])
packer = zlib.compressobj(9)
data = b"".join(packer.compress(b"\0\x28\x50\x78") for _ in range(height)) + packer.flush()
chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, height, 8, 2, 0, 0, 0))
                        + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
    tall_rows+=("| 1 × $(thousands "$height"), kzhost | $(tall_one "$kzhost_exe" "$plugin" "$work/tall-$height.png" "$settings") s | $(tall_one "$kzhost_exe" "$plugin" "$work/tall-$height.png" "$(winpath "$work/defaults")") s |")
    if [ -n "${KZ_BENCH_BASELINE:-}" ]; then
        tall_rows+=("| 1 × $(thousands "$height"), baseline | $(tall_one "$KZ_BENCH_BASELINE/kzhost.exe" "$(winpath "$KZ_BENCH_BASELINE/KZ_EDGE.dll")" "$work/tall-$height.png" "$settings") s | $(tall_one "$KZ_BENCH_BASELINE/kzhost.exe" "$(winpath "$KZ_BENCH_BASELINE/KZ_EDGE.dll")" "$work/tall-$height.png" "$(winpath "$work/defaults")") s |")
    fi
done
if [ -n "${KZ_BENCH_BASELINE:-}" ]; then
    small_baseline=$(for _ in $(seq "$runs"); do
        rm -rf "$work/small-base"
        seconds wine "$KZ_BENCH_BASELINE/kzhost.exe" run "$(winpath "$KZ_BENCH_BASELINE/KZ_EDGE.dll")" "${small[@]}" \
            --out-dir "$(winpath "$work/small-base")" --settings-dir "$settings" </dev/null
    done | median)
fi

# ---- 4. kzhost's own break-down, warm, every core -------------------------
breakdown() {
    kzhost run "$plugin" "$(winpath "$picture")" "$(winpath "$work/breakdown.png")" --settings-dir "$1" --timings |
        sed -n 's/^  //p' | tail -n 1
}
breakdown0=$(breakdown "$settings")
breakdown1=$(breakdown "$(winpath "$work/defaults")")

# ---- 5. The stages natively, and the bound --------------------------------
(cd "$work" && taskset -c 0 "$native/bin/kz_stage_bench" "$picture" "$work/kzhost-${sizes[0]}.png" \
    "$work/defaults-${sizes[0]}.png" --benchmark_color=false >"$work/stages.txt")
read -r bound0_1 bound0_8 < <(awk '/^KZ_BOUND direction 0 / { print $(NF - 1), $NF }' "$work/stages.txt")
read -r bound1_1 bound1_8 < <(awk '/^KZ_BOUND defaults / { print $(NF - 1), $NF }' "$work/stages.txt")
stage_tables=()
while IFS= read -r line; do stage_tables+=("$line"); done < <(sed -n '/^| Stage/,/^$/p;/^write 15.5 MB/p' "$work/stages.txt")
bound_rows=("" "| $(size_label "${sizes[0]}"): kzhost ÷ the bound of its stages | 1 core | 8 cores |" "|---|---:|---:|")
bound_cell() { if [ -n "${job[$1,$2]:-}" ]; then echo "$(ratio "${job[$1,$2]}" "$3") (${job[$1,$2]} s ÷ $3 s)"; else echo "–"; fi; }
bound_rows+=("| direction 0 | $(bound_cell kzhost 1 "$bound0_1") | $(bound_cell kzhost 8 "$bound0_8") |")
bound_rows+=("| the plug-in's defaults | $(bound_cell defaults 1 "$bound1_1") | $(bound_cell defaults 8 "$bound1_8") |")
# The flush is Windows' (FlushFileBuffers, under wine an fsync): kzhost's
# commit step, which also renames the file into place.
commit=$(echo "$breakdown0" | sed -n 's/.*commit \([0-9]*\) ms.*/\1/p')
bound_rows+=("" "The write with its flush under wine (kzhost's commit step, direction 0, $(thousands "$(stat -c %s "$work/kzhost-${sizes[0]}.png")") bytes): ${commit:-–} ms.")

# ---- 6. The wine states apart: server alive, no process; cold ------------
kill "$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true
warm=
: >"$work/times-server" && : >"$work/times-cold"
tool_command kzhost "$picture" "$work/state"
for _ in $(seq "$runs"); do
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    sleep 1
    measure "$most" "${command[@]}" </dev/null
    echo "$seconds" >>"$work/times-server"
    wineserver -k 2>/dev/null || true
    wineserver -w
    measure "$most" "${command[@]}" </dev/null
    echo "$seconds" >>"$work/times-cold"
done
wine_states=("" "| $(size_label "${sizes[0]}") PNG, direction 0, $(cores_label "$most") | seconds |" "|---|---:|"
    "| fully warm (a wine process with a window alive) | ${job[kzhost,$most]:-–} s |"
    "| the wine server alive, no wine process | $(median <"$work/times-server") s |"
    "| cold (nothing alive) | $(median <"$work/times-cold") s |")

echo
echo "main job, $runs rounds in turns, medians (pixels identical: $same)"
echo "----- Markdown for docs/performance.md -----"
printf '%s\n' "${tables[@]}" "${wine_states[@]}"
echo
echo "The stages natively on one core (kz_stage_bench, medians of 5):"
echo
printf '%s\n' "${stage_tables[@]}" "${bound_rows[@]}"
echo
echo "kzhost's break-down of one warm run, $(nproc) cores: direction 0: $breakdown0; defaults: $breakdown1"
echo "100 pictures of 320 × 240: one call $small_one_call s, 100 calls $small_hundred s ($(echo "scale=1; $small_hundred / $small_one_call" | bc)×)${small_baseline:+; the baseline in one call $small_baseline s}"
printf '%s\n' "${tall_rows[@]}"
echo "----- end -----"
[ "$same" = yes ]
