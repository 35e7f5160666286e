/*
 * Covers the team-up composer: its prefilled heading and title, five text checks in a fixed order,
 * a zone picker that writes into the zone field, a three-hero picker chain and view shifts for
 * each field. The submit helper reads the HUD right after the tap without waiting, which suits
 * check failures.
 */
#include <gtest/gtest.h>

#include "appfeeds/WAddFeedPlayTeamViewController.h"
#include "community/feeds/KXComFeedStyle.h"
#include "datascreens/WPickZoneViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "tests/appfeeds/ComposerFixture.h"

namespace {

class WAddFeedPlayTeamViewControllerTest : public ComposerFixture {
protected:
    std::shared_ptr<WAddFeedPlayTeamViewController> open() {
        return push(lx::ViewController::make<WAddFeedPlayTeamViewController>());
    }
    std::string submit(WAddFeedPlayTeamViewController& composer) {
        EXPECT_TRUE(driver().tap(composer.submit_button()));
        return hud_text();
    }
    void pick_zone(WAddFeedPlayTeamViewController& composer, const std::string& zone) {
        // The zone picker is reached through the view tagged kPickTag, and a tap on a zone's text
        // closes it back to the composer.
        tap(composer.view()->view_with_tag(WAddFeedPlayTeamViewController::kPickTag));
        ASSERT_TRUE(std::dynamic_pointer_cast<WPickZoneViewController>(top()));
        ASSERT_TRUE(driver().tap_text(zone));
        settle();
    }
};

TEST_F(WAddFeedPlayTeamViewControllerTest, ChecksGoByTheirOwnOrderNotTheScreens) {
    auto composer = open();
    EXPECT_EQ(composer->label_title()->text(), "一起开黑吧");
    EXPECT_EQ(composer->text_title()->text(), "经常组队玩的加我吧");
    // The filled-in title passes its check.
    EXPECT_EQ(submit(*composer), "请完善游戏大区信息");
    type(composer->text_zone(), "安卓QQ88区");
    EXPECT_EQ(submit(*composer), "请完善段位信息");
    type(composer->text_rank(), "王者");
    EXPECT_EQ(submit(*composer), "请完善上线时间信息");
    type(composer->text_time(), "全天");
    EXPECT_EQ(submit(*composer), "请完善玩家昵称信息");
    type(composer->text_name(), "夜猫子");
    EXPECT_EQ(submit(*composer), "请完善擅长英雄信息");
    // With the hero still missing, the emptied title is reported instead, so the title check runs
    // before the hero check.
    type(composer->text_title(), "");
    EXPECT_EQ(submit(*composer), "请完善标题");
}

TEST_F(WAddFeedPlayTeamViewControllerTest, APickedZoneReplacesTheLastAndTheCallIsPosted) {
    login_guest();
    auto composer = open();
    pick_zone(*composer, "苹果微信3区");
    EXPECT_EQ(top(), composer);
    // A second pick replaces the first zone rather than adding to it.
    pick_zone(*composer, "苹果微信5区");
    EXPECT_EQ(composer->text_zone()->text(), "苹果微信5区");
    type(composer->text_rank(), "钻石");
    type(composer->text_time(), "周末晚上");
    type(composer->text_name(), "阿飞");
    // Starting at the second slot (2/3), three picks of tiles 0, 1 and 2 end back on the composer.
    tap(composer->buttons()[1]);
    EXPECT_EQ(top_title(), "选择英雄2/3");
    for (int i = 0; i < 3; ++i)
        pick_tile(i);
    EXPECT_EQ(top(), composer);
    submit_and_wait(*composer);
    EXPECT_EQ(hud_text(), "发布成功");

    auto post =
        KXComFeedStyle::get_dolm_feed(newest_text(WAddFeedPlayTeamViewController::kTopicId));
    ASSERT_TRUE(post);
    EXPECT_EQ((*post)["title_pre"], "开黑");
    EXPECT_EQ((*post)["type_key"], "globe_share_team");
    const auto& blocks = (*post)["blocks"];
    ASSERT_EQ(blocks.size(), 5u);
    const char* names[] = {"游戏大区", "玩家昵称", "排位段位", "上线时间", "擅长英雄"};
    // The hero block has an empty des and is the only block carrying items, three of them.
    const char* values[] = {"苹果微信5区", "阿飞", "钻石", "周末晚上", ""};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(blocks[i]["name"], names[i]);
        EXPECT_EQ(blocks[i]["des"], values[i]);
        EXPECT_EQ(blocks[i].contains("items"), i == 4);
    }
    EXPECT_EQ(blocks[4]["items"].size(), 3u);
}

TEST_F(WAddFeedPlayTeamViewControllerTest, LowerFieldsMoveTheViewByTheirOwnAmount) {
    auto composer = open();
    // Each field's own offset for the content view. 44, the name field's value, is also the rest
    // position that every case returns to, so the name field does not move the view.
    const std::pair<std::shared_ptr<lx::TextField>, double> cases[] = {
        {composer->text_name(), 44},
        {composer->text_rank(), -50},
        {composer->text_time(), -100},
        {composer->text_hero(), -158}};
    for (const auto& [field, y] : cases) {
        // Ending the previous field first lets each case start from the rest position.
        composer->resign_all();
        settle();
        tap(field);
        EXPECT_EQ(composer->sub_view()->frame().y(), y);
        // Return ends the one-line field's editing and puts the view back.
        lx::TextInput::insert_text("x\n");
        settle();
        EXPECT_FALSE(field->is_editing());
        EXPECT_EQ(composer->sub_view()->frame().y(), 44);
        EXPECT_EQ(field->text().back(), 'x');
    }
}

}  // namespace
