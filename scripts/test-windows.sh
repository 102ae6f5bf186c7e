#!/bin/sh
# Cross-builds the Windows program and its tests (scripts/build-windows.sh)
# and runs the tests under Wine, in the build tree's private prefix; no
# display is needed.
set -e
cd "$(dirname "$0")/.."
scripts/build-windows.sh
BUILD="${ORVANE_WINDOWS_BUILD_DIR:-build-windows}"
export WINEPREFIX="$(cd "$BUILD" && pwd)/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine 8 now and then aborts in its loader as a passed test exits (ld.so's
# "dl-fini.c" assertion); such a test is run once more on its own.
env -u DISPLAY ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" ||
  env -u DISPLAY ctest --test-dir "$BUILD" --output-on-failure --rerun-failed
