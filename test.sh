#!/usr/bin/env bash
# Installs what is missing, builds a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/check-layers
build=build/test
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DLINGXI_SANITIZE=ON \
  -DLINGXI_BENCH=OFF \
  -DLINGXI_WERROR="${LINGXI_WERROR:-OFF}" \
  -DLINGXI_UNITY="${LINGXI_UNITY:-OFF}"
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
