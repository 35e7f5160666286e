/*
 * Checks how the skill picker turns a hero's ability list into rows and hands a tapped row to its
 * delegate. The static skill_rows is called directly on hand-made heroes. The other tests push a
 * configured picker through the fixture and read its title, table and bar. SkillRecorder acts as
 * the delegate and captures each pick together with the tag the picker held at that moment.
 */
#include "datascreens/WPickSkillViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/datascreens/FixtureDataTest.h"

using nlohmann::json;

namespace {

// Keeps every pick in call order. skills[i] and tags[i] come from the same call, because the tag
// is read from the picker inside the callback.
class SkillRecorder : public WPickSkillDelegate {
public:
    void didPickSkill_skill(WPickSkillViewController& picker, const json& skill) override {
        skills.push_back(skill);
        tags.push_back(picker.out_tag());
    }
    std::vector<json> skills;
    std::vector<std::shared_ptr<WPickDictionary>> tags;
};

// Reduces rows to their keys, with "" for a row that has none, so each case compares one vector.
std::vector<std::string> row_keys(const std::vector<json>& rows) {
    std::vector<std::string> keys;
    for (const auto& row : rows)
        keys.push_back(row.value("key", ""));
    return keys;
}

using WPickSkillViewControllerTest = FixtureDataTest;

TEST_F(WPickSkillViewControllerTest, RowsSkipThePassiveMakeUpMissingKeysAndEndWithTheAttack) {
    // An entry with a name but no key. At index 3 of the first case it comes back as h_3: the hero
    // key, an underscore and the index.
    const json no_key = {{"name", "三"}};
    const struct {
        json abilities;
        std::vector<std::string> keys;
    } cases[] = {
        {json::array(
             {{{"key", "h_0"}}, {{"key", "h_1"}}, {{"key", "h_2"}}, no_key, {{"key", "h_4"}}}),
         {"h_1", "h_2", "h_3", "h_4", "attack"}},
        // An empty key is made up too; what is not a skill entry is left out but keeps its place.
        {json::array({{{"key", "p"}}, {{"key", ""}}, "not a skill", 7, {{"name", "四"}}}),
         {"h_1", "h_4", "attack"}},
        {json::array(), {"attack"}},
    };
    for (const auto& c : cases) {
        // Index 0 is dropped in every case. In the second case the entry keyed p goes while later
        // entries keep their indices, so the name-only entry at index 4 becomes h_4 even though
        // two entries before it were left out.
        const auto rows =
            WPickSkillViewController::skill_rows({{"key", "h"}, {"ability", c.abilities}});
        ASSERT_TRUE(rows);
        EXPECT_EQ(row_keys(*rows), c.keys) << c.abilities.dump();
    }
    const auto rows =
        WPickSkillViewController::skill_rows({{"key", "h"}, {"ability", cases[0].abilities}});
    // The made-up key sits beside the entry's own fields, and the attack row appended last carries
    // a fixed name.
    EXPECT_EQ((*rows)[2], (json{{"key", "h_3"}, {"name", "三"}}));
    EXPECT_EQ(rows->back(), (json{{"key", "attack"}, {"name", "普通攻击A"}}));
    // An ability value that is not an array, or no ability at all, gives no rows rather than a
    // lone attack row.
    EXPECT_FALSE(WPickSkillViewController::skill_rows({{"key", "h"}, {"ability", "x"}}));
    EXPECT_FALSE(WPickSkillViewController::skill_rows({{"key", "h"}}));
}

TEST_F(WPickSkillViewControllerTest, ATappedRowGoesToTheDelegateWithTheDictionary) {
    auto picker = std::make_shared<WPickSkillViewController>();
    auto recorder = std::make_shared<SkillRecorder>();
    // With 2 and 6 as arguments the tag's title reads 选择技能3/6, so the second argument shows one
    // higher in the title.
    auto tag = std::make_shared<WPickDictionary>(WPickDictionary::empty_slots(6), 2, 6);
    picker->set_dic_hero(std::make_shared<json>(
        json{{"key", "libai"},
             {"ability", json::array({{{"key", "libai_0"}, {"name", "侠客行"}},
                                      {{"key", "libai_1"}, {"name", "将进酒"}}})}}));
    picker->set_vc_title(tag->title("选择技能"));
    picker->set_out_tag(tag);
    picker->set_delegate(recorder);
    push(picker);

    EXPECT_EQ(picker->label_title()->text(), "选择技能3/6");
    auto& table = *picker->table();
    // The table fills the 375 by 667 screen below a 50-point bar.
    EXPECT_EQ(table.frame(), lx::Rect(0, 50, 375, 667 - 50));
    ASSERT_EQ(table.number_of_rows_in_section(0), 2);
    // Two rows: libai_0 is dropped as index 0, which leaves 将进酒 first and the attack row second,
    // each 88 high.
    EXPECT_EQ(table.rect_for_row_at({0, 1}).height(), 88);
    EXPECT_EQ(table.cell_for_row_at({0, 0})->text_label()->text(), "将进酒");

    // The attack row is found by its text. The picker reports it with the very tag object it was
    // given and does not pop itself.
    ASSERT_TRUE(driver().tap_text("普通攻击A"));
    ASSERT_EQ(recorder->skills.size(), 1u);
    EXPECT_EQ(recorder->skills[0]["key"], "attack");
    EXPECT_EQ(recorder->tags[0], tag);
    EXPECT_EQ(navigation_->top_view_controller(), picker);
}

TEST_F(WPickSkillViewControllerTest, AHeroWithoutASkillListShowsOnlyTheBar) {
    auto picker = std::make_shared<WPickSkillViewController>();
    // A non-array ability gives skill_rows nothing, so the picker builds neither table nor row
    // list but still shows its bar.
    picker->set_dic_hero(std::make_shared<json>(json{{"key", "x"}, {"ability", "none"}}));
    push(picker);
    EXPECT_FALSE(picker->table());
    EXPECT_FALSE(picker->array());
    EXPECT_TRUE(picker->navBarView());
}

}  // namespace
