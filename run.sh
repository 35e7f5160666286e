#!/usr/bin/env bash
# Installs what is missing, builds the application (Release) and starts it.
# Arguments are passed to the application (see README.md for its options). It runs in the folder
# this script was started from, so relative paths among them (--screenshot, --script, --home,
# --dump-tree) are read and written there, not in the checkout.
# LINGXI_RUN_PROGRAM=<program> skips the installation and the build and starts that program.
set -euo pipefail
checkout="$(cd "$(dirname "$0")" && pwd)"
program="${LINGXI_RUN_PROGRAM:-}"
if [ -z "$program" ]; then
  "$checkout/scripts/install-deps"
  build="$checkout/build/release"
  cmake -S "$checkout" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" --target lingxi
  program="$build/lingxi"
fi
exec "$program" "$@"
