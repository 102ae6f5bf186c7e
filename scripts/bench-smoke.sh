#!/bin/sh
# Runs every benchmark once on a tiny input so that each is known to work.
# No timing is judged here.
set -e
BUILD="$1"
for b in "$BUILD"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  ORVANE_BENCH_SMOKE=1 "$b" --benchmark_min_time=0.001 >/dev/null
done
echo "benchmarks: all ran"
