#!/usr/bin/env bash
# Every test: installs what is missing, builds the native, sanitizer and
# Windows presets, and runs each check in scripts/checks/ in order.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
failed=()
passed=0
for check in scripts/checks/*.sh; do
  name=$(basename "$check" .sh)
  echo "=== $name"
  if bash "$check"; then echo "=== $name: passed"; passed=$((passed + 1)); else echo "=== $name: FAILED"; failed+=("$name"); fi
done
((${#failed[@]})) && echo "failed checks: ${failed[*]}"
echo "checks: $passed passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
