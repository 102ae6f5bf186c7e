#!/bin/sh
# Installs what is missing, builds and runs every test: the unit tests, the
# end-to-end tests under Xvfb, a short run of each benchmark, and the Windows
# build's tests under Wine.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
BUILD="${ORVANE_BUILD_DIR:-build}"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
scripts/test-engine-sanitized.sh
scripts/bench-smoke.sh "$BUILD"
scripts/test-windows.sh
