/*
 * Tests the team-type, time and rank pickers, which share WPickListViewController. Each opens with
 * its title, shows its rows in a table below a 50-high header filling the 375 by 667 window, and
 * has no bottom bar. Tapping a row sends the value to the delegate, and the picker stays open,
 * leaving closing to the delegate. A tap without a delegate reports nothing.
 */
#include <gtest/gtest.h>

#include "datascreens/WPickRankViewController.h"
#include "datascreens/WPickTeamTypeViewController.h"
#include "datascreens/WPickTimeViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/datascreens/FixtureDataTest.h"

namespace {

// Hears all three list pickers, as the team-up composer does.
class ListRecorder : public WPickTeamTypeDelegate,
                     public WPickTimeDelegate,
                     public WPickRankDelegate {
public:
    // The team type comes as a row index, so "单条之王", the second row, is recorded as "1".
    void didPickTeamType_type(WPickTeamTypeViewController&, int type) override {
        values.push_back(std::to_string(type));
    }
    void didPickTime_time(WPickTimeViewController&, const std::string& time) override {
        values.push_back(time);
    }
    void didPickRank_rank(WPickRankViewController&, const std::string& rank) override {
        values.push_back(rank);
    }
    std::vector<std::string> values;
};

class WPickListViewControllerTest : public FixtureDataTest {
protected:
    // The rows' texts as the table shows them.
    static std::vector<std::string> shown_rows(WPickListViewController& picker) {
        std::vector<std::string> texts;
        auto& table = *picker.table();
        for (int row = 0; row < table.number_of_rows_in_section(0); ++row) {
            table.scroll_to_row_at({0, row}, lx::TableViewScrollPosition::None, false);
            texts.push_back(table.cell_for_row_at({0, row})->text_label()->text());
        }
        return texts;
    }

    template <class Picker>
    std::shared_ptr<Picker> open() {
        auto picker = std::make_shared<Picker>();
        picker->set_delegate(recorder_);
        push(picker);
        EXPECT_EQ(picker->table()->frame(), lx::Rect(0, 50, 375, 667 - 50));
        EXPECT_FALSE(picker->bottomBarView());
        return picker;
    }

    std::shared_ptr<ListRecorder> recorder_ = std::make_shared<ListRecorder>();
};

TEST_F(WPickListViewControllerTest, EachListShowsItsRowsAndSendsTheTappedValue) {
    auto team = open<WPickTeamTypeViewController>();
    EXPECT_EQ(team->label_title()->text(), "选择阵容类型");
    EXPECT_EQ(shown_rows(*team), (std::vector<std::string>{"5v5阵容", "单条之王", "3v3阵容"}));
    ASSERT_TRUE(driver().tap_text("单条之王"));
    // Popping each picker puts the next one on top.
    navigation_->pop(false);
    settle();

    auto time = open<WPickTimeViewController>();
    EXPECT_EQ(time->label_title()->text(), "选择上线时间");
    EXPECT_EQ(shown_rows(*time),
              (std::vector<std::string>{"每天晚上", "周末晚上", "全天", "周末全天"}));
    ASSERT_TRUE(driver().tap_text("周末晚上"));
    navigation_->pop(false);
    settle();

    auto rank = open<WPickRankViewController>();
    EXPECT_EQ(rank->label_title()->text(), "选择段位");
    EXPECT_EQ(shown_rows(*rank),
              (std::vector<std::string>{"倔强青铜", "持续白银", "荣耀黄金", "尊贵铂金",
                                        "永恒钻石III", "永恒钻石II", "永恒钻石I", "荣耀王者1~5星",
                                        "荣耀王者5~10星", "荣耀大神"}));
    // shown_rows ended at the bottom of the list, so the list is scrolled back up to bring "荣耀黄金"
    // on screen for the tap.
    rank->table()->scroll_to_row_at({0, 0}, lx::TableViewScrollPosition::Top, false);
    ASSERT_TRUE(driver().tap_text("荣耀黄金"));

    EXPECT_EQ(recorder_->values, (std::vector<std::string>{"1", "周末晚上", "荣耀黄金"}));
    // The pickers leave closing to their delegate.
    EXPECT_EQ(navigation_->top_view_controller(), rank);
}

TEST_F(WPickListViewControllerTest, WithoutADelegateATapDoesNothing) {
    auto rank = open<WPickRankViewController>();
    // An empty pointer clears the recorder that open() set as delegate.
    rank->set_delegate({});
    ASSERT_TRUE(driver().tap_text("荣耀大神"));
    EXPECT_TRUE(recorder_->values.empty());
}

}  // namespace
