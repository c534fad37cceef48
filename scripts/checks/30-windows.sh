#!/usr/bin/env bash
# The cross-built DLL and its Windows tests under wine, with a display for
# the dialog.
set -euo pipefail
cmake --preset windows >/dev/null
cmake --build --preset windows
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset windows
