#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchHome.h"
#include "community/editors/KXAssetsCollectionController.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/ui/TableView.h"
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

}  // namespace
