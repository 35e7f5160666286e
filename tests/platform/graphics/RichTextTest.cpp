/*
 * Tests that RichText counts ranges in UTF-16 units and keeps styles in place through edits, and
 * that TextFrame turns that text into lines and glyph runs within a size. Ranges are written as
 * {start, length}. Each test builds a RichText, styles parts of it, then lays it out in a
 * TextFrame and checks the lines, runs, sizes or drawn pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/RichText.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLayout.h"

namespace lx {
namespace {

// An empty run object; tests only compare the shared pointer to check which run carries it.
struct Tag : TextRunObject {};

// The largest float, held as a double, serves as a width or height with no limit.
constexpr double kUnlimited = std::numeric_limits<float>::max();

// The emoji is two UTF-16 units, so "a😀b" has length 4, and {1, 2} covers the emoji. A length past
// the end is cut at the text's end, so {3, max} colours only "b". Span 1 runs from UTF-8 byte 1 to
// byte 5 because the emoji takes four bytes.
TEST(RichTextTest, RangesCountUtf16UnitsAndClampToTheText) {
    RichText text("a😀b", Font::system(15), Color::black());
    EXPECT_EQ(text.length(), 4u);
    auto tag = std::make_shared<Tag>();
    text.set_run_object({1, 2}, tag);
    text.set_color({3, std::numeric_limits<std::size_t>::max()}, Color::red());
    EXPECT_EQ(text.run_object_at(0), nullptr);
    EXPECT_EQ(text.run_object_at(2), tag);
    EXPECT_EQ(text.color_at(3), Color::red());
    EXPECT_EQ(text.substring({1, 2}), "😀");
    ASSERT_EQ(text.spans().size(), 3u);
    EXPECT_EQ(text.spans()[1].start_byte, 1u);
    EXPECT_EQ(text.spans()[1].end_byte, 5u);
}

// {1, 7} covers "[smile]". The space that replaces it takes that range's red, and "y" moves from 8
// to 2 but stays bold.
TEST(RichTextTest, ReplaceTakesTheStyleOfTheRangeAndShiftsTheRest) {
    RichText text("x[smile]y", Font::system(15), Color::black());
    text.set_color({1, 7}, Color::red());
    text.set_font({8, 1}, Font::bold_system(15));
    text.replace({1, 7}, " ");
    EXPECT_EQ(text.text(), "x y");
    EXPECT_EQ(text.color_at(1), Color::red());
    EXPECT_EQ(text.font_at(2), Font::bold_system(15));
}

// The text is cut down to its bounded form, yet its length still counts the whole original
// character, so ranges set on the original still land on the same letters.
TEST(RichTextTest, AnOutsizedCharacterIsLaidOutWithItsFirst31CodePoints) {
    // One character of 100 KB: "Z" and 50,000 combining accents, between two letters.
    std::string outsized = "aZ";
    for (int i = 0; i < 50'000; ++i)
        outsized += "\u0301";
    outsized += "b";
    RichText text(outsized, Font::system(15), Color::black());
    EXPECT_EQ(text.text(), Text::bounded_composed(outsized));
    EXPECT_FALSE(Text::has_outsized_composed(text.text()));
    EXPECT_EQ(text.length(), Text::utf16_length(outsized));  // ranges keep their places
    TextFrame frame(text, {200, kUnlimited});
    ASSERT_EQ(frame.lines().size(), 1u);
    EXPECT_EQ(frame.lines()[0].range, (TextRange{0, text.length()}));
}

// With no limits the frame's width, rounded up, equals the plain one-line measure, and the first
// baseline sits one ascent below the top.
TEST(TextFrameTest, OneLineMatchesThePlatformMeasure) {
    RichText text("王者荣耀 hero", Font::system(15), Color::black());
    TextFrame frame(text, {kUnlimited, kUnlimited});
    ASSERT_EQ(frame.lines().size(), 1u);
    Size plain = TextLayout::measure_line(text.text(), Font::system(15));
    EXPECT_EQ(std::ceil(frame.suggested_size().width), plain.width);
    const TextFrameLine& line = frame.lines()[0];
    EXPECT_NEAR(line.origin.y, line.ascent, 0.01);
    EXPECT_EQ(line.range, (TextRange{0, text.length()}));
}

// Line spacing adds exactly 4 between baselines. A height of one line's ascent plus descent plus 1
// leaves no room for a second line.
TEST(TextFrameTest, WrapsWithLineSpacingAndDropsLinesBelowTheHeight) {
    RichText text("一二三四五六七八九十一二三四五六七八九十", Font::system(15), Color::black());
    TextFrame tight(text, {100, kUnlimited});
    text.set_line_spacing(4);
    TextFrame spaced(text, {100, kUnlimited});
    ASSERT_GE(tight.lines().size(), 3u);
    EXPECT_EQ(spaced.lines().size(), tight.lines().size());
    EXPECT_NEAR(spaced.lines()[1].origin.y - spaced.lines()[0].origin.y,
                tight.lines()[1].origin.y - tight.lines()[0].origin.y + 4, 0.01);
    EXPECT_LE(spaced.suggested_size().width, 100);
    TextFrame cut(text, {100, tight.lines()[0].ascent + tight.lines()[0].descent + 1});
    EXPECT_EQ(cut.lines().size(), 1u);
}

TEST(TextFrameTest, GlyphRunsCarryTheirObjectsAndTile) {
    RichText text("see www.abc.com now", Font::system(15), Color::black());
    auto tag = std::make_shared<Tag>();
    text.set_run_object({4, 11}, tag);
    text.set_color({4, 11}, Color::blue());
    TextFrame frame(text, {kUnlimited, kUnlimited});
    ASSERT_EQ(frame.lines().size(), 1u);
    const auto& runs = frame.lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].range, (TextRange{4, 11}));
    EXPECT_EQ(runs[1].object, tag);
    EXPECT_EQ(runs[0].object, nullptr);
    EXPECT_NEAR(runs[1].offset, runs[0].width, 0.01);
    EXPECT_NEAR(runs[0].width + runs[1].width + runs[2].width, frame.lines()[0].width, 0.01);
    EXPECT_GT(runs[1].ascent, 0);
    EXPECT_GT(runs[1].descent, 0);
}

// The box's third value, 13, becomes the width of the run that replaces the space. The clear
// colour keeps the space itself from drawing.
TEST(TextFrameTest, InlineBoxTakesItsWidthAndDrawsNoGlyph) {
    RichText text("a b", Font::system(15), Color::black());
    text.set_inline_box({1, 1}, {10, 3, 13});
    text.set_color({1, 1}, Color::clear());
    TextFrame frame(text, {kUnlimited, kUnlimited});
    ASSERT_EQ(frame.lines()[0].runs.size(), 3u);
    EXPECT_NEAR(frame.lines()[0].runs[1].width, 13, 0.01);

    ImageSurface surface({60, 30}, 1);
    frame.draw(surface.painter(), {0, 0});
    const TextGlyphRun& box = frame.lines()[0].runs[1];
    // Counts the pixels in columns from..to whose alpha is over 0.3. The box's interior is checked
    // one pixel in from each edge, so anti-aliased neighbours are not counted.
    auto inked = [&](double from, double to) {
        int count = 0;
        for (int x = int(from); x < int(to); ++x)
            for (int y = 0; y < 30; ++y)
                count += surface.pixel(x, y).a > 0.3;
        return count;
    };
    EXPECT_GT(inked(0, box.offset), 0);
    EXPECT_EQ(inked(box.offset + 1, box.offset + box.width - 1), 0);
}

// An empty RichText gives no lines and a zero suggested size.
TEST(TextFrameTest, EmptyTextHasNoLines) {
    TextFrame frame(RichText(), {100, 100});
    EXPECT_TRUE(frame.lines().empty());
    EXPECT_EQ(frame.suggested_size(), (Size{0, 0}));
}

}  // namespace
}  // namespace lx
