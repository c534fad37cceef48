#!/usr/bin/env bash
# Every test: installs what is missing, builds the native, sanitizer and
# Windows presets, and runs each check in scripts/checks/ in order.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
failed=()
for check in scripts/checks/*.sh; do
  name=$(basename "$check" .sh)
  echo "=== $name"
  if bash "$check"; then echo "=== $name: passed"; else echo "=== $name: FAILED"; failed+=("$name"); fi
done
if ((${#failed[@]})); then
  echo "failed checks: ${failed[*]}"
  exit 1
fi
echo "all checks passed"
