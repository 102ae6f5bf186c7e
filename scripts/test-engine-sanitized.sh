#!/bin/sh
# Builds only the terminal engine and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them (10 MB of random output included).
set -e
cd "$(dirname "$0")/.."
BUILD="${ORVANE_SANITIZE_BUILD_DIR:-build-sanitize}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target test_terminal_engine
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$BUILD/tests/terminal/engine/test_terminal_engine" --gtest_brief=1
