#!/usr/bin/env bash
# Tests a release ZIP as a user gets it:
#   scripts/test-package.sh build/dist/KZ_EDGE-<version>-win64.zip
# First the entries: the eleven names in their order, one date for all
# (midnight UTC of the version's release date in the ZIP's own
# CHANGELOG.txt), text files in UTF-8 with a BOM and CRLF line ends,
# SHA256SUMS matching, both programs importing only DLLs that every
# Windows has, and the host kit's C files the tree's own. The example host
# is built from the unpacked sdk/ folder alone, by the line its README.txt
# gives (with -Werror). Then, under wine with a display, the Windows tests that a
# host relies on, run beside the KZ_EDGE.dll and kzhost.exe taken out of the
# ZIP: exports and title, resources and version resources, runs against the
# contour formula, hostile input, the settings file, the dialog under a
# Japanese and an English code page, kzhost's own tests, and the example
# host built from sdk/ filtering a picture whose result is worked out by
# hand. (SimdPaths is left out: it holds the DLL
# against a test build with the baseline path forced, which is not shipped.)
#   KZ_WINDOWS_BUILD  windows-preset tree that builds the test programs
#                     (default build/windows; its wine prefix is used too)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${KZ_WINDOWS_BUILD:-build/windows}")

# Under the display: the test programs in FOLDER, beside the shipped files.
if [ "${1:-}" = --under-display ]; then
  folder=$2
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
  # The unwinder loaded at start, so that no thread's end takes the dynamic
  # loader's lock, where wine can end it (tests/windows/unwinder_preload.c).
  export LD_PRELOAD=$build/unwinder_preload.so
  sh "$root/tests/windows/wine-prefix.sh" setup "$WINEPREFIX"
  trap 'sh "$root/tests/windows/wine-prefix.sh" teardown "$WINEPREFIX" >/dev/null 2>&1 || true' EXIT
  cd "$folder"
  status=0
  echo "test-package: kz_windows_tests beside the shipped files"
  wine ./kz_windows_tests.exe --gtest_brief=1 --gtest_filter=-SimdPaths.* </dev/null || status=1
  for locale in ja_JP.UTF-8:932 en_US.UTF-8:1252; do
    echo "test-package: kz_dialog_tests under ${locale%%:*} (code page ${locale##*:})"
    LANG=${locale%%:*} LC_ALL=${locale%%:*} KZ_EXPECT_ACP=${locale##*:} \
      wine ./kz_dialog_tests.exe --gtest_brief=1 </dev/null || status=1
  done
  # The shipped kzhost.exe with the shipped DLL (its examples test needs the
  # source tree's pictures, and the dialog cases a window: left out, the
  # double-click window's too, which also attaches the test process to a
  # console; the JPEG files and their pixels come from the source tree's
  # tests/data).
  echo "test-package: kzhost_tests against the shipped kzhost.exe"
  LANG=C.UTF-8 LC_ALL=C.UTF-8 KZ_TEST_DATA_DIR="Z:$root/tests/data/" wine ./kzhost_tests.exe --gtest_brief=1 \
    --gtest_filter='-KzhostExamples*:KzhostOptions.*:KzhostSettingsDialog.*:KzhostConsole.*:KzhostStartWindow.*' \
    </dev/null || status=1
  # The console cases apart, under code page 932, as the build's tests run
  # them: they give the test process a console window, whose code page the
  # other cases' redirected output would then be written in. The language
  # cases again under code page 932, where kzhost speaks Japanese, in a
  # process of their own for the same reason.
  LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine ./kzhost_tests.exe --gtest_brief=1 \
    --gtest_filter='KzhostConsole.*' </dev/null || status=1
  LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine ./kzhost_tests.exe --gtest_brief=1 \
    --gtest_filter='KzhostLanguage.*' </dev/null || status=1
  # The example host from sdk/ with the shipped DLL: a 3 x 1 picture whose
  # results the contour formula gives by hand (2 x (left + right) - 4 x
  # pixel, or its negation), without a settings file (direction 1, grey)
  # and with 64 zero bytes (direction 0, colour); its title converted from
  # code page 932 to UTF-8 under either code page.
  printf 'P6\n3 1\n255\n\012\024\036\062\074\106\024\000\377' >kit-in.ppm
  mkdir -p kit-none kit-zeros
  head -c 64 /dev/zero >kit-zeros/kz_edge.dat
  for run in 'none:\000\000\000\161\161\161\125\125\125' 'zeros:\120\120\120\000\000\377\074\170\000'; do
    for locale in ja_JP.UTF-8 en_US.UTF-8; do
      echo "test-package: the example host from sdk/, settings ${run%%:*}, under $locale"
      rm -f kit-out.ppm
      if ! LANG=$locale LC_ALL=$locale wine ./minimal_host.exe ./KZ_EDGE.dll kit-in.ppm kit-out.ppm "kit-${run%%:*}/" \
             >kit-stdout.txt </dev/null; then
        echo "test-package: the example host failed" >&2; status=1; continue
      fi
      cmp -s kit-stdout.txt <(printf '\350\274\252\351\203\255\347\267\232 1 10\r\nprogress 0 end\r\n') ||
        { echo "test-package: the example host printed: $(cat -v kit-stdout.txt)" >&2; status=1; }
      cmp -s kit-out.ppm <(printf "P6\n3 1\n255\n${run#*:}") ||
        { echo "test-package: the example host's result is $(od -An -tu1 kit-out.ppm | tr -s ' \n' ' ')" >&2; status=1; }
    done
  done
  exit $status
fi

[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: scripts/test-package.sh KZ_EDGE-<version>-win64.zip" >&2; exit 2; }
zip=$(realpath "$1")
name=$(basename "$zip")
version=${name#KZ_EDGE-}
version=${version%-win64.zip}
failed=0
problem() { echo "test-package: $*" >&2; failed=1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kz-test-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
shipped=$work/shipped
mkdir -p "$shipped"
unzip -q "$zip" -d "$shipped"

members="KZ_EDGE.dll kzhost.exe LICENSE.txt THIRD-PARTY-NOTICES.txt guide-ja.txt CHANGELOG.txt"
members+=" sdk/README.txt sdk/plugin-interface.txt sdk/kz_filter_host.h sdk/minimal_host.c SHA256SUMS"
entries=$(unzip -Z1 "$zip" | tr '\n' ' ')
[ "$entries" = "$members " ] || problem "entries are '$entries', not '$members'"

date=$(sed -nE "s/^## \[${version//./\\.}\] - ([0-9]{4})-([0-9]{2})-([0-9]{2})\r?\$/\1\2\3/p" \
         "$shipped/CHANGELOG.txt" | head -n 1)
[ -n "$date" ] || problem "CHANGELOG.txt has no dated entry for $version"
# zipinfo -T: an entry's mode first, its time (yyyymmdd.hhmmss) 7th.
stamps=$(unzip -Z -T "$zip" | awk '$1 ~ /^-/ { print $1, $7 }' | sort -u | tr '\n' ' ')
[ "$stamps" = "-rw-r--r-- $date.000000 " ] ||
  problem "entry modes and times are '$stamps', not all '-rw-r--r-- $date.000000'"

for text in LICENSE.txt THIRD-PARTY-NOTICES.txt guide-ja.txt CHANGELOG.txt sdk/README.txt sdk/plugin-interface.txt; do
  file=$shipped/$text
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || problem "$text does not start with a UTF-8 BOM"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || problem "$text is not UTF-8"
  if LC_ALL=C grep -qv $'\r$' "$file"; then problem "$text has a line without CRLF"; fi
  [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0a ] || problem "$text does not end with a line end"
done
(cd "$shipped" && sha256sum --strict --quiet -c SHA256SUMS) || problem "SHA256SUMS does not match"
listed=$(cut -d' ' -f3 "$shipped/SHA256SUMS" | tr -d '\r' | tr '\n' ' ')
[ "$listed" = "${members% SHA256SUMS} " ] || problem "SHA256SUMS lists '$listed'"

# DLLs that every 64-bit Windows has; anything else would have to be installed.
system_dlls=" kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll comctl32.dll comdlg32.dll ole32.dll oleaut32.dll shlwapi.dll version.dll "
for program in KZ_EDGE.dll kzhost.exe; do
  while read -r dll; do
    case $system_dlls in
      *" ${dll,,} "*) ;;
      *) problem "$program imports $dll, which Windows does not have" ;;
    esac
  done < <(x86_64-w64-mingw32-objdump -p "$shipped/$program" | sed -n 's/^\s*DLL Name: //p')
done

# The host kit's C files, as the tree holds them; then the example built
# from a copy of the unpacked sdk/ folder alone, by its README's line.
cmp -s "$shipped/sdk/kz_filter_host.h" "$root/interface/kz_filter_host.h" ||
  problem "sdk/kz_filter_host.h is not interface/kz_filter_host.h"
cmp -s "$shipped/sdk/minimal_host.c" "$root/examples/minimal_host.c" ||
  problem "sdk/minimal_host.c is not examples/minimal_host.c"
kit=$work/kit
cp -R "$shipped/sdk" "$kit"
line=$(grep -m 1 '^ *x86_64-w64-mingw32-gcc ' "$shipped/sdk/README.txt" | tr -d '\r' | sed 's/^ *//')
[ -n "$line" ] || problem "sdk/README.txt gives no mingw-w64 line"
# shellcheck disable=SC2086 # the README's line, split into its words
(cd "$kit" && env -u CPATH -u C_INCLUDE_PATH ${line:-false} -Werror) || problem "the example does not build from sdk/ by '$line'"
[ -f "$kit/minimal_host.exe" ] && cp "$kit/minimal_host.exe" "$shipped/"

cmake --preset windows -B "$build" >/dev/null
cc -shared -fPIC -O2 -o "$build/unwinder_preload.so" "$root/tests/windows/unwinder_preload.c"
# kzhost_tests brings the misbehaving plug-ins it loads and the stand-in
# for Explorer that starts kzhost as Explorer does.
cmake --build "$build" --target kz_windows_tests kz_dialog_tests kzhost_tests
cp "$build/bin/kz_windows_tests.exe" "$build/bin/kz_dialog_tests.exe" "$build/bin/kzhost_tests.exe" \
  "$build"/bin/kzhost_double_*.dll "$build/bin/kzhost_stand_in_explorer.exe" "$shipped/"
xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/scripts/test-package.sh" --under-display "$shipped" ||
  problem "the Windows tests failed against the shipped files"

if ((failed)); then
  echo "test-package: $name FAILED" >&2
  exit 1
fi
echo "test-package: $name passed"
