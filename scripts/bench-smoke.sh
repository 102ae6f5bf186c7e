#!/bin/sh
# Runs every benchmark once on a tiny input so that each is known to work,
# and one short round of the side-by-side comparison with st.
# No timing is judged here. Each program session is bounded by its own
# time-out; a row that fails is reported and the round goes on.
set -e
BUILD="$1"
for b in "$BUILD"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  ORVANE_BENCH_SMOKE=1 "$b" --benchmark_min_time=0.001 >/dev/null
done
echo "== comparison with st (one short round)"
python3 "$(dirname "$0")/../bench/compare/compare.py" --build "$(cd "$BUILD" && pwd)" --smoke --programs orvane,st
echo "benchmarks: all ran"
