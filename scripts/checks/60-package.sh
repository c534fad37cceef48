#!/usr/bin/env bash
# The release package: made twice from copies of the source tree without
# .git in two different folders, the two ZIPs compared byte for byte, and
# the files taken out of the ZIP run through the host-facing Windows tests
# (all inside scripts/package.sh, which fails on any of it).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/package.sh
