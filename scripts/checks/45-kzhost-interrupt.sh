#!/usr/bin/env bash
# kzhost interrupted half way under wine, as a user at a terminal or a
# service manager would: Ctrl-C (SIGINT, which wine hands to the console
# handler) ends it with status 130 and a message; SIGTERM and SIGKILL run no
# handler at all. In every case the temporary output beside OUT is gone and
# an existing OUT is unchanged; a batch on worker processes, interrupted
# so, leaves no worker and no temporary file. Runs on what 30-windows.sh
# built.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${KZ_WINDOWS_BUILD:-build/windows}")
work=$(mktemp -d)
prefix=$build/wineprefix
sh tests/windows/wine-prefix.sh setup "$prefix"
trap 'sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8

# A large noisy picture: long enough to read, filter and encode that the
# signal lands during the run.
convert -size 5000x4000 -seed 7 xc: +noise Random -depth 8 "BMP3:$work/in.bmp"
win() { winepath -w "$1" 2>/dev/null; }
status=0
for signal in INT TERM KILL; do
    printf 'an older result' >"$work/out.png"
    wine "$build/bin/kzhost.exe" run "$(win "$build/bin/KZ_EDGE.dll")" "$(win "$work/in.bmp")" "$(win "$work/out.png")" \
        --settings-dir "$(win "$work")" </dev/null >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 1 3000); do
        compgen -G "$work/~kzhost-*.tmp" >/dev/null && break
        sleep 0.01
    done
    sleep 0.05
    kill -s "$signal" "$pid" 2>/dev/null || true
    code=0
    wait "$pid" || code=$?
    problems=()
    [ "$(cat "$work/out.png")" = "an older result" ] || problems+=("OUT changed")
    leftovers=$(find "$work" -name '~kzhost-*' | wc -l)
    [ "$leftovers" -eq 0 ] || problems+=("$leftovers temporary files left")
    [ "$code" -ne 0 ] || problems+=("exit status 0")
    if [ "$signal" = INT ]; then
        [ "$code" -eq 130 ] || problems+=("exit status $code, not 130")
        grep -q '^kzhost: interrupted (Ctrl-C); the picture in progress was not written$' "$work/stderr" ||
            problems+=("message: $(cat "$work/stderr")")
    fi
    if ((${#problems[@]})); then
        echo "interrupt: SIG$signal: ${problems[*]}"
        status=1
    else
        echo "interrupt: SIG$signal: exit status $code, no temporary file, OUT unchanged"
    fi
done
# The worker processes of this prefix still alive.
workers_left() {
    local count=0 p
    for p in $(pgrep -f -- 'kzhost\.exe --worker' || true); do
        grep -qz "^WINEPREFIX=$prefix\$" "/proc/$p/environ" 2>/dev/null && count=$((count + 1))
    done
    echo "$count"
}
cp "$work/in.bmp" "$work/in2.bmp" && cp "$work/in.bmp" "$work/in3.bmp"
for signal in INT TERM KILL; do
    rm -rf "$work/batch"
    wine "$build/bin/kzhost.exe" run "$(win "$build/bin/KZ_EDGE.dll")" "$(win "$work/in.bmp")" "$(win "$work/in2.bmp")" \
        "$(win "$work/in3.bmp")" --out-dir "$(win "$work/batch")" --settings-dir "$(win "$work")" --jobs 3 \
        </dev/null >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 1 3000); do
        compgen -G "$work/batch/~kzhost-*.tmp" >/dev/null && break
        sleep 0.01
    done
    sleep 0.05
    kill -s "$signal" "$pid" 2>/dev/null || true
    code=0
    wait "$pid" || code=$?
    problems=()
    for _ in $(seq 1 100); do
        [ "$(workers_left)" -eq 0 ] && break
        sleep 0.1
    done
    [ "$(workers_left)" -eq 0 ] || problems+=("$(workers_left) workers left")
    leftovers=$(find "$work" -name '~kzhost-*' | wc -l)
    [ "$leftovers" -eq 0 ] || problems+=("$leftovers temporary files left")
    [ "$code" -ne 0 ] || problems+=("exit status 0")
    [ "$signal" != INT ] || [ "$code" -eq 130 ] || problems+=("exit status $code, not 130")
    if ((${#problems[@]})); then
        echo "interrupt: a batch on workers, SIG$signal: ${problems[*]}"
        status=1
    else
        echo "interrupt: a batch on workers, SIG$signal: exit status $code, no worker, no temporary file"
    fi
done
exit $status
