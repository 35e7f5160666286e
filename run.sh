#!/usr/bin/env bash
# Installs what is missing, builds the application (Release) and starts it.
# Arguments are passed to the application (see README.md for its options).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target lingxi
exec "$build/lingxi" "$@"
