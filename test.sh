#!/usr/bin/env bash
# Installs what is missing, builds a Debug build with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through ctest.
#
# LINGXI_CI=1 (as .ci/run sets) makes the same tree the whole product: the benchmarks and the
# fuzz targets too, with warnings as errors and every layer instrumented for libFuzzer, so one
# compile serves every check; ctest then also runs each benchmark program once and each fuzz
# target a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/check-layers
build=build/test
whole="${LINGXI_CI:-0}"
product=OFF
debug_info=()
if [ "$whole" = 1 ]; then
  product=ON
  # The whole product links some forty sanitizer programs. Line tables, all a sanitizer's
  # report reads, keep the tree 1.4 GB smaller on a machine whose disk others share.
  debug_info=(-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)
fi
# A compiler cache, where one is installed, makes a rebuild after a small change quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DLINGXI_SANITIZE=ON \
  -DLINGXI_BENCH="$product" \
  -DLINGXI_FUZZ="$product" \
  -DLINGXI_WERROR="${LINGXI_WERROR:-$product}" \
  -DLINGXI_UNITY="${LINGXI_UNITY:-OFF}" \
  "${debug_info[@]}" "${launcher[@]}"
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Many tests spend their time waiting (paced servers, timers, a window's frames): twice as
# many at once as there are cores keeps the cores busy meanwhile.
ctest --test-dir "$build" --output-on-failure -j "$(( $(nproc) * 2 ))" "$@"
