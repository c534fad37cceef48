#!/usr/bin/env bash
# Photographs the settings dialog under Xvfb and crops the picture to it.
#   scripts/screenshot-dialog.sh [BUILD_DIR] [OUTPUT.png]
# BUILD_DIR is a configured windows-preset build (default build/windows);
# its kz_show_dialog.exe opens the dialog from its KZ_EDGE.dll. Needs wine,
# xvfb-run, ImageMagick and fonts-ipafont-gothic.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/windows}")
output=$(realpath -m "${2:-$root/docs/dialog.png}")
cmake --build "$build" --target kz_show_dialog >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A prefix of its own, so that the test prefix stays as the tests set it up.
export KZ_ROOT=$root KZ_BIN=$build/bin KZ_PREFIX=$build/wineprefix-screenshot KZ_WORK=$work
# Everything wine runs, its server and desktop included, must see the one
# display.
xvfb-run -a -s "-screen 0 640x400x24" bash -c '
    set -euo pipefail
    export WINEPREFIX=$KZ_PREFIX WINEDEBUG=-all
    sh "$KZ_ROOT/tests/windows/wine-prefix.sh" setup "$WINEPREFIX"
    trap "sh \"$KZ_ROOT/tests/windows/wine-prefix.sh\" teardown \"$WINEPREFIX\"" EXIT
    # The caption is drawn in the system font, which falls back on this
    # face for Japanese.
    wine reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "MS UI Gothic" /d IPAPGothic /f \
        </dev/null >/dev/null 2>&1
    # A fresh empty settings folder: the dialog shows the defaults.
    folder=$(winepath -w "$KZ_WORK")\\
    LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
        wine "$KZ_BIN/kz_show_dialog.exe" "$folder" 8 >"$KZ_WORK/geometry" </dev/null &
    shown=$!
    for _ in $(seq 150); do [ -s "$KZ_WORK/geometry" ] && break; sleep 0.1; done
    [ -s "$KZ_WORK/geometry" ] || { echo "the dialog did not open" >&2; exit 1; }
    sleep 1  # let it paint
    import -window root "$KZ_WORK/screen.png"
    wait "$shown"
'
geometry=$(tr -d '\r\n' <"$work/geometry")
convert "$work/screen.png" -crop "$geometry" +repage "$output"
echo "wrote $output ($geometry)"
