/*
 * Drives the hero picker through its delegate, its table and its tile taps, over eight heroes
 * installed in SetUp: hero a under three filter words, and seven marksmen. Each test opens a
 * picker through open(), which wires the shared recorder and dictionary, then reads sections, rows
 * and cells or taps tiles through the driver. The recorder is a delegate that leaves the picker
 * open, so a test can check both what the delegate heard and what stays on the navigation stack
 * after a tap. The marking subclass overrides the pick redraw to log the pick size against the
 * submits heard so far.
 */
#include "datascreens/WHeroPickViewController.h"

#include <gtest/gtest.h>

#include "datascreens/WMainHeroCell.h"
#include "platform/ui/Label.h"
#include "tests/datascreens/FixtureDataTest.h"
#include "tests/datascreens/PickerTestSupport.h"

using nlohmann::json;

namespace {

// Hears picks without popping the picker, as a delegate that leaves it open would.
class HeroRecorder : public WHeroPickDelegate {
public:
    // Records each submit as its list of keys plus the out tag the picker held at that moment, so
    // a test can check what was sent and which dictionary came back.
    void didPickHeroOK_heros(WHeroPickViewController& picker,
                             const WHeroDataMng::RecordList& heros) override {
        calls.push_back(keys_of(heros));
        tags.push_back(picker.out_tag());
    }
    std::vector<Keys> calls;
    // Compared as shared_ptrs, so equality means the very dictionary given at open, not an equal
    // one.
    std::vector<std::shared_ptr<WPickDictionary>> tags;
};

class WHeroPickViewControllerTest : public FixtureDataTest {
protected:
    void SetUp() override {
        FixtureDataTest::SetUp();
        // Hero a carries 战士 and 坦克, which both become sections, and 收割, which never becomes a
        // section but is the word the filter test narrows by.
        json heroes =
            json::array({json{{"key", "a"}, {"name", "甲"}, {"filter", "战士;坦克;收割"}}});
        // Seven marksmen: two rows of four.
        for (int i = 1; i <= 7; ++i)
            heroes.push_back(json{{"key", "m" + std::to_string(i)},
                                  {"name", "射" + std::to_string(i)},
                                  {"filter", "射手"}});
        install_heroes(heroes);
    }

    // Delegate, title and out tag are all set before push; with no title given, the picker keeps
    // its own heading, 选择英雄 in the first test.
    std::shared_ptr<WHeroPickViewController> open(std::optional<std::string> title = {}) {
        auto picker = std::make_shared<WHeroPickViewController>();
        picker->set_delegate(recorder_);
        picker->set_vc_title(std::move(title));
        picker->set_out_tag(tag_);
        return push(picker);
    }

    static std::vector<std::string> words(const WHeroPickViewController& picker) {
        std::vector<std::string> shown;
        for (const auto& section : picker.array_sections())
            shown.push_back(section.word);
        return shown;
    }

