#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

#include "datascreens/WHeroTabView.h"
#include "datascreens/WItemTabView.h"
#include "datascreens/WRuneTabView.h"
#include "gamedata/WImageMgr.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/ViewRenderer.h"
#include "toolkit/WHFTableView.h"

namespace {

// The page frame of the data home on a 375 x 667 phone: under the 38-point strip, above the
// 44-point tab bar.
const lx::Rect kPageFrame(0, 38, 375, 667 - 38 - 44);

// A page set up as the data home makes it, with the first refresh's lists handed back.
template <class Page>
std::shared_ptr<Page> make_page() {
    auto page = lx::View::make<Page>();
    page->setupView_frame(nullptr, kPageFrame);
    lx::RunLoop::main().run_until([&] { return page->table()->number_of_sections() > 0; }, 10);
    return page;
}

// One full refresh: every list rebuilt from the data manager with the built-in data (as the
// page's queue does), the table reloaded and the page drawn once at scale 2.
template <class Page, class Rebuild>
void refresh(benchmark::State& state, Rebuild rebuild) {
    auto page = make_page<Page>();
    lx::ImageSurface surface(kPageFrame.size, 2);
    for (auto _ : state) {
        rebuild(*page);
        page->table()->reload_data();
        lx::ViewRenderer::render_into(*page, surface);
    }
}

void BM_HeroTabRefresh(benchmark::State& state) {
    refresh<WHeroTabView>(state, [](WHeroTabView&) {
        benchmark::DoNotOptimize(WHeroTabView::setup_data_with_filter("全部"));
    });
}
BENCHMARK(BM_HeroTabRefresh)->Unit(benchmark::kMillisecond);

void BM_ItemTabRefresh(benchmark::State& state) {
    refresh<WItemTabView>(state, [](WItemTabView&) {
        benchmark::DoNotOptimize(WItemTabView::setup_data_with_filter("全部"));
    });
}
BENCHMARK(BM_ItemTabRefresh)->Unit(benchmark::kMillisecond);

void BM_RuneTabRefresh(benchmark::State& state) {
    refresh<WRuneTabView>(state, [](WRuneTabView&) {
        benchmark::DoNotOptimize(WRuneTabView::setup_data_with_filter_pro("五级", {}));
    });
}
BENCHMARK(BM_RuneTabRefresh)->Unit(benchmark::kMillisecond);

double thread_cpu_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One frame of the hero list scrolled by a screen: the rows coming into view take reused
// cells, are drawn for their heroes and the page is painted. Wraps to the top at the end.
// Icons not decoded yet show from a later frame, once the icon worker has them:
// `landing_ms` is the main thread's part of that, outside the timed frame (the landed
// icons' hand-over and the frame that shows them), waiting for the worker in between.
// `scaled_in_frame`: the pictures the two frames had to scale themselves, for want of a kept
// copy or one scaled ahead (a screen's jump outruns the row scaled ahead).
void BM_HeroListScrollOneScreen(benchmark::State& state) {
    auto page = make_page<WHeroTabView>();
    auto& table = *page->table();
    lx::ImageSurface surface(kPageFrame.size, 2);
    lx::ViewRenderer::render_into(*page, surface);
    const double screen = table.bounds().height();
    const std::size_t misses = lx::ScaledImageCache::shared().misses();
    double landing = 0;
    for (auto _ : state) {
        double y = table.content_offset().y + screen;
        if (y > table.maximum_content_offset().y)
            y = 0;
        table.set_content_offset({0, y});
        lx::ViewRenderer::render_into(*page, surface);

        state.PauseTiming();
        while (WImageMgr::pending_icon_work() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const double start = thread_cpu_ms();
            lx::RunLoop::main().drain();
            landing += thread_cpu_ms() - start;
        }
        const double start = thread_cpu_ms();
        lx::ViewRenderer::render_into(*page, surface);
        landing += thread_cpu_ms() - start;
        state.ResumeTiming();
    }
    state.counters["landing_ms"] = benchmark::Counter(landing, benchmark::Counter::kAvgIterations);
    state.counters["scaled_in_frame"] =
        benchmark::Counter(static_cast<double>(lx::ScaledImageCache::shared().misses() - misses),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeroListScrollOneScreen)->Unit(benchmark::kMillisecond);

}  // namespace
