#!/usr/bin/env bash
# The include graph against the layering: no include runs from a lower room
# to a higher one, and none closes a cycle.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 scripts/include-graph.py
