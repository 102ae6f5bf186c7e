#!/bin/sh
# Configures and builds into build/ (or $ORVANE_BUILD_DIR): the program, its
# tests and its benchmarks; "build.sh program" builds the program alone, and
# configures a new build tree without tests and benchmarks, whose libraries
# it may not have.
set -e
cd "$(dirname "$0")/.."
BUILD="${ORVANE_BUILD_DIR:-build}"
if [ "${1:-}" = program ]; then
  [ -f "$BUILD/CMakeCache.txt" ] ||
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
  cmake --build "$BUILD" -j "$(nproc)" --target orvane
else
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON -DORVANE_BENCH=ON >/dev/null
  cmake --build "$BUILD" -j "$(nproc)"
fi
