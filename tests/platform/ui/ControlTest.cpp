/*
 * Tests the label, image view and button. The label tests cover fitting to text, wrapping,
 * vertical centring and shrinking a one-line text to fit its width. They also check that a layout
 * kept from one render is rebuilt when the text, font, line count or frame changes, by comparing
 * the changed view's pixels with a view built fresh with the new settings. The button tests drive
 * touches through TouchSequence on a root view and record the control events each handler sees;
 * they also check per-state titles, title placement and a handler that removes itself.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

// The first text is shorter than the second and both fit on one line, so only the width grows;
// fitting empty text shrinks the frame to zero both ways.
TEST(LabelTest, SizeToFitGrowsWithTheText) {
    auto label = View::make<Label>(Rect(0, 0, 10, 10));
    label->set_font(Font::system(15));
    label->set_text("灵犀");
    label->size_to_fit();
    const Size short_size = label->frame().size;
    label->set_text("灵犀宝 王者荣耀");
    label->size_to_fit();
    const Size long_size = label->frame().size;
    EXPECT_GT(short_size.width, 0);
    EXPECT_GT(long_size.width, short_size.width);
    EXPECT_DOUBLE_EQ(long_size.height, short_size.height);  // still one line

    label->set_text("");
    label->size_to_fit();
    EXPECT_EQ(label->frame().size, (Size{0, 0}));
}

TEST(LabelTest, WrappingLabelFitsWithinItsWidth) {
    auto label = View::make<Label>(Rect(0, 0, 60, 10));
    // Zero lines lets the text wrap with no limit, so fitting keeps the 60-point width and grows
    // the height instead.
    label->set_number_of_lines(0);
    label->set_text("一二三四五六七八九十一二三四五六七八九十");
    label->size_to_fit();
    EXPECT_LE(label->frame().width(), 60);
    // The label's font is never set, so this compares with two lines of the 17-point system font,
    // less one point of slack.
    EXPECT_GT(label->frame().height(), 2 * Font::system(17).line_height() - 1);
}

TEST(LabelTest, TextIsVerticallyCentred) {
    auto label = View::make<Label>(Rect(0, 0, 200, 100));
    label->set_text("通知");
    const Rect text = label->text_rect();
    // The middle of the text rectangle sits at half of the 100-point height.
    EXPECT_NEAR(text.mid_y(), 50, 0.5);
    EXPECT_EQ(label->visible_text(), "通知");
    // Labels do not take touches by default.
    EXPECT_FALSE(label->is_user_interaction_enabled());
}

using lx::test::same_pixels;

// A label made afresh with the settings, to compare a changed label against.
std::shared_ptr<Label> fresh_label(Rect frame, const std::string& text, Font font, int lines) {
    auto label = View::make<Label>(frame);
    label->set_font(std::move(font));
    label->set_number_of_lines(lines);
    label->set_text(text);
    return label;
}

TEST(LabelTest, KeptLayoutIsDroppedWhenTextFontLinesOrSizeChange) {
    const std::string long_text = "一二三四五六七八九十一二三四五六七八九十";
    auto label = fresh_label(Rect(0, 0, 120, 60), "英雄", Font::system(15), 1);
    ViewRenderer::render(*label);  // lays out and keeps "英雄"

    // Each change below is followed by a render compared with a label built fresh with the same
    // settings; a layout kept from the earlier render would draw differently and fail the
    // comparison.
    label->set_text(long_text);
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*label),
        *ViewRenderer::render(*fresh_label(Rect(0, 0, 120, 60), long_text, Font::system(15), 1))));
    label->set_font(Font::bold_system(12));
    EXPECT_TRUE(same_pixels(*ViewRenderer::render(*label),
                            *ViewRenderer::render(*fresh_label(Rect(0, 0, 120, 60), long_text,
                                                               Font::bold_system(12), 1))));
    label->set_number_of_lines(0);
    EXPECT_TRUE(same_pixels(*ViewRenderer::render(*label),
                            *ViewRenderer::render(*fresh_label(Rect(0, 0, 120, 60), long_text,
                                                               Font::bold_system(12), 0))));
    // A narrower label wraps the text again.
    const Rect before = label->text_rect();
    // Only the frame changes here; the taller text rectangle shows the kept layout was dropped and
    // the text wrapped again at 60 points.
    label->set_frame(Rect(0, 0, 60, 60));
    EXPECT_GT(label->text_rect().height(), before.height());
    EXPECT_TRUE(same_pixels(*ViewRenderer::render(*label),
                            *ViewRenderer::render(*fresh_label(Rect(0, 0, 60, 60), long_text,
                                                               Font::bold_system(12), 0))));
}

// A one-line label that shrinks its text: the text drawn whole in the largest size that fits the
// width, but never below the minimum scale factor, where it is cut as before.
TEST(LabelTest, AShrinkingLabelDrawsItsTextWholeInTheLargestSizeThatFits) {
    const std::string text = "昵称只能包含中文、中英文字母、数字和下划线";
    const Font font = Font::system(13);
    // The text's one-line width at 13 points; the label gets 80 percent of it, rounded down, so
    // the text cannot fit at its own size.
    const double natural = TextLayout::measure_line(text, font).width;
    const double width = std::floor(natural * 0.8);
    auto label = fresh_label(Rect(0, 0, width, 20), text, font, 1);
    label->set_adjusts_font_size_to_fit_width(true);
    label->set_minimum_scale_factor(0.5);

    // drawn_font is the size actually drawn, while font() stays the one that was set, as checked
    // below.
    const double size = label->drawn_font().size();
    EXPECT_LT(size, 13);
    EXPECT_GT(size, 13 * 0.8 - 1);  // shrunk about in proportion, not further
    // At the shrunk size the whole line must fit the label's width.
    EXPECT_LE(TextLayout::measure_line(text, label->drawn_font()).width, width);
    EXPECT_EQ(label->font(), font);
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*label),
        *ViewRenderer::render(*fresh_label(label->frame(), text, font.with_size(size), 1))));

    // Too narrow for the smallest size: that size, with the text cut.
    label->set_frame(Rect(0, 0, std::floor(natural * 0.3), 20));
    // With a minimum factor of 0.5 the smallest size is 13 × 0.5 = 6.5; at 30 percent of the
    // natural width even that does not fit, so that size is used and the text is cut.
    EXPECT_DOUBLE_EQ(label->drawn_font().size(), 6.5);
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*label),
        *ViewRenderer::render(*fresh_label(label->frame(), text, font.with_size(6.5), 1))));
    // Wide enough again: the font's own size.
    label->set_frame(Rect(0, 0, natural + 10, 20));
    EXPECT_EQ(label->drawn_font(), font);
}

TEST(LabelTest, OnlyAOneLineLabelWithAMinimumScaleShrinks) {
    const std::string text = "昵称只能包含中文、中英文字母、数字和下划线";
    const Font font = Font::system(13);
    const double width = std::floor(TextLayout::measure_line(text, font).width * 0.8);
    struct Case {
        bool adjusts;
        double factor;
        int lines;
        double expected_factor;  // what the setter kept
    };
    // In every case the drawn font stays the label's own. Either shrinking is off, or the factor
    // is not above zero after the setter, or the label allows more than one line (2, or 0 for no
    // limit). The setter stores a negative or NaN factor as 0.
    const Case cases[] = {
        {false, 0.5, 1, 0.5}, {true, 0, 1, 0},  // the factor's default: nothing to shrink to
        {true, -1, 1, 0},     {true, std::nan(""), 1, 0},
        {true, 0.5, 2, 0.5},  {true, 0.5, 0, 0.5},
    };
    for (const auto& c : cases) {
        auto label = fresh_label(Rect(0, 0, width, 40), text, font, c.lines);
        label->set_adjusts_font_size_to_fit_width(c.adjusts);
        label->set_minimum_scale_factor(c.factor);
        // The factor is streamed on failure to name the failing case.
        EXPECT_EQ(label->minimum_scale_factor(), c.expected_factor) << c.factor;
        EXPECT_EQ(label->drawn_font(), font) << c.adjusts << " " << c.factor << " " << c.lines;
    }
    auto label = fresh_label(Rect(0, 0, width, 40), text, font, 1);
    // A factor above 1 is kept as 1.
    label->set_minimum_scale_factor(2);
    EXPECT_EQ(label->minimum_scale_factor(), 1);
}

TEST(LabelTest, FittingSettingsRedrawTheLabel) {
    auto window = View::make<Window>(Rect(0, 0, 200, 100));
    auto label = fresh_label(Rect(10, 10, 100, 20), "昵称只能包含中文、中英文字母、数字和下划线",
                             Font::system(13), 1);
    window->add_subview(label);
    window->layout_if_needed();
    ViewRenderer::render(*window);
    const double before = label->drawn_font().size();
    // Clears the redraw state after a first render, so the dirty rectangle checked below holds
    // only what the fitting setters mark.
    window->clear_needs_redraw();
    label->set_adjusts_font_size_to_fit_width(true);
    // Turning shrinking on marks the whole label dirty. With the factor still at its default 0,
    // the drawn font does not change yet.
    EXPECT_EQ(window->dirty_rect().intersection(label->frame()), label->frame());
    label->set_minimum_scale_factor(0.5);
    // Setting the factor both marks the label and, at 100 points wide, shrinks the drawn font.
    EXPECT_EQ(window->dirty_rect().intersection(label->frame()), label->frame());
    EXPECT_LT(label->drawn_font().size(), before);
    window->clear_needs_redraw();
    label->set_minimum_scale_factor(0.5);  // unchanged: nothing to draw again
    EXPECT_FALSE(window->needs_redraw());
}

TEST(ImageViewTest, ContentModesFitTheImage) {
    const Size image{100, 50};
    const Rect b(0, 0, 50, 50);
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::ScaleToFill), b);
    // Aspect fit scales by the smaller ratio, min(50/100, 50/50) = 0.5, giving 50 by 25, centred
    // (50 − 25) / 2 = 12.5 down.
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::ScaleAspectFit), Rect(0, 12.5, 50, 25));
    // Aspect fill scales by the larger ratio, 1, so the 100-point width overhangs the 50-point
    // bounds by 25 on each side.
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::ScaleAspectFill), Rect(-25, 0, 100, 50));
    // Centre keeps the natural size and centres it, which matches fill here only because fill's
    // scale is 1.
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::Center), Rect(-25, 0, 100, 50));
    // Top left keeps the natural size at the origin.
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::TopLeft), Rect(0, 0, 100, 50));
    EXPECT_FALSE(View::make<ImageView>()->is_user_interaction_enabled());
}

struct ButtonFixture : ::testing::Test {
    // root is declared before touches, and members initialise in declaration order, so root exists
    // when touches is built from it.
    ButtonFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        button = View::make<Button>(Rect(100, 100, 80, 40));
        root->add_subview(button);
        // Each handler appends a name, so events lists the control events in the order they fire.
        button->add_action(ControlEventTouchDown, [this](Control&) { events.push_back("down"); });
        button->add_action(ControlEventTouchUpInside,
                           [this](Control&) { events.push_back("up-inside"); });
        button->add_action(ControlEventTouchUpOutside,
                           [this](Control&) { events.push_back("up-outside"); });
        button->add_action(ControlEventTouchDragExit,
                           [this](Control&) { events.push_back("exit"); });
        button->add_action(ControlEventTouchDragEnter,
                           [this](Control&) { events.push_back("enter"); });
    }

    std::shared_ptr<View> root;
    std::shared_ptr<Button> button;
    test::TouchSequence touches;
    std::vector<std::string> events;
};

TEST_F(ButtonFixture, TapInsideFiresTouchUpInside) {
    // (140, 120) lies inside the button, which spans 100 to 180 across and 100 to 140 down.
    touches.down({140, 120});
    EXPECT_TRUE(button->is_highlighted());
    touches.up({140, 120});
    EXPECT_FALSE(button->is_highlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

TEST_F(ButtonFixture, DraggingOutAndLiftingFiresTouchUpOutside) {
    touches.down({140, 120});
    touches.move({140, 300});  // well past the 70-point margin
    // Leaving the button drops the highlight and fires exit before the lift fires up-outside.
    EXPECT_FALSE(button->is_highlighted());
    touches.up({140, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "up-outside"}));
}

TEST_F(ButtonFixture, ComingBackInsideStillCounts) {
    touches.down({140, 120});
    touches.move({140, 300});
    touches.move({150, 125});
    // Returning inside restores the highlight and fires enter, so the lift still counts as inside.
    EXPECT_TRUE(button->is_highlighted());
    touches.up({150, 125});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "enter", "up-inside"}));
}

TEST_F(ButtonFixture, DisabledButtonPassesTouchesToItsSuperview) {
    struct Recorder : View {
        using View::View;
        void touches_ended(const Touch&) override { ++ended; }
        int ended = 0;
    };
    auto holder = View::make<Recorder>(Rect(0, 0, 320, 480));
    root->add_subview(holder);
    // Moves the button under holder, which covers the whole root.
    holder->add_subview(button);
    button->set_enabled(false);
    touches.tap({140, 120});
    EXPECT_TRUE(events.empty());
    // The disabled button fires no events, and the touch ends in holder instead.
    EXPECT_EQ(holder->ended, 1);
}

TEST_F(ButtonFixture, ButtonWinsOverAnAncestorsSingleTap) {
    int taps = 0;
    root->add_gesture_recognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    touches.tap({140, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    // The tap on the button fires its actions and not the root's recogniser.
    EXPECT_EQ(taps, 0);
    touches.tap({10, 10});
    // A tap outside the button does reach the recogniser.
    EXPECT_EQ(taps, 1);
}

TEST(ButtonTest, StateValuesFallBackToNormal) {
    auto button = View::make<Button>(Rect(0, 0, 100, 40));
    button->set_title("收藏");
    button->set_title("已收藏", ControlStateSelected);
    button->set_title_color(Color::red(), ControlStateHighlighted);
    EXPECT_EQ(button->visible_text(), "收藏");
    // No colour is set for the normal state, so the title is white; only the highlighted colour is
    // set.
    EXPECT_EQ(button->current_title_color(), Color::white());
    button->set_highlighted(true);
    EXPECT_EQ(button->current_title(), "收藏");
    // The highlighted state has no title of its own, so the normal title shows, but its red colour
    // is used.
    EXPECT_EQ(button->current_title_color(), Color::red());
    button->set_highlighted(false);
    button->set_selected(true);
    EXPECT_EQ(button->visible_text(), "已收藏");
    // Selected and highlighted together is a state of its own: it falls back to normal.
    button->set_highlighted(true);
    EXPECT_EQ(button->current_title(), "收藏");
}

TEST(ButtonTest, ContentAlignmentAndInsetsPlaceTheTitle) {
    auto button = View::make<Button>(Rect(0, 0, 200, 44));
    button->set_title("返回");
    const Rect centred = button->title_rect();
    EXPECT_NEAR(centred.mid_x(), 100, 0.5);
    // A centred title sits in the middle of the 200 by 44 button.
    EXPECT_NEAR(centred.mid_y(), 22, 0.5);

    button->set_content_horizontal_alignment(ContentHorizontalAlignment::Left);
    EXPECT_EQ(button->title_rect().x(), 0);
    // Insets are ordered top, left, bottom, right, so this is a 10-point left inset.
    button->set_content_edge_insets({0, 10, 0, 0});
    EXPECT_EQ(button->title_rect().x(), 10);
    button->set_title_edge_insets({0, 5, 0, 0});
    // When left aligned, content and title insets add up: 10 + 5 = 15.
    EXPECT_EQ(button->title_rect().x(), 15);

    // Centred: a title inset moves the title by half the difference of opposite insets.
    button->set_content_horizontal_alignment(ContentHorizontalAlignment::Center);
    button->set_content_edge_insets({});
    button->set_title_edge_insets({0, -20, 0, 20});
    // (left − right) / 2 = (−20 − 20) / 2 = −20, which moves the centre from 100 to 80.
    EXPECT_NEAR(button->title_rect().mid_x(), 80, 0.5);
}

TEST(ButtonTest, KeptTitleLayoutFollowsTitleFontStateAndSize) {
    // Builds a button with the given frame, title and font, in black, for the changed button to be
    // compared against.
    auto fresh = [](Rect frame, const std::string& title, Font font) {
        auto button = View::make<Button>(frame);
        button->set_title(title);
        button->set_title_font(std::move(font));
        button->set_title_color(Color::black());
        return button;
    };
    auto button = fresh(Rect(0, 0, 120, 40), "收藏", Font::system(15));
    // The selected title is used only once the button is selected below; until then only the
    // normal title changes.
    button->set_title("已收藏", ControlStateSelected);
    ViewRenderer::render(*button);  // lays out and keeps "收藏"

    // Each change is followed by a pixel comparison with a freshly built button, so the title
    // layout kept from the first render must be rebuilt.
    button->set_title("取消收藏");
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*button),
        *ViewRenderer::render(*fresh(Rect(0, 0, 120, 40), "取消收藏", Font::system(15)))));
    button->set_title_font(Font::bold_system(12));
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*button),
        *ViewRenderer::render(*fresh(Rect(0, 0, 120, 40), "取消收藏", Font::bold_system(12)))));
    button->set_selected(true);
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*button),
        *ViewRenderer::render(*fresh(Rect(0, 0, 120, 40), "已收藏", Font::bold_system(12)))));
    // Too narrow for the whole title: cut in the middle for the new width.
    button->set_selected(false);
    button->set_frame(Rect(0, 0, 40, 40));
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*button),
        *ViewRenderer::render(*fresh(Rect(0, 0, 40, 40), "取消收藏", Font::bold_system(12)))));
}

TEST(ButtonTest, HandlersCanRemoveThemselves) {
    auto button = View::make<Button>(Rect(0, 0, 10, 10));
    int calls = 0;
    button->add_action(ControlEventTouchUpInside, [&](Control& sender) {
        ++calls;
        // Removing the actions from inside the running handler must not disturb the send in
        // progress; the second send then finds nothing to call.
        sender.remove_actions(ControlEventTouchUpInside);
    });
    button->send_actions(ControlEventTouchUpInside);
    button->send_actions(ControlEventTouchUpInside);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lx
