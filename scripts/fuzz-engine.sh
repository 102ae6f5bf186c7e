#!/bin/sh
# Builds the terminal engine's libFuzzer target with clang (ASan + UBSan) and
# runs it for ${1:-60} seconds. Not part of the default build.
set -e
cd "$(dirname "$0")/.."
OUT="${ORVANE_FUZZ_DIR:-build-fuzz}"
mkdir -p "$OUT/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc -Itests src/terminal/engine/*.cpp fuzz/engine/fuzz_engine.cpp -o "$OUT/fuzz_engine"
"$OUT/fuzz_engine" -max_total_time="${1:-60}" -max_len=65536 -rss_limit_mb=1024 "$OUT/corpus"
