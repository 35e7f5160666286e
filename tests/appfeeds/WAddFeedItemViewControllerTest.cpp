/*
 * Covers the item-build composer for the hero houyi, which has three sections of 3, 3 and 6 item
 * slots. A tap on a slot opens the item picker, and each pick moves on to the next empty slot of
 * the same section until none is left or the picker is popped. The tests also check that submit
 * reports missing parts in section order, that a post reads back as the composer's JSON, and how
 * editing a description field shifts the content view.
 */
#include <gtest/gtest.h>

#include "appfeeds/WAddFeedItemViewController.h"
#include "community/feeds/KXComFeedStyle.h"
#include "datascreens/WItemPickViewController.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "tests/appfeeds/ComposerFixture.h"
#include "toolkit/WImageButton.h"

namespace {

class WAddFeedItemViewControllerTest : public ComposerFixture {
protected:
    std::shared_ptr<WAddFeedItemViewController> open() {
        auto composer = lx::ViewController::make<WAddFeedItemViewController>();
        composer->set_dic_hero(WHeroDataMng::shareInstance().get_hero("houyi"));
        return push(composer);
    }
    // Fills a section through its chain: a tap on its first slot, then one pick a picker.
    void fill(WAddFeedItemViewController& composer, int section, int slots) {
        tap(composer.buttons(section)[0]);
        // i % 2 alternates the first and second tile, so three picks take tiles 0, 1 and 0.
        for (int i = 0; i < slots; ++i)
            pick_tile(i % 2);
    }
};

TEST_F(WAddFeedItemViewControllerTest, TheChainStartsAtTheTappedSlotAndStaysInItsSection) {
    auto composer = open();
    EXPECT_EQ(composer->title_pre(), "后羿出装");
    EXPECT_EQ(composer->label_title()->text(), "后羿出装");

    tap(composer->buttons(2)[3]);
    EXPECT_EQ(top_title(), "选择装备4/6");
    pick_tile(0);
    // The first empty late-game slot comes next, never another section's.
    EXPECT_EQ(top_title(), "选择装备1/6");
    for (int n = 2; n <= 3; ++n) {
        pick_tile(0);
        EXPECT_EQ(top_title(), "选择装备" + std::to_string(n) + "/6");
    }
    // Slots 1 to 4 are filled now, so the chain skips over the fourth slot, which the first pick
    // filled, and goes to 5/6.
    pick_tile(0);
    EXPECT_EQ(top_title(), "选择装备5/6");
    pick_tile(1);
    EXPECT_EQ(top_title(), "选择装备6/6");
    // Backing out ends the chain with the last slot empty.
    navigation_->pop(false);
    settle();
    EXPECT_EQ(top(), composer);

    const auto& late = composer->slots(2);
    EXPECT_TRUE(late[0].is_object() && late[3].is_object());
    EXPECT_FALSE(late[5].is_object());
    // The same item may fill several slots.
    EXPECT_EQ(late[0]["key"], late[3]["key"]);
    // The slot buttons show an image only for filled slots.
    EXPECT_TRUE(composer->buttons(2)[0]->current_image());
    EXPECT_FALSE(composer->buttons(2)[5]->current_image());
    for (int s = 0; s < 2; ++s)
        for (const auto& slot : composer->slots(s))
            EXPECT_FALSE(slot.is_object());
}

TEST_F(WAddFeedItemViewControllerTest, ChecksRunInOrderAndTheBuildIsPostedIntoItsTopic) {
    login_guest();
    auto composer = open();
    // Each step adds one missing part, and the tap after it reports the next one: the title, then
    // sections 0, 1 and 2 in order. The HUD is read right after the tap, with no wait.
    const std::pair<std::function<void()>, std::string> steps[] = {
        {[] {}, "请完善标题"},
        {[&] { type(composer->text_title(), "暴力\"流\""); }, "请完善出门装备"},
        {[&] { fill(*composer, 0, 3); }, "请完善中期出装"},
        {[&] { fill(*composer, 1, 3); }, "请完善后期神装"},
    };
    for (const auto& [step, message] : steps) {
        step();
        ASSERT_TRUE(driver().tap(composer->submit_button()));
        EXPECT_EQ(hud_text(), message);
    }
    fill(*composer, 2, 6);
    // Only section 0 gets a description; section 1's block reads back with "" as des.
    type(composer->text_des(0), "先买鞋");
    submit_and_wait(*composer);
    EXPECT_EQ(hud_text(), WAddFeedBaseViewController::kPostDone);
    ASSERT_EQ(added.size(), 1u);

    // The text in the topic reads back as the build: three blocks of 3, 3 and 6 keys.
    const std::string text = newest_text(WAddFeedItemViewController::kTopicId);
    EXPECT_EQ(text, composer->get_json());
    auto post = KXComFeedStyle::get_dolm_feed(text);
    ASSERT_TRUE(post);
    // The quotes in the title survive the round trip through the posted JSON.
    EXPECT_EQ((*post)["title"], "暴力\"流\"");
    EXPECT_EQ((*post)["type_key"], "globe_share_item");
    const auto& blocks = (*post)["blocks"];
    ASSERT_EQ(blocks.size(), 3u);
    const char* names[] = {"出门装备", "中期出装", "后期神装"};
    const size_t counts[] = {3, 3, 6};
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(blocks[s]["name"], names[s]);
        EXPECT_EQ(blocks[s]["items"].size(), counts[s]);
        EXPECT_EQ(composer->_get_secsion_array4json(static_cast<int>(s)), blocks[s]);
    }
    // Section indexes outside 0 to 2, here 3 and -1, give an empty object.
    EXPECT_EQ(composer->_get_secsion_array4json(3), nlohmann::json::object());
    EXPECT_EQ(composer->_get_secsion_array4json(-1), nlohmann::json::object());
    EXPECT_EQ(blocks[0]["des"], "先买鞋");
    EXPECT_EQ(blocks[1]["des"], "");
    EXPECT_EQ(blocks[2]["items"][0], composer->slots(2)[0]["key"]);
}

TEST_F(WAddFeedItemViewControllerTest, ALowerDescriptionMovesTheViewUpUntilTheBackgroundIsTapped) {
    auto composer = open();
    const double rest = composer->sub_view()->frame().y();
    EXPECT_EQ(rest, WBaseViewController::kNavBarHeight);
    tap(composer->text_des(2));
    // Lower description fields lift the view further: -125 for description 2 here, -50 for
    // description 1 below.
    EXPECT_EQ(composer->sub_view()->frame().y(), -125);
    EXPECT_TRUE(composer->text_des(2)->is_editing());
    // A tap on the background, away from the fields, ends editing and restores the rest position.
    driver().tap_at({300, 600});
    settle();
    EXPECT_EQ(composer->sub_view()->frame().y(), rest);
    EXPECT_FALSE(composer->text_des(2)->is_editing());
    tap(composer->text_des(1));
    EXPECT_EQ(composer->sub_view()->frame().y(), -50);

    // The keyboard's return key is Done: the field ends editing and the view comes back.
    ASSERT_TRUE(lx::TextInput::press_return());
    settle();
    EXPECT_FALSE(composer->text_des(1)->is_editing());
    EXPECT_FALSE(lx::TextInput::focused_client());
    EXPECT_EQ(composer->sub_view()->frame().y(), rest);
}

}  // namespace
