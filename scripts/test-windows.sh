#!/bin/sh
# Cross-builds the Windows program and its tests (scripts/build-windows.sh)
# and runs the tests under Wine, in the build tree's private prefix; no
# display is needed.
set -e
cd "$(dirname "$0")/.."
scripts/build-windows.sh
BUILD="${ORVANE_WINDOWS_BUILD_DIR:-build-windows}"
export WINEPREFIX="$(cd "$BUILD" && pwd)/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The program that starts the prefix's services or its desktop hands them
# its output, and they keep it open for as long as they run: a test that
# started them would be held until its time-out. So the server, the services
# and the desktop (without a display: Wine's null driver) are started here on
# /dev/null, once the build's Wine programs are done, and stay until the
# tests without a display end. Wine closes a desktop that no program uses;
# a Notepad left open keeps it.
start_prefix() {
  wineserver -w
  wineserver -p </dev/null >/dev/null 2>&1
  env -u DISPLAY wine wineboot </dev/null >/dev/null 2>&1
  (env -u DISPLAY wine notepad </dev/null >/dev/null 2>&1 &)
}
stop_prefix() { wineserver -k 2>/dev/null || true; wineserver -w; }
start_prefix
trap stop_prefix EXIT
# Wine 8 now and then aborts in its loader as a passed test exits (ld.so's
# "dl-fini.c" assertion); such a test is run once more on its own.
env -u DISPLAY ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" -LE display ||
  env -u DISPLAY ctest --test-dir "$BUILD" --output-on-failure --rerun-failed -LE display
stop_prefix
trap - EXIT
# The window test needs a desktop started on its own X display, hence a
# prefix whose server is not running.
env -u DISPLAY ctest --test-dir "$BUILD" --output-on-failure -L display ||
  env -u DISPLAY ctest --test-dir "$BUILD" --output-on-failure --rerun-failed -L display
# Wine's console host hands a pseudo-console's output only to a program
# whose own output is a terminal, which ctest's capture is not (those tests
# skip there): the console tests run again on a terminal of their own.
console_tests() {
  timeout 300 script -qfec "env -u DISPLAY wine '$BUILD/tests/platform/test_platform.exe' --gtest_filter='Pty.*' --gtest_brief=1" \
    /dev/null > "$BUILD/console-tests.log" 2>&1
}
console_tests || console_tests || { cat "$BUILD/console-tests.log"; exit 1; }
echo "console tests on a terminal: passed"
# The installer and the zip: built, signed, verified, installed, started and
# uninstalled in the prefix.
scripts/test-windows-package.sh
