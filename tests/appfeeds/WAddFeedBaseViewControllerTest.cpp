/*
 * Exercises what the composers share through the lineup composer with team type 1, which has one
 * hero slot: failed posts kept as a draft, the guard while posting, the topic lookup and the
 * refusal of empty text. open_filled returns a composer that passes its checks: it has a title,
 * and one tap on the single slot followed by one pick, after which the picker closes on its own.
 */
#include <gtest/gtest.h>

#include "appfeeds/WAddFeedTeamViewController.h"
#include "datascreens/WHeroPickViewController.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunitySession.h"
#include "tests/appfeeds/ComposerFixture.h"

namespace {

// The shared mechanics, through the single-lane lineup composer (one hero slot).
class WAddFeedBaseViewControllerTest : public ComposerFixture {
protected:
    std::shared_ptr<WAddFeedTeamViewController> open_filled(const std::string& title) {
        auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
        composer->set_team_type(1);
        push(composer);
        type(composer->text_title(), title);
        tap(composer->buttons()[0]);
        pick_tile(0);
        return composer;
    }
};

TEST_F(WAddFeedBaseViewControllerTest, AFailedPostStaysAsTheDraftAndTheComposerKeepsItsContent) {
    login_guest();
    // Over the community's length limit, so the server refuses it.
    auto composer = open_filled(std::string(5000, 'x'));
    submit_and_wait(*composer);
    EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kPostFailed);
    EXPECT_TRUE(added.empty());
    // The draft lives app-wide in CommunitySession and holds exactly the composer's JSON text with
    // its one topic.
    auto draft = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->text, composer->get_json());
    ASSERT_EQ(draft->topics.size(), 1u);
    // With the key the post went with, which a launch asks the community about.
    EXPECT_FALSE(draft->sendKey.empty());
    // The failed composer is neither popped nor emptied: it stays on top with its slot filled and
    // submit on again.
    EXPECT_EQ(top(), composer);
    EXPECT_TRUE(composer->slots()[0].is_object());
    EXPECT_TRUE(composer->submit_button()->is_enabled());

    // A later success clears it.
    type(composer->text_title(), "单带");
    submit_and_wait(*composer);
    EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kPostDone);
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
}

TEST_F(WAddFeedBaseViewControllerTest, SubmitIsOffWhileAPostIsOnItsWay) {
    login_guest();
    auto composer = open_filled("双击");
    // Tapped through the driver rather than submit_and_wait, so the in-flight state can be checked
    // before the answer arrives.
    ASSERT_TRUE(driver().tap(composer->submit_button()));
    EXPECT_TRUE(composer->is_posting());
    EXPECT_FALSE(composer->submit_button()->is_enabled());
    // The second tap finds the button off; a call past it is refused as still sending.
    driver().tap(composer->submit_button());
    composer->post_feed(composer->get_json());
    EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kStillSending);
    run_until([&] { return !composer->is_posting(); });

    EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kPostDone);
    // Only one post reached the delegate, so the post_feed call made while sending added nothing.
    EXPECT_EQ(added.size(), 1u);
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
    EXPECT_TRUE(composer->submit_button()->is_enabled());
}

TEST_F(WAddFeedBaseViewControllerTest, ThePostsTopicIsLookedUpThroughTheAppWideTopicCache) {
    login_guest();
    auto composer = open_filled("双击");
    submit_and_wait(*composer);
    EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kPostDone);
    // Filled by the composer's lookup, so this one is a hit and does not wait.
    auto topic = WGlobalDataMng::shareInstance().get_topic_by_id(
        std::string(WAddFeedTeamViewController::kTopicId));
    ASSERT_TRUE(topic);
    EXPECT_EQ((*topic)["name"], "阵容搭配");
}

TEST_F(WAddFeedBaseViewControllerTest, NoTextIsNeverSent) {
    login_guest();
    auto composer = open_filled("空");
    // Both a missing text and an empty string are refused at once, with no post started.
    for (const auto& text : {std::optional<std::string>(), std::optional<std::string>("")}) {
        composer->post_feed(text);
        EXPECT_FALSE(composer->is_posting());
        EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kPostFailed);
    }
    // A posted text carries the title as a quoted JSON string, so its absence from the newest post
    // shows neither call sent anything.
    EXPECT_EQ(newest_text(WAddFeedTeamViewController::kTopicId).find("\"空\""), std::string::npos);
}

TEST_F(WAddFeedBaseViewControllerTest, APickPastTheRowOnlyClosesAndAnEmptyPickLeavesThePickerOpen) {
    // No login is needed, because nothing here is posted.
    auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
    composer->set_team_type(2);
    push(composer);
    tap(composer->buttons()[2]);
    auto picker = std::dynamic_pointer_cast<WHeroPickViewController>(top());
    ASSERT_TRUE(picker);
    EXPECT_EQ(top_title(), "选择英雄3/3");

    composer->didPickHeroOK_heros(*picker, {});
    settle();
    EXPECT_EQ(top(), picker);

    // The picker title showed 3/3 for slot index 2, so index 3 lies past the last slot: the pick
    // closes the picker and fills no slot.
    picker->out_tag()->set_cur_idx(3);
    pick_tile(0);
    EXPECT_EQ(top(), composer);
    for (const auto& slot : composer->slots())
        EXPECT_FALSE(slot.is_object());
}

}  // namespace
