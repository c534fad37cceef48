#!/usr/bin/env bash
# The README's first command still works: builds what it needs in the
# windows build tree and filters the sample picture under wine, without a
# display.
set -euo pipefail
env -u DISPLAY bash scripts/example.sh >/dev/null
test -s "${KZ_EXAMPLE_DIR:-build/example}/sample-contour.png"
echo "example: ${KZ_EXAMPLE_DIR:-build/example}/sample-contour.png written"
