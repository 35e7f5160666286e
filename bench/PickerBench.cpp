#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchHome.h"
#include "bench/support/SmokeRun.h"
#include "community/editors/KXAssetsCollectionController.h"
#include "community/editors/KXAssetsCollectionGrid.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewRenderer.h"

namespace {

// A camera roll of 1,000 photos (640 x 480 PNGs) in the bench home, written once.
lx::AssetsGroupRef thousand_photos() {
    static const lx::AssetsGroupRef roll = [] {
        use_bench_home();
        const auto folder = lx::AssetsLibrary::photos_dir();
        lx::FileSystem::create_directories(folder);
        for (int i = 0; i < 1000; ++i) {
            lx::ImageSurface surface({640, 480}, 1);
            surface.painter().fill_rect(lx::Rect(0, 0, 640, 480),
                                        lx::Color::rgb255(i % 256, (i * 7) % 256, 120));
            surface.write_png((folder / ("photo" + std::to_string(i) + ".png")).string());
        }
        return lx::AssetsLibrary::read_groups(lx::AssetsGroup::SavedPhotos).front();
    }();
    return roll;
}

std::shared_ptr<KXAssetsCollectionController> grid_of(const lx::AssetsGroupRef& roll) {
    auto grid = lx::ViewController::make<KXAssetsCollectionController>();
    grid->view()->set_frame(lx::Rect(0, 0, 375, 603));
    grid->maximumNumberOfSelection = 9;
    grid->setAssetsGroup(roll);
    return grid;
}

// Opening an album of 1,000 photos: reading its list, laying out the first screen of tiles and
// drawing it. Thumbnails are asked for, not waited for: the first frame shows grey squares.
void BM_PickerGridFirstFrameOf1000(benchmark::State& state) {
    const auto roll = thousand_photos();
    lx::ImageSurface surface({375, 603}, 2);
    for (auto _ : state) {
        auto grid = grid_of(roll);
        lx::ViewRenderer::render_into(*grid->view(), surface);
        state.PauseTiming();
        grid.reset();
        lx::RunLoop::main().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerGridFirstFrameOf1000)->Unit(benchmark::kMillisecond);

// A frame of the same grid scrolled to its middle, its cells reused, thumbnails decoded.
void BM_PickerGridScrolledFrameOf1000(benchmark::State& state) {
    const auto roll = thousand_photos();
    auto grid = grid_of(roll);
    lx::ImageSurface surface({375, 603}, 2);
    auto table = grid->tableView();
    double y = 0;
    for (auto _ : state) {
        y = y > 20000 ? 0 : y + 160;
        table->set_content_offset({0, y});
        lx::ViewRenderer::render_into(*grid->view(), surface);
        state.PauseTiming();
        lx::RunLoop::main().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerGridScrolledFrameOf1000)->Unit(benchmark::kMillisecond);

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Whether every photo tile on screen shows its thumbnail.
bool screen_shown(KXAssetsCollectionController& grid) {
    for (const auto& cell : grid.tableView()->visible_cells()) {
        for (const auto& tile : cell->subviews()) {
            auto photo = std::dynamic_pointer_cast<KXAssetsCollectionGrid>(tile);
            if (photo && !photo->is_hidden() && photo->asset() &&
                !photo->asset()->cached_thumbnail())
                return false;
        }
    }
    return true;
}

// The same photos written again a second later: a picture the thumbnail cache has not seen.
lx::AssetsGroupRef redated(const lx::AssetsGroupRef& roll) {
    for (const auto& asset : roll->assets()) {
        std::error_code error;
        const auto written = std::filesystem::last_write_time(asset->path(), error);
        std::filesystem::last_write_time(asset->path(), written + std::chrono::seconds(1), error);
    }
    return lx::AssetsLibrary::read_groups(lx::AssetsGroup::SavedPhotos).front();
}

long thumbnails_decoded(const lx::AssetsGroupRef& roll) {
    long decoded = 0;
    for (const auto& asset : roll->assets())
        decoded += asset->cached_thumbnail() ? 1 : 0;
    return decoded;
}

// Opening the grid of 1,000 photos with no thumbnail decoded yet, until its first screen shows
// every thumbnail: main-thread CPU (the time) and `decoded`, the thumbnails decoded on the way
// (one screen holds 32 tiles).
void BM_PickerGridOpeningCold(benchmark::State& state) {
    lx::ImageSurface surface({375, 603}, 2);
    long decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto roll = redated(thousand_photos());
        state.ResumeTiming();
        auto grid = grid_of(roll);
        lx::ViewRenderer::render_into(*grid->view(), surface);
        while (!screen_shown(*grid)) {
            lx::RunLoop::main().run_until([] { return false; }, 0.001);
            lx::ViewRenderer::render_into(*grid->view(), surface);
        }
        state.PauseTiming();
        lx::ThreadPool::shared().wait_until_idle(10);
        decoded = thumbnails_decoded(roll);
        grid.reset();
        lx::RunLoop::main().drain();
        state.ResumeTiming();
    }
    state.counters["decoded"] = static_cast<double>(decoded);
}
BENCHMARK(BM_PickerGridOpeningCold)->Unit(benchmark::kMillisecond);

// The grid of 1,000 photos scrolled 16 points a frame from top to bottom at scale 2, the
// thumbnails arriving as they do between frames: main-thread CPU of a frame (`frame_ms`, the
// mean) and the worst frame of each run of 60 (`worst_ms`).
void BM_PickerGridScrollFrame(benchmark::State& state) {
    const auto roll = thousand_photos();
    auto grid = grid_of(roll);
    lx::ImageSurface surface({375, 603}, 2);
    auto table = grid->tableView();
    const double end = table->content_size().height - table->bounds().height();
    double y = 0;
    double total_ms = 0;
    double worst_ms = 0;
    long frames = 0;
    for (auto _ : state) {
        const double start = thread_cpu_ms();
        y = y + 16 > end ? 0 : y + 16;
        table->set_content_offset({0, y});
        lx::ViewRenderer::render_into(*grid->view(), surface);
        // What the workers handed back since the last frame, as the run loop runs it.
        lx::RunLoop::main().drain();
        const double spent = thread_cpu_ms() - start;
        total_ms += spent;
        worst_ms = std::max(worst_ms, spent);
        ++frames;
    }
    state.counters["frame_ms"] = total_ms / static_cast<double>(std::max(1L, frames));
    state.counters["worst_ms"] = worst_ms;
}
BENCHMARK(BM_PickerGridScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(lx::bench::iterations(60))
    ->Repetitions(lx::bench::repetitions(5));

}  // namespace
