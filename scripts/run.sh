#!/bin/sh
# Installs what is missing, builds and opens the window.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec "${ORVANE_BUILD_DIR:-build}/orvane" "$@"
