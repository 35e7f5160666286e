/*
 * Tests AttributedText, which keeps a string with font and colour runs indexed in UTF-16 units.
 * Ranges are {location, length} pairs, and font_at and color_at read a single unit back. Beyond
 * styling, it checks that measuring matches TextLayout, that line metrics and per-range rects
 * agree with one another in a width-bounded TextContainer, and that drawing onto an ImageSurface
 * puts each colour where rects_for_range places its range.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Text.h"
#include "platform/graphics/AttributedText.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/TextLayout.h"

namespace lx {
namespace {

// The three CJK characters take one UTF-16 unit each, so the offsets below count units rather than
// bytes.
const std::string kText = "灵犀宝 hero build and skill combo";

TEST(AttributedText, BoldRangeIsWiderThanPlain) {
    AttributedText plain(kText, Font::system(15), Color::black());
    AttributedText bold = plain;
    // {4, 10} covers units 4 through 13, and the font_at checks probe both edges: units 3 and 14
    // stay regular.
    bold.set_font({4, 10}, Font::bold_system(15));
    EXPECT_GT(bold.measure(0).width, plain.measure(0).width);
    // Unstyled text measures exactly as TextLayout's one-line measure of the same string and font.
    EXPECT_EQ(plain.measure(0), TextLayout::measure_line(kText, Font::system(15)));
    EXPECT_EQ(bold.font_at(3), Font::system(15));
    EXPECT_EQ(bold.font_at(4), Font::bold_system(15));
    EXPECT_EQ(bold.font_at(13), Font::bold_system(15));
    EXPECT_EQ(bold.font_at(14), Font::system(15));
}

TEST(AttributedText, RangesCountUtf16UnitsAndClampToTheText) {
    // "😀" takes two UTF-16 units and four bytes.
    AttributedText text("a😀b", Font::system(15), Color::black());
    EXPECT_EQ(text.length(), 4u);
    // The 'a' is unit 0, the emoji is units 1 and 2, and the 'b' is unit 3, so {3, 1} colours only
    // the 'b'.
    text.set_color({3, 1}, Color::red());
    EXPECT_EQ(text.color_at(2), Color::black());
    EXPECT_EQ(text.color_at(3), Color::red());
    // A length of 1000 runs past the end and is clamped to units 1 through 3.
    text.set_color({1, 1000}, Color::blue());
    EXPECT_EQ(text.color_at(0), Color::black());
    EXPECT_EQ(text.color_at(3), Color::blue());
    text.set_color({99, 1}, Color::green());  // nothing to colour
    // A location plus SIZE_MAX would wrap around, yet the range still reaches the end, as unit 3
    // shows.
    text.set_color({2, SIZE_MAX}, Color::green());
    EXPECT_EQ(text.color_at(3), Color::green());
}

TEST(AttributedText, IllFormedUtf8CountsAsTextCountsIt) {
    // A truncated three-byte sequence, a stray continuation byte and a NUL.
    const std::string raw = std::string(
                                "a\xE7\x81"
                                "b\x80") +
                            '\0' + "c";
    AttributedText text(raw, Font::system(15), Color::black());
    EXPECT_EQ(text.length(), Text::utf16_length(raw));
    // The truncated sequence, the stray byte and the NUL each read as one U+FFFD, giving six units
    // in all.
    EXPECT_EQ(text.text(), "a\uFFFDb\uFFFD\uFFFDc");
    // Counted the same way, this offset is 3: the replacement mark right after the 'b'.
    text.set_color({Text::utf16_length("a\xE7\x81"
                                       "b"),
                    1},
                   Color::red());
    EXPECT_EQ(text.color_at(2), Color::black());
    EXPECT_EQ(text.color_at(3), Color::red());
    EXPECT_GT(text.measure(0).width, 0);
}

TEST(AttributedText, LaterRangesWinWhereTheyOverlap) {
    AttributedText text("0123456789", Font::system(15), Color::black());
    // The calls apply in order, so green at 4 and 5 beats blue, and blue beats the earlier red at
    // 2.
    text.set_color({2, 3}, Color::red());
    text.set_color({0, 10}, Color::blue());
    text.set_color({4, 2}, Color::green());
    EXPECT_EQ(text.color_at(2), Color::blue());
    EXPECT_EQ(text.color_at(4), Color::green());
    EXPECT_EQ(text.color_at(6), Color::blue());
}

TEST(AttributedText, AppendAddsARunWithItsOwnStyle) {
    AttributedText text("名字：", Font::bold_system(12), Color::black());
    text.append("内容", Font::system(12), Color::gray());
    EXPECT_EQ(text.text(), "名字：内容");
    // Each of the five CJK characters is one unit, and the appended run starts at unit 3.
    EXPECT_EQ(text.length(), 5u);
    EXPECT_EQ(text.font_at(2), Font::bold_system(12));
    EXPECT_EQ(text.font_at(3), Font::system(12));
    EXPECT_EQ(text.color_at(4), Color::gray());
}

TEST(AttributedText, LineMetricsCoverTheTextInOrder) {
    AttributedText text("王者荣耀王者荣耀王者荣耀", Font::system(17), Color::black());
    // Each 17-point character is about 17 wide, so four (68) fit in 70, and twelve make three
    // lines.
    TextContainer container{70, 0, 0, LineBreakMode::WordWrap, TextAlignment::Center};
    auto lines = text.line_metrics(container);
    ASSERT_EQ(lines.size(), 3u);
    std::size_t next = 0;
    double top = 0;
    for (const TextLineMetrics& line : lines) {
        // The lines tile the text: each starts where the previous one ended, and their tops stack
        // with no gap.
        EXPECT_EQ(line.range.location, next);
        next = line.range.end();
        EXPECT_DOUBLE_EQ(line.rect.y(), top);
        top = line.rect.max_y();
        EXPECT_GT(line.baseline, line.rect.min_y());
        EXPECT_LT(line.baseline, line.rect.max_y());
        // Centred within the 70-point width.
        EXPECT_NEAR(line.rect.mid_x(), 35, 0.01);
    }
    EXPECT_EQ(next, text.length());
}

TEST(AttributedText, RectsForARangeFollowItsLines) {
    AttributedText text("王者荣耀王者荣耀", Font::system(17), Color::black());
    TextContainer container{70};
    // Characters 3 to 5 run from the end of the first line into the second.
    auto rects = text.rects_for_range({3, 2}, container);
    ASSERT_EQ(rects.size(), 2u);
    auto lines = text.line_metrics(container);
    EXPECT_EQ(rects[0].y(), lines[0].rect.y());
    EXPECT_EQ(rects[1].y(), lines[1].rect.y());
    EXPECT_NEAR(rects[0].max_x(), lines[0].rect.max_x(), 0.01);
    EXPECT_NEAR(rects[1].x(), 0, 0.01);
    EXPECT_NEAR(rects[0].width(), 17, 0.5);
    // A range starting at the text's length yields no rects.
    EXPECT_TRUE(text.rects_for_range({8, 3}, container).empty());
}

TEST(AttributedText, DrawsEachRangeInItsColour) {
    AttributedText text("红红红红蓝蓝蓝蓝", Font::bold_system(20), Color::red());
    text.set_color({4, 4}, Color::blue());
    ImageSurface surface({200, 40}, 1);
    surface.painter().draw_attributed_text(text, {0, 0, 200, 40});
    // At width 200, the four red 20-point characters fit on one line, so one rect's right edge
    // marks where the blue begins.
    auto rects = text.rects_for_range({0, 4}, {200});
    ASSERT_EQ(rects.size(), 1u);
    double split = rects[0].max_x();
    bool red_left = false;
    bool blue_right = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color c = surface.pixel(x, y);
            if (c.a > 0.9 && c.r > 0.9 && c.b < 0.1)
                red_left = red_left || x < split;
            if (c.a > 0.9 && c.b > 0.9 && c.r < 0.1) {
                blue_right = blue_right || x >= split;
                // This allows one pixel of slack at the boundary between the two colours.
                EXPECT_GE(x, split - 1);
            }
        }
    }
    EXPECT_TRUE(red_left);
    EXPECT_TRUE(blue_right);
}

}  // namespace
}  // namespace lx
