#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextLayout.h"

namespace {

using namespace lx;

const char* const kLabels[] = {"亚瑟",     "妲己", "后羿", "鲁班七号", "诸葛亮", "孙悟空",
                               "王昭君",   "貂蝉", "赵云", "小乔",     "周免",   "收藏",
                               "团队增益", "先手", "突进", "回复"};

// A label measured for the first time: a new text each round, so the cache never answers.
void BM_MeasureLabelColdCache(benchmark::State& state) {
    Font font = Font::system(12);
    std::size_t round = 0;
    for (auto _ : state) {
        std::string text = std::string(kLabels[round % 16]) + std::to_string(round);
        ++round;
        benchmark::DoNotOptimize(TextLayout::measure(text, font, 80, 2));
    }
}
BENCHMARK(BM_MeasureLabelColdCache);

// The same labels measured again, as a table does on every scroll.
void BM_MeasureLabelWarmCache(benchmark::State& state) {
    Font font = Font::system(12);
    for (const char* label : kLabels)
        TextLayout::measure(label, font, 80, 2);
    std::size_t round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::measure(kLabels[round++ % 16], font, 80, 2));
}
BENCHMARK(BM_MeasureLabelWarmCache);

// A post of a few lines measured for the first time, as a feed measures each new cell.
void BM_MeasureParagraphColdCache(benchmark::State& state) {
    Font font = Font::system(15);
    const std::string post =
        "今天用亚瑟打了一把排位，出装是暗影战斧、抵抗之靴、红莲斗篷，前期压制对面很舒服。"
        "中期团战注意跟紧队友，开大控住对面射手就赢了一半。大家有什么更好的出装推荐吗？";
    std::size_t round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::measure(post + std::to_string(round++), font, 345));
}
BENCHMARK(BM_MeasureParagraphColdCache);

ImageRef icon_image() {
    ImageSurface surface({60, 60}, 2);
    surface.painter().fill_rect({0, 0, 60, 60}, Color::rgb255(204, 84, 40));
    surface.painter().fill_ellipse({10, 10, 40, 40}, Color::rgb255(0, 67, 124));
    return surface.image();
}

// A phone screen of hero tiles: 20 round icons and 40 short Chinese labels, at scale 2.
void BM_DrawHeroScreen(benchmark::State& state) {
    ImageRef icon = icon_image();
    Font name_font = Font::bold_system(12);
    Font title_font = Font::bold_system(11);
    ImageSurface surface({375, 667}, 2);
    for (auto _ : state) {
        Painter& p = surface.painter();
        p.fill_rect({0, 0, 375, 667}, Color::white());
        for (int i = 0; i < 20; ++i) {
            double s = 83.75;
            double x = 5 + (i % 4) * (s + 10);
            double y = (i / 4) * (s + 70.0);
            p.save();
            p.clip_rounded_rect({x, y + 10, s, s}, s / 2);
            p.draw_image(*icon, {x, y + 10, s, s});
            p.restore();
            p.draw_text(kLabels[i % 16], {x - 2.5, y + s + 27, s + 5, 15}, title_font,
                        Color::rgb255(204, 84, 40), TextAlignment::Center,
                        LineBreakMode::TruncateTail, 1);
            p.draw_text(kLabels[(i + 5) % 16], {x - 2.5, y + s + 42, s + 5, 15}, name_font,
                        Color::rgb255(204, 84, 40), TextAlignment::Center,
                        LineBreakMode::TruncateTail, 1);
        }
        cairo_surface_flush(surface.surface());
    }
}
BENCHMARK(BM_DrawHeroScreen)->Unit(benchmark::kMillisecond);

}  // namespace
