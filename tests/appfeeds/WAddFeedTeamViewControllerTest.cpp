/*
 * Checks the lineup composer: its team type sets the heading and the slot count, and the posted
 * text is compared character for character.
 */
#include <gtest/gtest.h>

#include "appfeeds/WAddFeedTeamViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/appfeeds/ComposerFixture.h"

namespace {

using WAddFeedTeamViewControllerTest = ComposerFixture;

TEST_F(WAddFeedTeamViewControllerTest, TheTypeGivesTheHeadingAndTheSlots) {
    const struct {
        int type;
        std::string title;
        size_t slots;
    } cases[] = {{0, "5v5阵容", 5}, {1, "单条之王", 1}, {2, "3v3阵容", 3}, {7, "", 0}, {-1, "", 0}};
    for (const auto& c : cases) {
        auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
        composer->set_team_type(c.type);
        push(composer);
        EXPECT_EQ(composer->title_pre(), c.title) << c.type;
        EXPECT_EQ(composer->label_title()->text(), c.title);
        EXPECT_EQ(composer->slots().size(), c.slots);
        EXPECT_EQ(composer->buttons().size(), c.slots);
        // Each case pops its composer, so the next one starts from the root.
        navigation_->pop(false);
        settle();
    }
}

TEST_F(WAddFeedTeamViewControllerTest, ASingleLaneLineupIsPostedInTheExactForm) {
    login_guest();
    auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
    composer->set_team_type(1);
    push(composer);
    ASSERT_TRUE(driver().tap(composer->submit_button()));
    EXPECT_EQ(hud_text(), "请完善标题");
    type(composer->text_title(), "上单<王>");
    ASSERT_TRUE(driver().tap(composer->submit_button()));
    EXPECT_EQ(hud_text(), "请完善英雄信息");

    tap(composer->buttons()[0]);
    EXPECT_EQ(top_title(), "选择英雄1/1");
    pick_tile(0);
    // One slot: no further picker.
    EXPECT_EQ(top(), composer);
    type(composer->text_des(), "稳");
    submit_and_wait(*composer);

    const std::string key = composer->slots()[0]["key"];
    // The text starts with json: and keeps the key order title_pre, title, type_key, blocks.
    // Inside the block the order is des, items, name, and the angle brackets of the title are
    // written as they are.
    const std::string expected =
        "json:{\"title_pre\":\"单条之王\",\"title\":\"上单<王>\",\"type_key\":\"globe_share_team\","
        "\"blocks\":[{\"des\":\"稳\",\"items\":[\"" +
        key + "\"],\"name\":\"单条之王\"}]}";
    EXPECT_EQ(newest_text(WAddFeedTeamViewController::kTopicId), expected);
}

TEST_F(WAddFeedTeamViewControllerTest, AnUnknownTypeWritesOneEmptyBlock) {
    auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
    composer->set_team_type(9);
    push(composer);
    type(composer->text_title(), "t");
    // Type 9 still writes one block, with an empty name and no items, and the empty heading as
    // title_pre.
    EXPECT_EQ(composer->get_json(),
              "json:{\"title_pre\":\"\",\"title\":\"t\",\"type_key\":\"globe_share_team\","
              "\"blocks\":[{\"des\":\"\",\"items\":[],\"name\":\"\"}]}");
}

}  // namespace
