/*
 * Tests StyledTextLabel, a label whose font and colour can be overridden on character ranges. The
 * first two tests read the merged styling back through styled_text(), checking that range styles
 * sit over the label-wide values, outlast later set_text and set_text_color calls, are cut to a
 * shorter text, and are dropped by clear_range_styles. The later tests render the label into an
 * ImageSurface with ViewRenderer and sample pixels. They check that measurement and range colours
 * reach the drawn frame, and that a change made after a frame shows in the next one.
 */
#include "platform/widgets/StyledTextLabel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"

namespace lx {
namespace {

// Two distinct colours, so each color_at check can tell the range colour from the label colour.
const Color kGrey = Color::rgb255(80, 80, 80);
const Color kBlue = Color::rgb255(0, 67, 124);

TEST(StyledTextLabelTest, RangeStylesLieOverTheLabelsFontAndColour) {
    StyledTextLabel label(Rect(0, 0, 300, 14));
    label.set_font(Font::bold_system(14));
    label.set_text_color(kGrey);
    label.set_text("冷却:12秒");
    // Ranges are {start, length} in characters, not UTF-8 bytes: {0, 3} covers the two ideographs
    // and the colon, so index 2 is blue and index 3 falls back to the label's grey.
    label.set_color_for_range({0, 3}, kBlue);
    // {3, 2} covers the two digits at indices 3 and 4; index 5, the last character, keeps the bold
    // label font.
    label.set_font_for_range({3, 2}, Font::system(10));

    const AttributedText& styled = label.styled_text();
    EXPECT_EQ(styled.color_at(0), kBlue);
    EXPECT_EQ(styled.color_at(2), kBlue);
    EXPECT_EQ(styled.color_at(3), kGrey);
    EXPECT_EQ(styled.font_at(0), Font::bold_system(14));
    EXPECT_EQ(styled.font_at(4), Font::system(10));
    EXPECT_EQ(styled.font_at(5), Font::bold_system(14));
    EXPECT_EQ(label.visible_text(), "冷却:12秒");
}

TEST(StyledTextLabelTest, StylesSurviveANewTextAndColourAndAreCutToAShorterText) {
    StyledTextLabel label(Rect(0, 0, 300, 14));
    label.set_text("消耗:60法力");
    label.set_color_for_range({0, 3}, kBlue);
    // The label colour changes after the range was set, and the range colour must still win over
    // it.
    label.set_text_color(kGrey);
    // Shortening to two characters clips the range to the text without losing it, as the longer
    // text below shows.
    label.set_text("消耗");
    EXPECT_EQ(label.styled_text().color_at(0), kBlue);
    EXPECT_EQ(label.styled_text().color_at(1), kBlue);
    EXPECT_EQ(label.styled_text().length(), 2u);

    // The range kept its full length of 3: with four characters again, index 2 is blue and index 3
    // takes the label's grey.
    label.set_text("消耗:无");
    EXPECT_EQ(label.styled_text().color_at(2), kBlue);
    EXPECT_EQ(label.styled_text().color_at(3), kGrey);

    // Drops every range, so only the label-wide grey is left.
    label.clear_range_styles();
    EXPECT_EQ(label.styled_text().color_at(0), kGrey);
}

TEST(StyledTextLabelTest, MeasuresLikeALabelAndDrawsEachRangeInItsColour) {
    auto label = std::make_shared<StyledTextLabel>(Rect(0, 0, 200, 40));
    label->set_background_color(Color::white());
    label->set_font(Font::bold_system(30));
    // Each square is solid ink at 30 points, so a sample from its middle reads the glyph's colour
    // rather than the white background.
    label->set_text("■■");
    label->set_color_for_range({0, 1}, Color::red());
    // Set after the range, so blue reaches only the second square.
    label->set_text_color(Color::blue());

    // A height of 0 asks for the natural one-line size: two 30-point squares are wider than 30,
    // and one line is the font's line height rounded up.
    const Size one_line = label->size_that_fits({200, 0});
    EXPECT_GT(one_line.width, 30);
    EXPECT_EQ(one_line.height, std::ceil(Font::bold_system(30).line_height()));
    // A default-constructed label with no text measures as empty even when given room.
    EXPECT_TRUE(StyledTextLabel().size_that_fits({100, 100}).is_empty());

    ImageSurface surface({200, 40}, 1);
    ViewRenderer::render_into(*label, surface);
    const Rect text = label->text_rect();
    // Half the fitted width is taken as one square, so the samples fall at glyph/2 and 1.5 × glyph
    // from the surface's left edge; a fitted width of 60 samples at 15 and 45.
    const double glyph = one_line.width / 2;
    const double middle_y = text.y() + text.height() / 2;
    const Color first = surface.color_at({glyph / 2, middle_y});
    const Color second = surface.color_at({glyph * 1.5, middle_y});
    // Red over white: a high red and a low blue in the first square, the reverse in the second.
    EXPECT_GT(first.r, 0.8);
    EXPECT_LT(first.b, 0.2);
    EXPECT_GT(second.b, 0.8);
    EXPECT_LT(second.r, 0.2);
}

// The rightmost column (in points) of the row through the label's middle where the colour's
// own channel shows: red, green or blue over white.
double ink_end(const ImageSurface& surface, double y, double Color::*channel) {
    // Scans from the right, so the first match is the rightmost inked column; it returns that
    // column's right edge in points, e.g. pixel 59 at scale 1 gives 60.
    for (int x = surface.pixel_width() - 1; x >= 0; --x) {
        const Color c = surface.pixel(x, int(y * surface.scale()));
        // The channel must be strong while the sum stays under 1.5, which excludes white (a sum of
        // 3) and keeps saturated red, green or blue (a sum near 1).
        if (c.*channel > 0.5 && (c.r + c.g + c.b) < 1.5)
            return (x + 1) / surface.scale();
    }
    // 0 means no pixel of that colour in the row.
    return 0;
}

// The label keeps its layout between frames: every change that moves or recolours the text
// draws the new text.
TEST(StyledTextLabelTest, DrawsWhatItWasLastToldAfterAnyChange) {
    auto label = std::make_shared<StyledTextLabel>(Rect(0, 0, 300, 40));
    label->set_background_color(Color::white());
    label->set_font(Font::bold_system(30));
    label->set_text_color(Color::blue());
    label->set_text("■");
    ImageSurface surface({300, 40}, 1);
    // Each call renders a fresh frame into the same surface and reports how far blue ink reaches
    // at y = 20, the label's middle.
    auto draw = [&] {
        ViewRenderer::render_into(*label, surface);
        return ink_end(surface, 20, &Color::b);
    };
    const double one = draw();
    // Every later comparison is relative to this width, so the test stops if one square draws no
    // blue.
    ASSERT_GT(one, 10);

    label->set_text("■■");
    const double two = draw();
    // Two squares must reach at least 1.5 times as far as one.
    EXPECT_GT(two, one * 1.5);

    label->set_font(Font::bold_system(15));
    // Halving the point size must pull the ink's right edge below three quarters of the two-square
    // width, so the kept layout follows a font change.
    EXPECT_LT(draw(), two * 0.75);

    label->set_font(Font::bold_system(30));
    label->set_frame(Rect(0, 0, one + 4, 40));  // room for one square: the other is cut off
    EXPECT_LE(draw(), one + 4);
    label->set_frame(Rect(0, 0, 300, 40));
    // Widening back must reach the very column of the first two-square frame.
    EXPECT_EQ(draw(), two);

    label->set_text_color(Color::green());
    // With the label green no blue remains in the row, and the green ink ends where the blue did.
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(ink_end(surface, 20, &Color::g), two);
    label->set_color_for_range({1, 1}, Color::blue());
    // A blue range on the second square brings blue back out to the same right edge.
    EXPECT_EQ(draw(), two);
}

// The layout is kept between frames: every change of style, text or size after a frame must
// show in the next one.
TEST(StyledTextLabelTest, ARestyleOrResizeAfterAFrameShowsInTheNextFrame) {
    auto label = std::make_shared<StyledTextLabel>(Rect(0, 0, 100, 40));
    label->set_background_color(Color::white());
    label->set_font(Font::bold_system(30));
    label->set_text("■");
    label->set_text_color(Color::blue());
    // Right alignment ties the glyph's place to the frame width, so a resize moves the text.
    label->set_text_alignment(TextAlignment::Right);
    // The surface is 200 wide though the label starts at 100, leaving room for the frame change
    // below.
    ImageSurface surface({200, 40}, 1);
    // Samples the middle of the rightmost glyph: text_rect's right edge minus half the one-glyph
    // fitted width, at the rect's vertical middle.
    auto glyph_colour = [&] {
        ViewRenderer::render_into(*label, surface);
        const Rect text = label->text_rect();
        const Size glyph = label->size_that_fits({200, 0});
        return surface.color_at({text.max_x() - glyph.width / 2, text.mid_y()});
    };
    EXPECT_GT(glyph_colour().b, 0.8);

    label->set_color_for_range({0, 1}, Color::red());
    // A range colour set after a frame must replace the blue in the next one.
    EXPECT_GT(glyph_colour().r, 0.8);

    label->set_frame(Rect(0, 0, 200, 40));
    EXPECT_GT(glyph_colour().r, 0.8);
    // x = 90 lies under the glyph's place in the 100-wide frame; a high green channel there means
    // white background, not a red glyph left from the earlier frame.
    const Color old_place = surface.color_at({90, label->text_rect().mid_y()});
    EXPECT_GT(old_place.g, 0.8) << "the text still drawn where the narrower label ended";

    label->set_font_for_range({0, 1}, Font::bold_system(10));
    // A 10-point range font must shrink the text rect below 20 points, so range fonts feed the
    // layout and not only the drawing.
    EXPECT_LT(label->text_rect().height(), 20);
}

}  // namespace
}  // namespace lx
