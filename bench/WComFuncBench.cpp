#include <benchmark/benchmark.h>

#include <string>

#include "gamedata/WComFunc.h"

namespace {

// A notice of about `bytes` bytes in which every tag is a new one, the shape that made the old
// tag removal quadratic: paragraphs with numbered spans and breaks.
std::string notice_with_distinct_tags(size_t bytes) {
    std::string html;
    for (int i = 0; html.size() < bytes; ++i)
        html += "<span id=\"n" + std::to_string(i) + "\">新英雄上线</span><br>";
    return html;
}

// HTML to text over 16 KB to 256 KB: the time per byte should stay flat.
void BM_HtmlToTextDistinctTags(benchmark::State& state) {
    const std::string html = notice_with_distinct_tags(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WComFunc::chg_html_to_text(html));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_HtmlToTextDistinctTags)->RangeMultiplier(4)->Range(16 << 10, 256 << 10);

}  // namespace