    std::shared_ptr<HeroRecorder> recorder_ = std::make_shared<HeroRecorder>();
    // Five empty slots at index 1: the title test expects this to read as 2/5, and the favourite
    // test checks that a submit leaves the index at 1.
    std::shared_ptr<WPickDictionary> tag_ =
        std::make_shared<WPickDictionary>(WPickDictionary::empty_slots(5), 1, 5);
};

TEST_F(WHeroPickViewControllerTest, RolesWithHeroesOnlyInRowsOfFourUnderAccentHeaders) {
    auto picker = open();
    EXPECT_EQ(picker->label_title()->text(), "选择英雄");
    // Under a 44-point title bar the table fills the rest of the 667-point screen, 623 high,
    // because no bottom bar is made.
    EXPECT_EQ(picker->table()->frame(), lx::Rect(0, 44, 375, 667 - 44));
    EXPECT_FALSE(picker->bottomBarView());
    // No favourites: the first section is the warriors'; a hero sits under every role it has.
    EXPECT_EQ(words(*picker), (std::vector<std::string>{"战士", "坦克", "射手"}));

    auto& table = *picker->table();
    ASSERT_EQ(table.number_of_sections(), 3);
    EXPECT_EQ(table.number_of_rows_in_section(2), 2);
    // Row height is one tile width plus 70: (375 - 40) / 4 = 83.75, so 153.75 points.
    EXPECT_EQ(table.rect_for_row_at({2, 0}).height(), (375.0 - 40) / 4 + 70);
    EXPECT_EQ(table.rect_for_header_in_section(0).height(), 30);
    EXPECT_EQ(picker->title_for_header_in_section(table, 2), "射手 全部");

    // Scrolled into view first so that the cell exists; its three heroes leave the fourth button,
    // tag kButtonTag + 3, hidden.
    table.scroll_to_row_at({2, 1}, lx::TableViewScrollPosition::Top, false);
    auto last = std::dynamic_pointer_cast<WMainHeroCell>(table.cell_for_row_at({2, 1}));
    ASSERT_TRUE(last);
    EXPECT_EQ(keys_of(last->array_heros()), (Keys{"m5", "m6", "m7"}));
    EXPECT_TRUE(last->view_with_tag(WMainTileCell::kButtonTag + 3)->is_hidden());
    auto header =
        std::dynamic_pointer_cast<lx::Label>(table.header_view_for_section(2)->subviews().front());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "射手 全部");
}

TEST_F(WHeroPickViewControllerTest, TheOpenersTitleStandsAsGiven) {
    auto picker = open(tag_->title(WHeroPickViewController::kTitle));
    EXPECT_EQ(picker->label_title()->text(), "选择英雄2/5");
}

TEST_F(WHeroPickViewControllerTest, AFavouriteIsListedFirstAndUnpickedFromAnySection) {
    WHeroDataMng::shareInstance().set_fav_hero_add("a", true);
    auto picker = open();
    ASSERT_EQ(words(*picker), (std::vector<std::string>{"收藏", "战士", "坦克", "射手"}));
    auto& table = *picker->table();

    // The first tap submits at once, with the opener's dictionary handed back untouched.
    ASSERT_TRUE(tap_tile(driver(), table, {0, 0}, 0));
    // The default limit is one, so this first pick fills it and triggers the submit.
    ASSERT_EQ(recorder_->calls, (std::vector<Keys>{{"a"}}));
    EXPECT_EQ(recorder_->tags.front(), tag_);
    EXPECT_EQ(tag_->cur_idx(), 1);

    // The warriors' copy of the same hero is another record with the same key: it unpicks.
    ASSERT_TRUE(tap_tile(driver(), table, {1, 0}, 0));
    EXPECT_TRUE(picker->array_pick().empty());
    EXPECT_EQ(recorder_->calls.size(), 1u);

    // Picked again it submits again; a second hero joins without submitting.
    ASSERT_TRUE(tap_tile(driver(), table, {2, 0}, 0));
    // Section 3 is now the marksmen, after 收藏, 战士 and 坦克; button 1 of its first row is m2.
    ASSERT_TRUE(tap_tile(driver(), table, {3, 0}, 1));
    EXPECT_EQ(keys_of(picker->array_pick()), (Keys{"a", "m2"}));
    EXPECT_EQ(recorder_->calls, (std::vector<Keys>{{"a"}, {"a"}}));

    // Another record with the same key but other values still counts as the same hero.
    auto other_copy = std::make_shared<json>(*picker->array_pick()[1]);
    (*other_copy)["title"] = "另一份记录";
    auto cell = std::dynamic_pointer_cast<WMainHeroCell>(table.cell_for_row_at({3, 0}));
    ASSERT_TRUE(cell);
    // The altered copy removes m2 by key; the null record that follows leaves the pick as it is.
    picker->click_hero_hero_cell(other_copy, *cell);
    picker->click_hero_hero_cell(nullptr, *cell);
    EXPECT_EQ(keys_of(picker->array_pick()), (Keys{"a"}));
}

