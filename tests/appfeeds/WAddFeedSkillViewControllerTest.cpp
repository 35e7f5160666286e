/*
 * Checks the combo composer for the hero libai. One tap opens the skill picker, which stays on
 * that hero and chains through six slots before returning to the composer, and the post keeps
 * repeated skills.
 */
#include <gtest/gtest.h>

#include "appfeeds/WAddFeedSkillViewController.h"
#include "community/feeds/KXComFeedStyle.h"
#include "datascreens/WPickSkillViewController.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/ui/TextField.h"
#include "tests/appfeeds/ComposerFixture.h"

namespace {

using WAddFeedSkillViewControllerTest = ComposerFixture;

TEST_F(WAddFeedSkillViewControllerTest, SixSkillsOfTheOneHeroMayRepeatAndArePosted) {
    login_guest();
    auto hero = WHeroDataMng::shareInstance().get_hero("libai");
    ASSERT_TRUE(hero);
    auto composer = lx::ViewController::make<WAddFeedSkillViewController>();
    composer->set_dic_hero(hero);
    push(composer);
    EXPECT_EQ(composer->title_pre(), "李白连招");

    tap(composer->buttons()[0]);
    for (int n = 1; n <= WAddFeedSkillViewController::kSlotCount; ++n) {
        auto picker = std::dynamic_pointer_cast<WPickSkillViewController>(top());
        ASSERT_TRUE(picker) << n;
        EXPECT_EQ(picker->dic_hero(), hero);
        EXPECT_EQ(top_title(), "选择技能" + std::to_string(n) + "/6");
        // n % 2 picks rows 1, 0, 1, 0, 1, 0, so slots 0 and 2 hold the same skill, as do slots 1
        // and 3.
        pick_skill_row(n % 2);
    }
    EXPECT_EQ(top(), composer);
    type(composer->text_title(), "一套秒");
    // The outcome is read back from the topic rather than from the HUD.
    submit_and_wait(*composer);

    auto post = KXComFeedStyle::get_dolm_feed(newest_text(WAddFeedSkillViewController::kTopicId));
    ASSERT_TRUE(post);
    EXPECT_EQ((*post)["title_pre"], "李白连招");
    EXPECT_EQ((*post)["type_key"], "globe_share_skill");
    const auto& items = (*post)["blocks"][0]["items"];
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], items[2]);
    EXPECT_EQ(items[1], items[3]);
    EXPECT_EQ((*post)["blocks"][0]["name"], "连招");
}

}  // namespace
