#!/usr/bin/env bash
# Builds the C libraries that kzhost links statically on Windows x64 and
# that Debian ships for that target only as source: libdeflate,
# libjpeg-turbo's libjpeg and ISA-L's igzip (libisal). Natively the same versions come from Debian's
# -dev packages (scripts/setup.sh installs them).
#
# Each is built from its Debian source package (apt checks the files against
# the signed index, this script checks the .dsc against its SHA-256 below,
# dpkg-source checks the rest against the .dsc) with mingw-w64 GCC (posix)
# into a fixed folder outside the source tree,
#   $KZ_THIRD_PARTY_DIR/<library>-<version>/x86_64-w64-mingw32/{include,lib}
# (default /opt/kz_edge-third-party, where cmake/third_party.cmake looks), so
# that every build folder links the same bytes. The libraries carry no
# folder and no time: built in another folder, they are the same bytes.
#
# A library whose stamp file shows it built by this very recipe is left
# alone; anything else is built again from scratch. Called by scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${KZ_THIRD_PARTY_DIR:-/opt/kz_edge-third-party}
target=x86_64-w64-mingw32

fail() { echo "third-party: $*" >&2; exit 1; }

# name | Debian source version | SHA-256 of its .dsc | upstream version
libraries=(
  "libdeflate|1.14-1|1f82791c5ac5623ed110e09cc991471deebfe4c419414392d1242e122c6f4c19|1.14"
  "libjpeg-turbo|1:2.1.5-2|d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d|2.1.5"
  "libisal|2.30.0-5|f0376ddb24f0126641161054002a251ba48b52c2e28fe29cc7b5106e9f0938a8|2.30.0"
)

# No build folder in the objects; unaligned vector moves for the Win64 ABI's
# 16-byte stack (libdeflate has AVX2 functions), as the project's own code.
common_cflags() { # SOURCE BUILD
  echo "-O2 -ffile-prefix-map=$1/=. -ffile-prefix-map=$2/=. -Wa,-muse-unaligned-vector-move"
}

# build_<name> SOURCE BUILD STAGE: the static library and headers into
# STAGE/{lib,include}, the licence into STAGE/share/doc.
build_libdeflate() {
  local src=$1 build=$2 stage=$3
  cp -R "$src/." "$build/"
  make -C "$build" -j"$(nproc)" CC=$target-gcc-posix AR=$target-ar \
    CFLAGS="$(common_cflags "$build" "$build")" libdeflatestatic.lib
  mkdir -p "$stage/lib" "$stage/include" "$stage/share/doc/libdeflate"
  cp "$build/libdeflatestatic.lib" "$stage/lib/libdeflate.a"
  cp "$build/libdeflate.h" "$stage/include/"
  cp "$build/COPYING" "$stage/share/doc/libdeflate/"
}

build_libjpeg_turbo() {
  local src=$1 build=$2 stage=$3
  # nasm's --reproducible: no time in its objects. The install prefix is
  # never used, but configuring fails in CMakePackageConfigHelpers without
  # an absolute one.
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_C_FLAGS_RELEASE="$(common_cflags "$src" "$build") -DNDEBUG" \
    -DCMAKE_ASM_NASM_FLAGS=--reproducible \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
  ninja -C "$build" jpeg-static
  mkdir -p "$stage/lib" "$stage/include" "$stage/share/doc/libjpeg-turbo"
  cp "$build/libjpeg.a" "$stage/lib/"
  cp "$build/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$stage/include/"
  cp "$src/LICENSE.md" "$src/README.ijg" "$stage/share/doc/libjpeg-turbo/"
}

build_libisal() {
  local src=$1 build=$2 stage=$3
  # Its inflate only (units=igzip, with the checksums it needs), from its
  # plain makefile. Its mingw setting asks for yasm: nasm instead, with
  # --reproducible (no time in its objects), as for libjpeg-turbo.
  cp -R "$src/." "$build/"
  make -C "$build" -f Makefile.unx -j"$(nproc)" arch=mingw units=igzip \
    AS=nasm ASFLAGS_mingw="-f win64 --reproducible" \
    CC=$target-gcc-posix AR=$target-ar CFLAGS_mingw="$(common_cflags "$build" "$build")" lib
  mkdir -p "$stage/lib" "$stage/include/isa-l" "$stage/share/doc/libisal"
  cp "$build/bin/isa-l.a" "$stage/lib/libisal.a"
  cp "$build/include/igzip_lib.h" "$build/include/types.h" "$stage/include/isa-l/"
  cp "$build/LICENSE" "$stage/share/doc/libisal/"
}

