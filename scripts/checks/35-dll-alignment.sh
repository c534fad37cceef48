#!/usr/bin/env bash
# The Win64 ABI aligns the stack to 16 bytes only, so the DLLs must hold no
# aligned 32-byte move to or from a stack slot (a spill GCC may emit). The
# check is only worth something if the AVX2 code is there at all: the plug-in
# must contain 256-bit instructions. Runs on what 30-windows.sh built.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${KZ_WINDOWS_BUILD:-build/windows}/bin
objdump=x86_64-w64-mingw32-objdump
aligned_ymm_stack='vmov(dqa|aps|apd)[^,]*ymm[^,]*,[^(]*\(%r[sb]p\)|vmov(dqa|aps|apd)[^(]*\(%r[sb]p\)[^,]*,[^y]*ymm'
status=0
for dll in "$bin/KZ_EDGE.dll" "$bin"/KZ_EDGE_*.dll; do
  [ -f "$dll" ] || { echo "alignment: $dll missing"; status=1; continue; }
  listing=$($objdump -d "$dll")
  if hits=$(grep -E "$aligned_ymm_stack" <<<"$listing"); then
    echo "alignment: aligned 32-byte stack moves in $(basename "$dll"):"
    echo "$hits" | head -20
    status=1
  fi
  ymm=$(grep -c 'ymm' <<<"$listing" || true)
  if [ "$(basename "$dll")" = KZ_EDGE.dll ] && [ "$ymm" -eq 0 ]; then
    echo "alignment: no 256-bit instruction in KZ_EDGE.dll: the AVX2 path is missing"
    status=1
  fi
  echo "alignment: $(basename "$dll"): $ymm instructions use ymm registers, none moves aligned to the stack"
done
exit $status
