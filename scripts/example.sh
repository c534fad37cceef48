#!/usr/bin/env bash
# Sets the machine up, builds KZ_EDGE.dll and kzhost.exe, and filters the
# sample picture examples/sample.png through the DLL under wine, with the
# settings kept in build/example/settings/ (none at first: the plug-in's
# defaults, the negated kernel in grey). Also writes the four results of
# examples/ (both directions, with and without grey) beside it.
#
#   KZ_BUILD_DIR    build tree (default build/windows)
#   KZ_EXAMPLE_DIR  where the results go (default build/example)
# No display is needed: kzhost's progress window is a message-only window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KZ_BUILD_DIR:-$root/build/windows}
out=${KZ_EXAMPLE_DIR:-$root/build/example}

bash scripts/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target KZ_EDGE kzhost

prefix=$build/wineprefix
sh tests/windows/wine-prefix.sh setup "$prefix"
trap 'sh tests/windows/wine-prefix.sh teardown "$prefix" >/dev/null 2>&1 || true' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all

winpath() { winepath -w "$1" 2>/dev/null; }
kzhost() { wine "$build/bin/kzhost.exe" "$@" </dev/null; }
plugin=$(winpath "$build/bin/KZ_EDGE.dll")
sample=$(winpath "$root/examples/sample.png")

# The plug-in's settings file, stored as its dialog's OK would.
write_settings() {
    mkdir -p "$1"
    kzhost settings "$plugin" --settings-dir "$(winpath "$1")" --direction "$2" --grey "$([ "$3" = 1 ] && echo on || echo off)" >/dev/null
}

mkdir -p "$out/settings"
kzhost title "$plugin"
kzhost run "$plugin" "$sample" "$(winpath "$out")\\sample-contour.png" --settings-dir "$(winpath "$out/settings")"

for direction in 0 1; do
    for grey in 0 1; do
        name=sample-direction$direction$( ((grey)) && echo -grey || true)
        write_settings "$out/settings-$name" "$direction" "$grey"
        kzhost run "$plugin" "$sample" "$(winpath "$out")\\$name.png" \
            --settings-dir "$(winpath "$out/settings-$name")" 2>/dev/null
    done
done

rel=${out#"$root"/}
echo
echo "result: $rel/sample-contour.png (settings from $rel/settings/)"
echo "the four examples/ results, made again: $rel/sample-direction{0,1}{,-grey}.png"
echo "to change the settings:"
echo "  WINEPREFIX=$prefix WINEDEBUG=-all wine $build/bin/kzhost.exe settings $build/bin/KZ_EDGE.dll --settings-dir $out/settings --direction 0 --grey off"
echo "or in the dialog (needs a display):"
echo "  WINEPREFIX=$prefix WINEDEBUG=-all wine $build/bin/kzhost.exe options $build/bin/KZ_EDGE.dll --settings-dir $out/settings"
