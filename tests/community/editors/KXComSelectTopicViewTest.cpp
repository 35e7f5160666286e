/*
 * Checks how the topic row renders each topic state and how it reacts to touches.
 * relayoutChildControlsWithTopic sets the label text, its colour and the mark image together from
 * an optional topic. touches_began and touches_cancelled swap the background between a pressed
 * light grey and topicbackgroudColor, unless isDimmed is set.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComSelectTopicView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComSelectTopicViewTest = KXComUiTest;

TEST_F(KXComSelectTopicViewTest, ShowsTheTopicOrThePromptWithItsMark) {
    auto row = View::make<KXComSelectTopicView>(Rect(0, 100, 320, 45));
    window().add_subview(row);
    // Before any topic is set the label is #A5A5A5, and indicatorView shows its own image,
    // separate from the mark in imageView.
    EXPECT_EQ(row->label()->text_color(), KXComTools::colorWithHexString("#A5A5A5"));
    ASSERT_TRUE(row->indicatorView()->image());
    EXPECT_EQ(row->indicatorView()->image(), KXComResources::image("kx_edit_!_heilight"));

    struct Case {
        std::optional<std::string> topic;
        const char* text;
        const char* color;
        const char* mark;
    };
    // An empty topic is treated like no topic for colour and mark, but shows an empty label
    // instead of the prompt.
    const Case cases[] = {
        {std::nullopt, "所属话题", "#b5b5b5", "kx_edit_#_normal"},
        {"王者荣耀", "王者荣耀", "#008bea", "kx_edit_#_highlight"},
        {"", "", "#b5b5b5", "kx_edit_#_normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        row->relayoutChildControlsWithTopic(c.topic);
        EXPECT_EQ(row->label()->text(), c.text);
        EXPECT_EQ(row->label()->text_color(), KXComTools::colorWithHexString(c.color));
        ASSERT_TRUE(row->imageView()->image());
        EXPECT_EQ(row->imageView()->image(), KXComResources::image(c.mark));
    }
    // Laid out as the place row: on a 320-point row the label runs from 37 for 259 points.
    EXPECT_EQ(row->label()->frame(), Rect(37, 0, 259, 45));
}

TEST_F(KXComSelectTopicViewTest, ATouchGreysTheRowUnlessDimmed) {
    auto row = View::make<KXComSelectTopicView>(Rect(0, 100, 320, 45));
    window().add_subview(row);
    int taps = 0;
    row->topicBlock = [&] { ++taps; };
    row->topicbackgroudColor = Color::red();

    row->touches_began(Touch{});
    EXPECT_EQ(row->background_color(), Color::light_gray());
    // A cancelled touch restores topicbackgroudColor, set to red just above.
    row->touches_cancelled(Touch{});
    EXPECT_EQ(row->background_color(), Color::red());

    // Dimmed, a touch leaves whatever background was set, and a full tap still runs topicBlock.
    row->isDimmed = true;
    row->set_background_color(Color::blue());
    row->touches_began(Touch{});
    EXPECT_EQ(row->background_color(), Color::blue());
    // A dimmed row still takes its taps.
    ASSERT_TRUE(driver().tap(row));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(row->background_color(), Color::blue());
}

}  // namespace
}  // namespace lx::test