// A picker that shows its pick: counts the redraws and what each one saw.
class MarkingHeroPicker : public WHeroPickViewController {
public:
    explicit MarkingHeroPicker(std::shared_ptr<HeroRecorder> recorder)
        : recorder_(std::move(recorder)) {}
    void redraw_pick_view() override {
        // Runs inside the pick change, so calls.size() shows whether the delegate was told before
        // or after this redraw.
        seen.emplace_back(array_pick().size(), recorder_->calls.size());
    }
    // (picked, submits heard so far) at each redraw.
    std::vector<std::pair<size_t, size_t>> seen;

private:
    std::shared_ptr<HeroRecorder> recorder_;
};

TEST_F(WHeroPickViewControllerTest, EveryChangeOfThePickRedrawsBeforeAnySubmit) {
    auto picker = std::make_shared<MarkingHeroPicker>(recorder_);
    picker->set_delegate(recorder_);
    push(picker);
    // A picker pushed without open() has no excluded heroes, does not demand a full pick and
    // offers no ad cell.
    EXPECT_TRUE(picker->array_except().empty());
    EXPECT_FALSE(picker->need_pick_full());
    EXPECT_EQ(picker->get_ad_cell(*picker->table()), nullptr);

    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 0));  // picks and submits
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 0));  // unpicks
    // The first redraw sees one hero picked and no submit yet, so the redraw comes before the
    // delegate call; the second sees the unpick, after that one submit.
    EXPECT_EQ(picker->seen, (std::vector<std::pair<size_t, size_t>>{{1, 0}, {0, 1}}));
    EXPECT_EQ(recorder_->calls.size(), 1u);
    // A nil record changes nothing and redraws nothing.
    auto cell = std::dynamic_pointer_cast<WMainHeroCell>(picker->table()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    picker->click_hero_hero_cell(nullptr, *cell);
    EXPECT_EQ(picker->seen.size(), 2u);
}

TEST_F(WHeroPickViewControllerTest, SubmitSendsThePickAsItStandsAndNeedsADelegate) {
    auto picker = open();
    // With nothing picked, the submit still sends an empty list, and the picker stays open.
    ASSERT_TRUE(driver().tap_text("提交"));
    EXPECT_EQ(recorder_->calls, (std::vector<Keys>{Keys{}}));

    picker->set_delegate({});
    // Without a delegate the tap still picks a and reaches the limit, but nothing is sent and
    // nothing pops the picker.
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 0));
    EXPECT_EQ(keys_of(picker->array_pick()), (Keys{"a"}));
    EXPECT_EQ(recorder_->calls.size(), 1u);
    EXPECT_EQ(navigation_->top_view_controller(), picker);
}

TEST_F(WHeroPickViewControllerTest, AFilterWordNarrowsEverySectionAndItsHeader) {
    auto picker = open();
    // Only a carries 收割, so only its two role sections remain and the marksmen's section goes;
    // headers show the filter word in place of 全部.
    picker->setup_data_with_filter("收割");
    EXPECT_EQ(words(*picker), (std::vector<std::string>{"战士", "坦克"}));
    auto& table = *picker->table();
    ASSERT_EQ(table.number_of_sections(), 2);
    EXPECT_EQ(picker->title_for_header_in_section(table, 1), "坦克 收割");
}

TEST_F(WHeroPickViewControllerTest, AboveALimitOfOneOnlySubmitSends) {
    auto picker = open();
    picker->set_can_pick_cnt(2);
    // Button 3 of the marksmen's first row is m4; with a limit of 2, neither tap submits, not even
    // the one that fills the limit.
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {2, 0}, 3));
    ASSERT_TRUE(tap_tile(driver(), *picker->table(), {0, 0}, 0));
    EXPECT_TRUE(recorder_->calls.empty());
    ASSERT_TRUE(driver().tap_text("提交"));
    // The sent list keeps the order of the taps, m4 before a.
    EXPECT_EQ(recorder_->calls, (std::vector<Keys>{{"m4", "a"}}));
}

TEST_F(WHeroPickViewControllerTest, WithoutHeroDataTheGridIsEmpty) {
    install_heroes(json::array());
    auto picker = open();
    EXPECT_EQ(picker->table()->number_of_sections(), 0);
}

}  // namespace
