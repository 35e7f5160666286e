/*
 * Checks the history picker, which lists rank files by name, marks the one equal to the current
 * choice and hands any other choice to its delegate. open() pushes a fresh picker onto a plain
 * navigation controller with the entries, the current choice and the recording delegate, which
 * keeps the name of each chosen entry.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datascreens/WHeroRankHistoryPickViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseNavigationController.h"

namespace {

using nlohmann::json;

class HistoryPickRecorder : public WHeroRankHistoryPickDelegate {
public:
    void did_sel_history(const json& entry) override { chosen.push_back(entry.value("name", "")); }
    std::vector<std::string> chosen;
};

class WHeroRankHistoryPickViewControllerTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        navigation_ = std::make_shared<WBaseNavigationController>(lx::ViewController::make());
        window().set_root_view_controller(navigation_);
        settle();
    }

    std::shared_ptr<WHeroRankHistoryPickViewController> open(std::vector<json> entries,
                                                             std::optional<json> current) {
        auto picker = std::make_shared<WHeroRankHistoryPickViewController>();
        picker->set_array_show(std::move(entries));
        picker->set_dic_cur_sel(std::move(current));
        picker->set_delegate(recorder_);
        navigation_->push(picker, false);
        settle();
        return picker;
    }

    std::shared_ptr<WBaseNavigationController> navigation_;
    std::shared_ptr<HistoryPickRecorder> recorder_ = std::make_shared<HistoryPickRecorder>();
};

const std::vector<json> entries = {
    {{"name", "第3周"}, {"file", "/w3"}},
    {{"name", "第2周"}, {"file", "/w2"}},
    // The same name at another address is another entry.
    {{"name", "第2周"}, {"file", "/w2b"}},
};

TEST_F(WHeroRankHistoryPickViewControllerTest, OnlyTheEqualEntryIsCheckedAndTappingItDoesNothing) {
    // The current value lists its keys in another order yet equals entry 1, because JSON objects
    // compare by value; entry 2 shares only the name and stays unchecked.
    auto picker = open(entries, json{{"file", "/w2"}, {"name", "第2周"}});
    // The table sits under the 44-point bar and leaves 50 points free at the foot, with no banner
    // shown there.
    EXPECT_EQ(picker->table()->frame(), lx::Rect(0, 44, 375, 667 - 44 - 50));
    EXPECT_FALSE(picker->banner_view());
    auto& table = *picker->table();
    ASSERT_EQ(table.number_of_rows_in_section(0), 3);
    const lx::TableViewCellAccessoryType expected[] = {lx::TableViewCellAccessoryType::None,
                                                       lx::TableViewCellAccessoryType::Checkmark,
                                                       lx::TableViewCellAccessoryType::None};
    for (int row = 0; row < 3; ++row) {
        auto cell = table.cell_for_row_at({0, row});
        EXPECT_EQ(cell->text_label()->text(), entries[row]["name"]);
        EXPECT_EQ(cell->accessory_type(), expected[row]) << row;
    }

    // A tap on the checked row reports nothing and leaves the picker on top.
    ASSERT_TRUE(driver().tap(table.cell_for_row_at({0, 1})));
    settle();
    EXPECT_TRUE(recorder_->chosen.empty());
    EXPECT_EQ(navigation_->top_view_controller(), picker);

    ASSERT_TRUE(driver().tap(table.cell_for_row_at({0, 2})));
    settle();
    EXPECT_EQ(recorder_->chosen, (std::vector<std::string>{"第2周"}));
    // Any other row reports its entry, and the picker leaves the stack.
    EXPECT_NE(navigation_->top_view_controller(), picker);
}

TEST_F(WHeroRankHistoryPickViewControllerTest, EmptyOrWithoutADelegateNothingIsChosen) {
    auto empty = open({}, std::nullopt);
    EXPECT_EQ(empty->table()->number_of_rows_in_section(0), 0);
    // The empty picker is popped so that the next one opens on a plain stack.
    navigation_->pop(false);
    settle();

    auto picker = open(entries, std::nullopt);
    // With no delegate, the tap neither reports nor pops.
    picker->set_delegate({});
    ASSERT_TRUE(driver().tap(picker->table()->cell_for_row_at({0, 0})));
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), picker);
}

}  // namespace
