#!/bin/sh
# wine-prefix.sh setup|teardown PREFIX
# Creates the test prefix once per build tree, turns off wine's window
# management (no window manager under Xvfb), maps the dialog's font face,
# and starts a wine server so that the test programs start fast.
set -eu
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all
case $action in
setup)
    if [ ! -f "$WINEPREFIX/.kz-ready" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot --init </dev/null >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f </dev/null >/dev/null 2>&1
        wineserver -w </dev/null >/dev/null 2>&1
        touch "$WINEPREFIX/.kz-ready"
    fi
    # A server already running for this prefix answers with an error: fine.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # The first wine process's stdio is inherited by wine's own services:
    # keep it away from the tests' output.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
teardown)
    wineserver -k || true
    ;;
esac
