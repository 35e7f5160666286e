/*
 * Checks the pick gallery. Each row opens a chain of pickers, one per empty slot, with titles like
 * "选择英雄3/5". Each pick is written back into the gallery's slots and row text. SetUp installs two
 * heroes (the second with two abilities) and one item as fixture data, then pushes the gallery
 * onto the navigation stack.
 */
#include "gallery/WPickGalleryViewController.h"

#include <gtest/gtest.h>

#include "datascreens/WHeroPickViewController.h"
#include "datascreens/WItemPickViewController.h"
#include "datascreens/WPickSkillViewController.h"
#include "datascreens/WPickZoneViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/datascreens/FixtureDataTest.h"
#include "tests/datascreens/PickerTestSupport.h"

using nlohmann::json;

namespace {

class WPickGalleryViewControllerTest : public FixtureDataTest {
protected:
    void SetUp() override {
        FixtureDataTest::SetUp();
        install_heroes(json::array({
            json{{"key", "a"}, {"name", "甲"}, {"filter", "战士"}},
            json{{"key", "b"},
                 {"name", "乙"},
                 {"filter", "法师"},
                 {"ability", json::array({{{"key", "b_0"}, {"name", "被动"}},
                                          {{"key", "b_1"}, {"name", "一技能"}}})}},
        }));
        install_items(json::array({json{{"key", "sword"},
                                        {"name", "铁剑"},
                                        {"price", "250"},
                                        {"filter", "攻击类装备"},
                                        {"level", "初级"}}}));
        gallery_ = push(std::make_shared<WPickGalleryViewController>());
    }

    // Title of the top screen, or "" when the top is not a WBaseViewController or has no title
    // label.
    std::string top_title() const {
        auto screen =
            std::dynamic_pointer_cast<WBaseViewController>(navigation_->top_view_controller());
        return screen && screen->label_title() ? screen->label_title()->text() : "";
    }

    std::shared_ptr<WPickGalleryViewController> gallery_;
};

TEST_F(WPickGalleryViewControllerTest, EachPickOpensThePickerOfTheNextEmptySlot) {
    gallery_->open_row(WPickGalleryViewController::kHeroes);
    settle();
    EXPECT_EQ(top_title(), "选择英雄1/5");
    // The first tile of section 0 gives 甲 and the first tile of section 1 gives 乙, as the row
    // value checked below shows.
    ASSERT_TRUE(tap_tile(driver(), *top<WHeroPickViewController>()->table(), {0, 0}, 0));
    settle();
    EXPECT_EQ(top_title(), "选择英雄2/5");
    ASSERT_TRUE(tap_tile(driver(), *top<WHeroPickViewController>()->table(), {1, 0}, 0));
    settle();
    EXPECT_EQ(top_title(), "选择英雄3/5");
    // "提交" with nothing picked leaves the picker open.
    ASSERT_TRUE(driver().tap_text("提交"));
    settle();
    EXPECT_EQ(top_title(), "选择英雄3/5");

    // Backing out ends the chain with the rest empty; reopened, it goes on at the first gap.
    driver().tap_at({30, 22});
    settle();
    // Picked slots show hero names and empty ones show 空, all joined by " · ".
    EXPECT_EQ(gallery_->row_value(WPickGalleryViewController::kHeroes), "甲 · 乙 · 空 · 空 · 空");
    gallery_->open_row(WPickGalleryViewController::kHeroes);
    settle();
    EXPECT_EQ(top_title(), "选择英雄3/5");
    // Three more picks fill slots 3 to 5. After the last pick the chain returns to the gallery, as
    // checked below.
    for (int slot = 3; slot <= 5; ++slot) {
        auto picker = top<WHeroPickViewController>();
        ASSERT_TRUE(picker) << slot;
        ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 0));
        settle();
    }
    EXPECT_EQ(navigation_->top_view_controller(), gallery_);
    EXPECT_EQ(gallery_->row_value(WPickGalleryViewController::kHeroes), "甲 · 乙 · 甲 · 甲 · 甲");
}

TEST_F(WPickGalleryViewControllerTest, ItemSkillAndZonePicksComeBackToTheirRows) {
    gallery_->open_row(WPickGalleryViewController::kItems);
    settle();
    auto items = top<WItemPickViewController>();
    ASSERT_TRUE(items);
    // The item picker opens on section 0 of its tag bar.
    EXPECT_EQ(items->out_tag()->cur_sec(), 0);
    ASSERT_TRUE(tap_tile(driver(), *items->table(), {0, 0}, 0));
    settle();
    EXPECT_EQ(top_title(), "选择装备2/3");
    // The slot holds the picked record's JSON, so its "key" can be compared.
    EXPECT_EQ(gallery_->item_slots()[0]["key"], "sword");
    navigation_->pop(false);
    settle();

    gallery_->open_row(WPickGalleryViewController::kSkills);
    settle();
    // Skills have six slots. Tapping "一技能" stores the record with key b_1, the second hero's
    // ability.
    EXPECT_EQ(top_title(), "选择技能1/6");
    ASSERT_TRUE(driver().tap_text("一技能"));
    settle();
    EXPECT_EQ(top_title(), "选择技能2/6");
    EXPECT_EQ(gallery_->skill_slots()[0]["key"], "b_1");
    navigation_->pop(false);
    settle();

    gallery_->open_row(WPickGalleryViewController::kZone);
    settle();
    // Zone picking takes two taps, group then zone, and returns straight to the gallery with the
    // chosen zone as the row value.
    ASSERT_TRUE(driver().tap_text("苹果手Q"));
    ASSERT_TRUE(driver().tap_text("苹果手Q3区"));
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), gallery_);
    EXPECT_EQ(gallery_->row_value(WPickGalleryViewController::kZone), "苹果手Q3区");
}

}  // namespace
