#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// ctest runs each benchmark program once to see that it still works (LINGXI_BENCH_SMOKE=1, set
// by bench/CMakeLists.txt), where the figures mean nothing. A benchmark that fixes its count of
// iterations or repetitions for steady figures asks through these, so the smoke run goes through
// each of its cases as few times as its checks need: once, or `smoke` times where a check looks
// at what an earlier iteration left.
namespace lx::bench {

inline bool smoke_run() {
    const char* smoke = std::getenv("LINGXI_BENCH_SMOKE");
    return smoke && std::string(smoke) == "1";
}

inline benchmark::IterationCount iterations(benchmark::IterationCount wanted,
                                            benchmark::IterationCount smoke = 1) {
    return smoke_run() ? smoke : wanted;
}

inline int repetitions(int wanted) {
    return smoke_run() ? 1 : wanted;
}

}  // namespace lx::bench
