#!/bin/sh
# Installs what the program needs, builds the program alone and opens the
# window.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh program
scripts/build.sh program
exec "${ORVANE_BUILD_DIR:-build}/orvane" "$@"
