#!/usr/bin/env bash
# The include graph against the layering: no include runs from a lower room
# to a higher one, and none closes a cycle, in the whole house and in each
# room (host/pictures, host/pipeline, host/system, host/session, host/names,
# host/batch, host); host/pipeline, below every Win32 room, stays plain C++.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 scripts/include-graph.py
