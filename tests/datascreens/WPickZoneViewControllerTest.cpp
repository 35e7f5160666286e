/*
 * Checks the zone picker in three ways: how many zone buttons each table row holds on a phone and
 * on a tablet, how choosing a platform renames every zone, and that a tapped zone reaches the
 * delegate. The fixture pushes a fresh picker wired to a ZoneRecorder. zones_in_row reads back the
 * titles of the visible buttons in one row.
 */
#include "datascreens/WPickZoneViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/datascreens/FixtureDataTest.h"

namespace {

class ZoneRecorder : public WPickZoneDelegate {
public:
    void didPickZone_zone(WPickZoneViewController&, const std::string& zone) override {
        zones.push_back(zone);
    }
    std::vector<std::string> zones;
};

class WPickZoneViewControllerTest : public FixtureDataTest {
protected:
    // Each call makes a new picker with the shared recorder as its delegate; the tablet test pops
    // the phone picker before opening another.
    std::shared_ptr<WPickZoneViewController> open() {
        auto picker = std::make_shared<WPickZoneViewController>();
        picker->set_delegate(recorder_);
        return push(picker);
    }

    // The titles of the shown zone buttons of a row.
    static std::vector<std::string> zones_in_row(WPickZoneViewController& picker, int row) {
        auto& table = *picker.table();
        // Scrolling the row to the top first lets its cell exist. The loop still guards against a
        // null cell, which yields no titles.
        table.scroll_to_row_at({0, row}, lx::TableViewScrollPosition::Top, false);
        std::vector<std::string> titles;
        auto cell = table.cell_for_row_at({0, row});
        // Buttons are found by tag kZoneButtonTag + j for j below cnt_per_row. Hidden ones pad a
        // short last row and are skipped.
        for (int j = 0; cell && j < picker.cnt_per_row(); ++j) {
            auto button = std::dynamic_pointer_cast<lx::Button>(
                cell->view_with_tag(WPickZoneViewController::kZoneButtonTag + j));
            if (button && !button->is_hidden())
                titles.push_back(button->current_title());
        }
        return titles;
    }

    // One recorder per test, shared by every picker the test opens.
    std::shared_ptr<ZoneRecorder> recorder_ = std::make_shared<ZoneRecorder>();
};

TEST_F(WPickZoneViewControllerTest, TwoHundredFiftyZonesThreeARowOnAPhoneSixOnATablet) {
    auto phone = open();
    EXPECT_EQ(phone->label_title()->text(), "选择游戏大区");
    EXPECT_EQ(phone->table()->frame(), lx::Rect(0, 99, 375, 667 - 99));
    // 250 zones at 3 a row: 83 full rows plus one holding zone 250 alone, 84 rows in all.
    EXPECT_EQ(phone->table()->number_of_rows_in_section(0), 84);
    EXPECT_EQ(zones_in_row(*phone, 0),
              (std::vector<std::string>{"苹果微信1区", "苹果微信2区", "苹果微信3区"}));
    EXPECT_EQ(zones_in_row(*phone, 83), (std::vector<std::string>{"苹果微信250区"}));
    navigation_->pop(false);
    settle();

    // The device is switched only after the phone picker is popped and settled, so the next picker
    // lays out for a tablet.
    lx::Device::set_current(lx::Device::tablet());
    auto tablet = open();
    // At 6 a row, 41 full rows cover zones 1 to 246 and row 41 holds the last four.
    EXPECT_EQ(tablet->table()->number_of_rows_in_section(0), 42);
    EXPECT_EQ(zones_in_row(*tablet, 41),
              (std::vector<std::string>{"苹果微信247区", "苹果微信248区", "苹果微信249区",
                                        "苹果微信250区"}));
}

TEST_F(WPickZoneViewControllerTest, APlatformRenamesEveryZoneAndAZoneGoesToTheDelegate) {
    auto picker = open();
    // Tapping a platform makes its name the prefix of every zone title, so zone 1 then reads as
    // that name followed by 1区.
    ASSERT_TRUE(driver().tap_text("安卓手Q"));
    EXPECT_EQ(picker->main_pre(), "安卓手Q");
    ASSERT_TRUE(driver().tap_text("安卓手Q1区"));
    EXPECT_EQ(recorder_->zones, (std::vector<std::string>{"安卓手Q1区"}));
    EXPECT_EQ(navigation_->top_view_controller(), picker);

    // With the delegate cleared, a zone tap still goes through and reaches no recorder.
    picker->set_delegate({});
    ASSERT_TRUE(driver().tap_text("安卓手Q2区"));
    EXPECT_EQ(recorder_->zones.size(), 1u);
}

}  // namespace
