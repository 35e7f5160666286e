#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchHome.h"
#include "datascreens/WHeroTabView.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"
#include "toolkit/WHFTableView.h"

// How the hero list's costs grow with the heroes: the shipped file (1x) and the files
// data/tools/grow_heroes makes with 4 and 16 times the heroes. Build, refresh and load should
// grow with the heroes, never faster.

namespace {

// The bundle holding the hero file grown `factor` times, in use while this lives; the hero
// manager has loaded it.
class GrownBundle {
public:
    explicit GrownBundle(int factor) {
        use_bench_home();
        if (factor > 1)
            lx::AppPaths::set_resource_dir(std::filesystem::path(LINGXI_BENCH_DATA_DIR) /
                                           ("x" + std::to_string(factor)));
        WHeroDataMng::shareInstance().initPara();
    }
    ~GrownBundle() {
        lx::AppPaths::set_resource_dir({});
        WHeroDataMng::shareInstance().initPara();
    }
    GrownBundle(const GrownBundle&) = delete;
    GrownBundle& operator=(const GrownBundle&) = delete;

    size_t heroes() const { return WHeroDataMng::shareInstance().array_hero()->size(); }
};

// The page frame of the data home on a 375 x 667 phone.
const lx::Rect kPageFrame(0, 38, 375, 667 - 38 - 44);

size_t shown_heroes(const WHeroTabView::Sections& sections) {
    size_t shown = 0;
    for (const auto& section : sections.list)
        shown += section.heroes.size();
    return shown;
}

void BM_GrowthHeroManagerLoad(benchmark::State& state) {
    GrownBundle bundle(int(state.range(0)));
    for (auto _ : state)
        WHeroDataMng::shareInstance().initPara();
    state.counters["heroes"] = double(bundle.heroes());
}
BENCHMARK(BM_GrowthHeroManagerLoad)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The hero page's whole list for "全部", as its queue builds it; us_per_hero is the time per
// hero shown and should stay flat as the heroes grow.
void BM_GrowthHeroListBuild(benchmark::State& state) {
    GrownBundle bundle(int(state.range(0)));
    size_t shown = 0;
    for (auto _ : state) {
        auto sections = WHeroTabView::setup_data_with_filter("全部");
        shown = shown_heroes(*sections);
        benchmark::DoNotOptimize(sections);
    }
    state.counters["heroes"] = double(bundle.heroes());
    state.counters["shown"] = double(shown);
    state.counters["us_per_hero"] =
        benchmark::Counter(double(shown) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowthHeroListBuild)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// One full refresh of the hero page: the lists rebuilt, the table reloaded and drawn at scale 2.
void BM_GrowthHeroTabRefresh(benchmark::State& state) {
    GrownBundle bundle(int(state.range(0)));
    auto page = lx::View::make<WHeroTabView>();
    page->setupView_frame(nullptr, kPageFrame);
    lx::RunLoop::main().run_until([&] { return page->table()->number_of_sections() > 0; }, 10);
    lx::ImageSurface surface(kPageFrame.size, 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WHeroTabView::setup_data_with_filter("全部"));
        page->table()->reload_data();
        lx::ViewRenderer::render_into(*page, surface);
    }
    state.counters["heroes"] = double(bundle.heroes());
}
BENCHMARK(BM_GrowthHeroTabRefresh)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
