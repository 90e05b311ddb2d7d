#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages) and builds.
# Sourced by ./run, ./test and ./fuzz.
#
# With QUEP_SANITIZE=1 the build is the clang build with the address, leak and
# undefined-behaviour sanitizers and libFuzzer's coverage in ./build-fuzz: the
# fuzz targets link with libFuzzer (./fuzz), the test programs without it
# (./test --sanitize).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${QUEP_SANITIZE:-}" ]; then
  BUILD="${QUEP_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
else
  BUILD="${QUEP_BUILD_DIR:-$ROOT/build}"
fi

PACKAGES=(cmake ninja-build ccache clang lld qt6-base-dev qt6-serialport-dev qt6-charts-dev
          libgtest-dev mbpoll libmodbus-dev python3-pymodbus poppler-utils)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quep-ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
# Paths inside the checkout count relative to it, so another clone hits the same cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

if [ -n "${QUEP_SANITIZE:-}" ]; then
  if [ ! -f "$BUILD/build.ninja" ] || ! grep -q "QUEP_FUZZ:BOOL=ON" "$BUILD/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DQUEP_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz \
      -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link" \
      -DCMAKE_EXE_LINKER_FLAGS_FUZZ="-fsanitize=address,undefined" >/dev/null
  fi
else
  # clang with lld: g++ spends 2 to 3 s of every file's compile loading the
  # precompiled header (160 MB of Qt declarations), clang loads its own (30 MB)
  # as the file needs it, and compiles a screen in a third of the time. A build
  # folder made with another compiler is made anew.
  if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:.*clang" "$BUILD/CMakeCache.txt"; then
    rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles" "$BUILD/build.ninja"
  fi
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
  fi
fi
cmake --build "$BUILD" -- -j"${QUEP_JOBS:-$(nproc)}" ${QUEP_BUILD_TARGETS:-}
