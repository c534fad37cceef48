#!/usr/bin/env bash
# Makes the release package build/dist/KZ_EDGE-<version>-win64.zip:
# KZ_EDGE.dll and kzhost.exe (mingw-w64 GCC, the windows preset), LICENSE.txt,
# THIRD-PARTY-NOTICES.txt (the licences of the libraries in kzhost.exe),
# guide-ja.txt (docs/guide-ja.md as text), CHANGELOG.txt, the host kit in
# sdk/ (README.txt from docs/host-kit.md and plugin-interface.txt from
# docs/plugin-interface.md as text, interface/kz_filter_host.h and
# examples/minimal_host.c as they are) and SHA256SUMS over all the others.
#
# The package is made twice, each time from a copy of the source tree
# (without .git and build/) in a folder of its own, and the two ZIPs must be
# byte for byte the same. Then the Windows tests that a host relies on run
# against the files taken out of the ZIP (scripts/test-package.sh). Only
# then does the ZIP appear in build/dist/, under a temporary name first.
#
# The version is the one CMake's project() sets; the ZIP's entries are dated
# midnight UTC of that version's release date in CHANGELOG.md
# ("## [1.0.0] - 2026-12-30"), so that no clock and no git history enter.
#   KZ_WINDOWS_BUILD  windows-preset tree for the test programs (default build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fail() { echo "package: $*" >&2; echo "package: no package written" >&2; exit 1; }

bash scripts/setup.sh || fail "setting the machine up failed"
for tool in cmake ninja x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres \
            x86_64-w64-mingw32-gcc zip unzip sha256sum awk tar wine xvfb-run cc; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kz-package.XXXXXX")
partial=
trap 'rm -rf "$work"; [ -z "$partial" ] || rm -f "$partial"' EXIT

# The package's entries, in their order in the ZIP (no entries for folders).
members=(KZ_EDGE.dll kzhost.exe LICENSE.txt THIRD-PARTY-NOTICES.txt guide-ja.txt CHANGELOG.txt
         sdk/README.txt sdk/plugin-interface.txt sdk/kz_filter_host.h sdk/minimal_host.c SHA256SUMS)
summed=("${members[@]:0:${#members[@]}-1}")

# Text that Windows Notepad opens right: UTF-8 with a byte order mark, CRLF.
windows_text() { printf '\357\273\277'; sed 's/\r$//; s/$/\r/'; }

# make_package SOURCE: builds in SOURCE/build/package, writes
# SOURCE/build/package/KZ_EDGE.zip and sets `version`.
make_package() {
  local src=$1 build=$1/build/package
  mkdir -p "$src/build"
  (cd "$src" && cmake --preset windows -B "$build" -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCH=OFF) >"$build.log" 2>&1 ||
    { tail -n 30 "$build.log" >&2; fail "configuring the build in $src failed"; }
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
  local date
  date=$(sed -nE "s/^## \[${version//./\\.}\] - ([0-9]{4}-[0-9]{2}-[0-9]{2})\$/\1/p" "$src/CHANGELOG.md" | head -n 1)
  [ -n "$date" ] || fail "CHANGELOG.md has no dated entry for $version ('## [$version] - YYYY-MM-DD')"
  local epoch
  epoch=$(date -u -d "$date" +%s)
  # The compilers and linkers that read a build time take this one.
  SOURCE_DATE_EPOCH=$epoch cmake --build "$build" --target KZ_EDGE kzhost >>"$build.log" 2>&1 ||
    { tail -n 30 "$build.log" >&2; fail "the build in $src failed"; }

  local stage=$build/stage
  rm -rf "$stage" "$build/KZ_EDGE.zip"
  mkdir -p "$stage/sdk"
  cp "$build/bin/KZ_EDGE.dll" "$build/bin/kzhost.exe" "$stage/"
  windows_text <"$src/LICENSE" >"$stage/LICENSE.txt"
  bash "$src/scripts/third-party-notices.sh" | windows_text >"$stage/THIRD-PARTY-NOTICES.txt" ||
    fail "the third-party notices could not be made"
  awk -f "$src/scripts/markdown-text.awk" "$src/docs/guide-ja.md" | windows_text >"$stage/guide-ja.txt"
  windows_text <"$src/CHANGELOG.md" >"$stage/CHANGELOG.txt"
  # The host kit: the pages as text, the C sources byte for byte as in the tree.
  awk -v item="- " -f "$src/scripts/markdown-text.awk" "$src/docs/host-kit.md" | windows_text >"$stage/sdk/README.txt"
  awk -v item="- " -f "$src/scripts/markdown-text.awk" "$src/docs/plugin-interface.md" |
    windows_text >"$stage/sdk/plugin-interface.txt"
  cp "$src/interface/kz_filter_host.h" "$src/examples/minimal_host.c" "$stage/sdk/"
  # Plain ASCII without a BOM, which sha256sum -c would not read; CRLF it takes.
  (cd "$stage" && sha256sum "${summed[@]}" | sed 's/$/\r/' >SHA256SUMS)
  # Fixed attributes, time stamps and order; -X leaves out the owner and
  # the extra time fields, -D the folders' own entries, and zip's DOS times
  # are local, hence UTC.
  (cd "$stage" && chmod 0644 "${members[@]}" && touch -d "@$epoch" "${members[@]}")
  (cd "$stage" && TZ=UTC zip -X -D -9 -q "$build/KZ_EDGE.zip" "${members[@]}") || fail "zip failed"
}

# Two copies of the source tree, at different depths and names.
copies=("$work/one/KZ_EDGE" "$work/second/copy/of/the/sources")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  tar -C "$root" --exclude=./.git --exclude=./build -cf - . | tar -C "$copy" -xf -
done

version=
for copy in "${copies[@]}"; do
  echo "package: building in $copy"
  make_package "$copy"
done
zips=("${copies[0]}/build/package/KZ_EDGE.zip" "${copies[1]}/build/package/KZ_EDGE.zip")
name=KZ_EDGE-$version-win64.zip

sums=()
for zip in "${zips[@]}"; do sums+=("$(sha256sum "$zip" | cut -d' ' -f1)"); done
echo "package: $name from ${copies[0]}: ${sums[0]}"
echo "package: $name from ${copies[1]}: ${sums[1]}"
if [ "${sums[0]}" != "${sums[1]}" ]; then
  for member in "${members[@]}"; do
    if ! cmp -s <(unzip -p "${zips[0]}" "$member") <(unzip -p "${zips[1]}" "$member"); then
      echo "package: $member differs between the two builds" >&2
    fi
  done
  fail "the two builds differ"
fi

# The ZIP as shipped, under its own name.
cp "${zips[0]}" "$work/$name"
bash scripts/test-package.sh "$work/$name" || fail "the packaged files failed their tests"

mkdir -p build/dist
partial=build/dist/.$name.partial
cp "$work/$name" "$partial"
mv -f "$partial" "build/dist/$name"
partial=
echo "package: build/dist/$name"
(cd build/dist && sha256sum "$name")
