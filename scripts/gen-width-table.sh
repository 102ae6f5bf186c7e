#!/bin/sh
# Regenerates src/terminal/engine/width_table.cpp from ICU's Unicode data
# (libicu-dev). Only needed when moving to a newer Unicode version.
set -e
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O1 src/terminal/engine/gen/gen_width_table.cpp -o "$out/gen" $(pkg-config --cflags --libs icu-uc)
"$out/gen" > src/terminal/engine/width_table.cpp
echo "wrote src/terminal/engine/width_table.cpp"
