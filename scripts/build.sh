#!/bin/sh
# Configures and builds into build/ (or $ORVANE_BUILD_DIR).
set -e
cd "$(dirname "$0")/.."
BUILD="${ORVANE_BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
