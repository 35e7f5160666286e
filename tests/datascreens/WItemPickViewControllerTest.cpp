/*
 * Tests the item picker against four fixture items. A recorder delegate logs every submitted pick
 * together with the picker's out tag, and the fixture pushes pickers already wired to that
 * recorder and to one shared tag. The cases check that items are grouped by category with the
 * dearest first, and that tile taps pick, unpick and submit. They also count redraws through an
 * overriding subclass, filter by tier, and check that a picker with no data or delegate does
 * nothing.
 */
#include "datascreens/WItemPickViewController.h"

#include <gtest/gtest.h>

#include "datascreens/WMainItemCell.h"
#include "platform/ui/Label.h"
#include "tests/datascreens/FixtureDataTest.h"
#include "tests/datascreens/PickerTestSupport.h"

using nlohmann::json;

namespace {

// Keeps one entry per delegate call, so a test can compare the whole call history at once,
// including calls that carry an empty pick.
class ItemRecorder : public WItemPickDelegate {
public:
    void didPickItemOK_items(WItemPickViewController& picker,
                             const WItemDataMng::RecordList& items) override {
        calls.push_back(keys_of(items));
        tags.push_back(picker.out_tag());
    }
    std::vector<Keys> calls;
    std::vector<std::shared_ptr<WPickDictionary>> tags;
};

// Axe is in two categories, so it appears in both the attack and the jungle section; book is the
// only spell item.
class WItemPickViewControllerTest : public FixtureDataTest {
protected:
    void SetUp() override {
        FixtureDataTest::SetUp();
        install_items(json::array({
            json{{"key", "sword"},
                 {"name", "铁剑"},
                 {"price", "250"},
                 {"filter", "攻击类装备"},
                 {"level", "初级"}},
            json{{"key", "axe"},
                 {"name", "斧"},
                 {"price", "2000"},
                 {"filter", "攻击类装备;打野类装备"},
                 {"level", "高级"}},
            json{{"key", "bow"},
                 {"name", "弓"},
                 {"price", "900"},
                 {"filter", "攻击类装备"},
                 {"level", "中级"}},
            json{{"key", "book"},
                 {"name", "书"},
                 {"price", "300"},
                 {"filter", "法术类装备"},
                 {"level", "初级"}},
        }));
    }

    // The delegate, title and tag are set before the push, so the first layout already uses them;
    // an empty title leaves the default "选择装备".
    std::shared_ptr<WItemPickViewController> open(std::optional<std::string> title = {}) {
        auto picker = std::make_shared<WItemPickViewController>();
        picker->set_delegate(recorder_);
        picker->set_vc_title(std::move(title));
        picker->set_out_tag(tag_);
        return push(picker);
    }

    // The same tag object is given to every picker, so tests can check it by pointer equality
    // against recorder_->tags.
    std::shared_ptr<ItemRecorder> recorder_ = std::make_shared<ItemRecorder>();
    std::shared_ptr<WPickDictionary> tag_ =
        std::make_shared<WPickDictionary>(WPickDictionary::empty_slots(6), 0, 6, 2);
};

TEST_F(WItemPickViewControllerTest, EveryTierInItsCategoriesDearestFirst) {
    auto picker = open();
    EXPECT_EQ(picker->label_title()->text(), "选择装备");
    EXPECT_EQ(picker->filter(), "全部");
    const auto& sections = picker->array_sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].category, "攻击类装备");
    EXPECT_EQ(keys_of(sections[0].items), (Keys{"axe", "bow", "sword"}));
    EXPECT_EQ(sections[1].category, "法术类装备");
    // An item of two categories is in both.
    EXPECT_EQ(sections[2].category, "打野类装备");
    EXPECT_EQ(keys_of(sections[2].items), (Keys{"axe"}));

    auto& table = *picker->table();
    // Worked value: (375 - 40) / 4 = 83.75 per tile, plus 55, gives a row height of 138.75.
    EXPECT_EQ(table.rect_for_row_at({0, 0}).height(), (375.0 - 40) / 4 + 55);
    EXPECT_FALSE(picker->title_for_header_in_section(table, 0));
    auto header =
        std::dynamic_pointer_cast<lx::Label>(table.header_view_for_section(0)->subviews().front());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "攻击类装备 全部");
}

