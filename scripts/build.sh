#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) with Ninja; the type is the first argument.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TYPE="${1:-Release}"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
# ccache keys on paths relative to the source root, so a fresh clone reuses earlier work.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
