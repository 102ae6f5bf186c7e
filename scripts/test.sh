#!/bin/sh
# Installs what is missing, builds and runs every test in two stages: the
# Linux program (unit tests, the end-to-end tests under Xvfb, a short run of
# each benchmark), then the Windows program cross-built and tested under
# Wine. Each stage's time is printed when it ends.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
start=$(date +%s)
scripts/build.sh
BUILD="${ORVANE_BUILD_DIR:-build}"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
scripts/test-engine-sanitized.sh
scripts/bench-smoke.sh "$BUILD"
linux_done=$(date +%s)
echo "Linux stage: $((linux_done - start)) s"
scripts/test-windows.sh
echo "Windows stage: $(($(date +%s) - linux_done)) s"