TEST_F(WItemPickViewControllerTest, FirstTapSubmitsAndTheSameKeyUnpicks) {
    auto picker = open(tag_->title(WItemPickViewController::kTitle));
    EXPECT_EQ(picker->label_title()->text(), "选择装备1/6");
    auto& table = *picker->table();

    // The last argument is the tile within the row: attack row 0 holds axe, bow and sword by
    // price, so tile 1 is bow, and a first pick submits at once.
    ASSERT_TRUE(tap_tile(driver(), table, {0, 0}, 1));
    ASSERT_EQ(recorder_->calls, (std::vector<Keys>{{"bow"}}));
    EXPECT_EQ(recorder_->tags.front(), tag_);
    // The jungle section's axe is the same record as the attack section's: picked, then not.
    ASSERT_TRUE(tap_tile(driver(), table, {2, 0}, 0));
    EXPECT_EQ(keys_of(picker->array_pick()), (Keys{"bow", "axe"}));
    ASSERT_TRUE(tap_tile(driver(), table, {0, 0}, 0));
    EXPECT_EQ(keys_of(picker->array_pick()), (Keys{"bow"}));
    ASSERT_TRUE(tap_tile(driver(), table, {0, 0}, 1));
    EXPECT_TRUE(picker->array_pick().empty());

    // Submitting an empty pick still reaches the delegate, with an empty key list.
    ASSERT_TRUE(driver().tap_text("提交"));
    EXPECT_EQ(recorder_->calls, (std::vector<Keys>{{"bow"}, Keys{}}));
}

// Counts the redraws of the pick and the size each one saw.
class MarkingItemPicker : public WItemPickViewController {
public:
    // Replaces the real redraw, so only the pick size at each call is recorded.
    void redraw_pick_view() override { seen.push_back(array_pick().size()); }
    std::vector<size_t> seen;
};

TEST_F(WItemPickViewControllerTest, EveryChangeOfThePickRedraws) {
    auto picker = std::make_shared<MarkingItemPicker>();
    picker->set_delegate(recorder_);
    push(picker);
    EXPECT_TRUE(picker->array_except().empty());
    EXPECT_FALSE(picker->need_pick_full());
    EXPECT_EQ(picker->get_ad_cell(*picker->table()), nullptr);

    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 1));  // picks and submits
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 0));  // a second pick
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 1));  // unpicks the first
    // One redraw per change: 1 after the first pick, 2 after the second, 1 after unpicking bow.
    EXPECT_EQ(picker->seen, (std::vector<size_t>{1, 2, 1}));
    ASSERT_TRUE(driver().tap_text("提交"));
    EXPECT_EQ(picker->seen.size(), 3u);  // a submit changes nothing
}

TEST_F(WItemPickViewControllerTest, ATierWordKeepsOnlyItsItems) {
    auto picker = open();
    // Only axe is "高级", so only the two sections that hold it remain: attack and jungle.
    picker->setup_data_with_filter("高级");
    ASSERT_EQ(picker->table()->number_of_sections(), 2);
    EXPECT_EQ(keys_of(picker->array_sections()[0].items), (Keys{"axe"}));
    EXPECT_EQ(picker->array_sections()[1].category, "打野类装备");
}

TEST_F(WItemPickViewControllerTest, WithoutItemDataOrDelegateNothingHappens) {
    install_items(json::array());
    auto picker = open();
    // The delegate is cleared after the push, so the submit below has no one to call.
    picker->set_delegate({});
    EXPECT_EQ(picker->table()->number_of_sections(), 0);
    ASSERT_TRUE(driver().tap_text("提交"));
    EXPECT_TRUE(recorder_->calls.empty());
}

}  // namespace
