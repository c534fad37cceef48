#!/usr/bin/env bash
# Installs, through apt-get, whatever this project needs that the machine
# lacks, then builds the libraries Debian has no Windows build of
# (scripts/third-party.sh). Safe to run again: it asks apt only for missing
# packages, and builds only what is not built yet.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev llvm
  googletest libbenchmark-dev libopencv-dev libstb-dev zlib1g-dev libz-mingw-w64-dev
  libjpeg62-turbo-dev libdeflate-dev libisal-dev
  dpkg-dev xz-utils make nasm
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth x11-utils fonts-ipafont-gothic
  valgrind imagemagick
  lld lld-14 zip unzip bc python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # With recommends: wine64 alone leaves out the `wine` command and the X11
  # libraries its display driver loads.
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# libjpeg-turbo, libdeflate and ISA-L for Windows, from Debian's source packages
# (the native ones are the -dev packages above; dpkg-dev, xz-utils, make
# and nasm are for this).
bash "$(dirname "$0")/third-party.sh"
