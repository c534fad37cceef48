#!/usr/bin/env bash
# Prints the notices of the libraries linked into kzhost.exe, in the words
# of each library's own licence files: libjpeg-turbo, libdeflate and ISA-L as
# scripts/third-party.sh built them, zlib from the mingw-w64 headers it
# came with. scripts/package.sh ships this as THIRD-PARTY-NOTICES.txt.
#   KZ_THIRD_PARTY_DIR  where scripts/third-party.sh built (default /opt/kz_edge-third-party)
set -euo pipefail
prefix=${KZ_THIRD_PARTY_DIR:-/opt/kz_edge-third-party}
jpeg=$prefix/libjpeg-turbo-2.1.5/x86_64-w64-mingw32/share/doc/libjpeg-turbo
deflate=$prefix/libdeflate-1.14/x86_64-w64-mingw32/share/doc/libdeflate
isal=$prefix/libisal-2.30.0/x86_64-w64-mingw32/share/doc/libisal
zlib_header=/usr/x86_64-w64-mingw32/include/zlib.h
for file in "$jpeg/LICENSE.md" "$jpeg/README.ijg" "$deflate/COPYING" "$isal/LICENSE" "$zlib_header"; do
  [ -f "$file" ] || { echo "third-party-notices: $file is missing (scripts/setup.sh makes it)" >&2; exit 1; }
done

rule() { printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' ${#1} '' | tr ' ' '=')"; }

echo "kzhost.exe contains the following libraries, linked statically."
echo "KZ_EDGE.dll contains none of them."
rule "libjpeg-turbo 2.1.5 (JPEG reading and writing)"
echo "This software is based in part on the work of the Independent JPEG Group."
echo
cat "$jpeg/LICENSE.md"
rule "libjpeg-turbo 2.1.5: README.ijg"
cat "$jpeg/README.ijg"
rule "libdeflate 1.14 (PNG compression)"
cat "$deflate/COPYING"
rule "ISA-L 2.30.0 (PNG decompression)"
cat "$isal/LICENSE"
rule "zlib $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib_header") (PNG compression)"
# The licence is the header's opening comment, up to the authors' addresses.
sed -n '4,/madler@/p' "$zlib_header" | sed 's/^  //'
