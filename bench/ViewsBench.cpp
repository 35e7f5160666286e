#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"

namespace {

using namespace lx;

const char* const kNames[] = {"亚瑟",   "妲己",   "后羿", "鲁班七号", "诸葛亮",
                              "孙悟空", "王昭君", "貂蝉", "赵云",     "小乔"};

// A 60 x 60 point picture, as a hero icon.
ImageRef make_icon() {
    ImageSurface surface({60, 60}, 2);
    surface.painter().fill_rect({0, 0, 60, 60}, Color::rgb255(204, 84, 40));
    surface.painter().fill_ellipse({10, 10, 40, 40}, Color::rgb255(0, 67, 124));
    return surface.image();
}

// A phone screen of hero tiles: 20 round clipped icons and 40 labels (epithet and name).
std::shared_ptr<View> make_screen(const ImageRef& icon) {
    auto root = View::make(Rect(0, 0, 375, 667));
    root->set_background_color(Color::white());
    for (int i = 0; i < 20; ++i) {
        const double x = 8 + (i % 4) * 92;
        const double y = 10 + (i / 4) * 130;
        auto image = View::make<ImageView>(Rect(x, y, 80, 80), icon);
        image->set_clips_to_bounds(true);
        image->set_corner_radius(40);
        root->add_subview(image);
        for (int line = 0; line < 2; ++line) {
            auto label = View::make<Label>(Rect(x - 2, y + 85 + line * 17, 84, 15));
            label->set_text(line == 0 ? std::string("王者") + std::to_string(i) : kNames[i % 10]);
            label->set_font(line == 0 ? Font::bold_system(11) : Font::bold_system(12));
            label->set_text_color(Color::rgb255(204, 84, 40));
            label->set_text_alignment(TextAlignment::Center);
            root->add_subview(label);
        }
    }
    return root;
}

// The first frame of a screen: nothing measured or laid out yet.
void BM_ScreenFirstFrame(benchmark::State& state) {
    const ImageRef icon = make_icon();
    for (auto _ : state) {
        state.PauseTiming();
        TextLayout::clear_cache();
        auto screen = make_screen(icon);
        ImageSurface surface({375, 667}, 2);
        state.ResumeTiming();
        ViewRenderer::render_into(*screen, surface);
    }
}
BENCHMARK(BM_ScreenFirstFrame)->Unit(benchmark::kMillisecond);

// Drawing the same screen again, with text measures cached.
void BM_ScreenRedraw(benchmark::State& state) {
    auto screen = make_screen(make_icon());
    ImageSurface surface({375, 667}, 2);
    ViewRenderer::render_into(*screen, surface);
    for (auto _ : state)
        ViewRenderer::render_into(*screen, surface);
}
BENCHMARK(BM_ScreenRedraw)->Unit(benchmark::kMillisecond);

// The same screen with every tile faded (alpha 0.6), as while a list fades in: each tile is
// blended through a layer of its own.
void BM_ScreenRedrawTranslucentTiles(benchmark::State& state) {
    auto screen = make_screen(make_icon());
    for (const auto& view : screen->subviews())
        view->set_alpha(0.6);
    ImageSurface surface({375, 667}, 2);
    ViewRenderer::render_into(*screen, surface);
    for (auto _ : state)
        ViewRenderer::render_into(*screen, surface);
}
BENCHMARK(BM_ScreenRedrawTranslucentTiles)->Unit(benchmark::kMillisecond);

// size_to_fit of each of the screen's 40 labels; items are labels.
void BM_LabelSizeToFit(benchmark::State& state) {
    auto screen = make_screen(make_icon());
    std::vector<std::shared_ptr<Label>> labels;
    for (const auto& view : screen->subviews())
        if (auto label = std::dynamic_pointer_cast<Label>(view))
            labels.push_back(label);
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            TextLayout::clear_cache();
            state.ResumeTiming();
        }
        for (const auto& label : labels)
            label->size_to_fit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labels.size()));
}
BENCHMARK(BM_LabelSizeToFit)->Arg(0)->Arg(1)->ArgNames({"cold"});

}  // namespace
