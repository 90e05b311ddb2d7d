#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages) and builds.
# Sourced by ./run and ./test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUEP_BUILD_DIR:-$ROOT/build}"

PACKAGES=(cmake ninja-build ccache g++ qt6-base-dev qt6-serialport-dev qt6-charts-dev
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

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
fi
cmake --build "$BUILD" -- -j"${QUEP_JOBS:-$(nproc)}" ${QUEP_BUILD_TARGETS:-}
