#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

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
    label->set_number_of_lines(0);
    label->set_text("一二三四五六七八九十一二三四五六七八九十");
    label->size_to_fit();
    EXPECT_LE(label->frame().width(), 60);
    EXPECT_GT(label->frame().height(), 2 * Font::system(17).line_height() - 1);
}

TEST(LabelTest, TextIsVerticallyCentred) {
    auto label = View::make<Label>(Rect(0, 0, 200, 100));
    label->set_text("通知");
    const Rect text = label->text_rect();
    EXPECT_NEAR(text.mid_y(), 50, 0.5);
    EXPECT_EQ(label->visible_text(), "通知");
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
    label->set_frame(Rect(0, 0, 60, 60));
    EXPECT_GT(label->text_rect().height(), before.height());
    EXPECT_TRUE(same_pixels(*ViewRenderer::render(*label),
                            *ViewRenderer::render(*fresh_label(Rect(0, 0, 60, 60), long_text,
                                                               Font::bold_system(12), 0))));
}

TEST(ImageViewTest, ContentModesFitTheImage) {
    const Size image{100, 50};
    const Rect b(0, 0, 50, 50);
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::ScaleToFill), b);
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::ScaleAspectFit), Rect(0, 12.5, 50, 25));
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::ScaleAspectFill), Rect(-25, 0, 100, 50));
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::Center), Rect(-25, 0, 100, 50));
    EXPECT_EQ(ImageView::fit(image, b, ContentMode::TopLeft), Rect(0, 0, 100, 50));
    EXPECT_FALSE(View::make<ImageView>()->is_user_interaction_enabled());
}

struct ButtonFixture : ::testing::Test {
    ButtonFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        button = View::make<Button>(Rect(100, 100, 80, 40));
        root->add_subview(button);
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
    touches.down({140, 120});
    EXPECT_TRUE(button->is_highlighted());
    touches.up({140, 120});
    EXPECT_FALSE(button->is_highlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

TEST_F(ButtonFixture, DraggingOutAndLiftingFiresTouchUpOutside) {
    touches.down({140, 120});
    touches.move({140, 300});  // well past the 70-point margin
    EXPECT_FALSE(button->is_highlighted());
    touches.up({140, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "up-outside"}));
}

TEST_F(ButtonFixture, ComingBackInsideStillCounts) {
    touches.down({140, 120});
    touches.move({140, 300});
    touches.move({150, 125});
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
    holder->add_subview(button);
    button->set_enabled(false);
    touches.tap({140, 120});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(holder->ended, 1);
}

TEST_F(ButtonFixture, ButtonWinsOverAnAncestorsSingleTap) {
    int taps = 0;
    root->add_gesture_recognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    touches.tap({140, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_EQ(taps, 0);
    touches.tap({10, 10});
    EXPECT_EQ(taps, 1);
}

TEST(ButtonTest, StateValuesFallBackToNormal) {
    auto button = View::make<Button>(Rect(0, 0, 100, 40));
    button->set_title("收藏");
    button->set_title("已收藏", ControlStateSelected);
    button->set_title_color(Color::red(), ControlStateHighlighted);
    EXPECT_EQ(button->visible_text(), "收藏");
    EXPECT_EQ(button->current_title_color(), Color::white());
    button->set_highlighted(true);
    EXPECT_EQ(button->current_title(), "收藏");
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
    EXPECT_NEAR(centred.mid_y(), 22, 0.5);

    button->set_content_horizontal_alignment(ContentHorizontalAlignment::Left);
    EXPECT_EQ(button->title_rect().x(), 0);
    button->set_content_edge_insets({0, 10, 0, 0});
    EXPECT_EQ(button->title_rect().x(), 10);
    button->set_title_edge_insets({0, 5, 0, 0});
    EXPECT_EQ(button->title_rect().x(), 15);

    // Centred: a title inset moves the title by half the difference of opposite insets.
    button->set_content_horizontal_alignment(ContentHorizontalAlignment::Center);
    button->set_content_edge_insets({});
    button->set_title_edge_insets({0, -20, 0, 20});
    EXPECT_NEAR(button->title_rect().mid_x(), 80, 0.5);
}

TEST(ButtonTest, KeptTitleLayoutFollowsTitleFontStateAndSize) {
    auto fresh = [](Rect frame, const std::string& title, Font font) {
        auto button = View::make<Button>(frame);
        button->set_title(title);
        button->set_title_font(std::move(font));
        button->set_title_color(Color::black());
        return button;
    };
    auto button = fresh(Rect(0, 0, 120, 40), "收藏", Font::system(15));
    button->set_title("已收藏", ControlStateSelected);
    ViewRenderer::render(*button);  // lays out and keeps "收藏"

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
        sender.remove_actions(ControlEventTouchUpInside);
    });
    button->send_actions(ControlEventTouchUpInside);
    button->send_actions(ControlEventTouchUpInside);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lx