# The recipe of one library: its versions and how it is built. A change to
# either builds it again.
recipe() { # NAME VERSION
  { echo "$2"; declare -f "build_${1//-/_}" common_cflags; } | sha256sum | cut -d' ' -f1
}

up_to_date() { # PREFIX NAME VERSION
  [ -f "$1/.recipe" ] && [ "$(cat "$1/.recipe")" = "$(recipe "$2" "$3")" ]
}

all_built() {
  local entry name version dsc upstream
  for entry in "${libraries[@]}"; do
    IFS='|' read -r name version dsc upstream <<<"$entry"
    up_to_date "$dir/$name-$upstream/$target" "$name" "$version" || return 1
  done
}
all_built && exit 0

command -v flock >/dev/null || fail "flock is missing (util-linux)"
for tool in apt-get dpkg-source sha256sum make cmake ninja nasm $target-gcc-posix $target-ar; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

if [ ! -d "$dir" ] || [ ! -w "$dir" ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO mkdir -p "$dir" && $SUDO chown "$(id -u):$(id -g)" "$dir" || fail "cannot create $dir"
fi
# One build at a time: several worktrees may set up at once.
exec 9>"$dir/.lock"
flock 9
all_built && exit 0

work=$dir/build
log=$dir/build.log
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache" "$work/download" "$work/src"
: >"$log"
trap 'rm -rf "$work"' EXIT

in_dir() ( cd "$1" && shift && "$@" )
run() { # DESCRIPTION COMMAND...: runs COMMAND into the log, stops on failure
  local what=$1; shift
  echo "== $what" >>"$log"
  # In the background, so that set -e holds inside the functions it runs.
  ("$@") >>"$log" 2>&1 &
  if ! wait $!; then
    tail -n 25 "$log" >&2
    fail "$what failed (the whole log: $log)"
  fi
}

# A deb-src entry of our own, on the machine's own mirror: the machine's
# apt configuration and lists stay as they are.
uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[ -n "$uri" ] || fail "no URIs: line in /etc/apt/sources.list.d/debian.sources"
cat >"$work/apt/src.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt"
     -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache")
# apt downloads as _apt when run as root: let it write there.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chmod 755 "$dir" "$work" "$work/apt"
  chown _apt "$work/apt/lists/partial" "$work/download"
fi

echo "third-party: building for $target in $dir (log: $log)"
start=$SECONDS
# Tools that would write a time into what they make take this one.
export SOURCE_DATE_EPOCH=0
run "apt-get update (deb-src of $uri)" "${apt[@]}" update
for entry in "${libraries[@]}"; do
  IFS='|' read -r name version dsc upstream <<<"$entry"
  prefix=$dir/$name-$upstream/$target
  up_to_date "$prefix" "$name" "$version" && continue

  run "downloading the source of $name $version" \
    in_dir "$work/download" "${apt[@]}" source --download-only "$name=$version"
  file=$work/download/${name}_${version#*:}.dsc
  [ -f "$file" ] || fail "apt-get source gave no $file"
  echo "$dsc  $file" | sha256sum -c --quiet >>"$log" 2>&1 ||
    fail "the $name $version source package apt gave is not the one this script expects (its .dsc has another SHA-256)"
  src=$work/src/$name
  run "unpacking $name (checks the files against the .dsc, applies Debian's patches)" \
    dpkg-source -x "$file" "$src"

  stage=$dir/.$name-$upstream.new
  rm -rf "$stage" "$work/build-$name"
  mkdir -p "$work/build-$name"
  run "building $name $upstream" \
    "build_${name//-/_}" "$src" "$work/build-$name" "$stage"
  recipe "$name" "$version" >"$stage/.recipe"
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  mv "$stage" "$prefix"
  echo "third-party: $name $upstream in $prefix"
done
echo "third-party: done in $((SECONDS - start)) s"
