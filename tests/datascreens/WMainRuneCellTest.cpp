/*
 * Tests the rune row cell. Each tile shows at most three "name+value" property lines from a rune's
 * common array, and lines left from an earlier drawing are hidden. Tiles are sized from the screen
 * width, three per row on a phone and six on a tablet. A tap reports the tile's rune to the
 * delegate.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WMainRuneCell.h"
#include "gamedata/WComFunc.h"
#include "platform/ui/Device.h"
#include "tests/datascreens/DataScreenTest.h"

namespace {

using nlohmann::json;

class RuneCellRecorder : public WMainRuneCellDelegate {
public:
    void click_rune_rune_cell(const WRuneDataMng::Record& rune, WMainRuneCell&) override {
        tapped.push_back(rune->value("key", ""));
    }
    std::vector<std::string> tapped;
};

class WMainRuneCellTest : public DataScreenTest {
protected:
    std::shared_ptr<WMainRuneCell> make_cell() {
        auto cell = lx::View::make<WMainRuneCell>("RCell");
        cell->set_frame(lx::Rect(0, 0, 375, WMainRuneCell::get_cell_h()));
        // init_cell gets 123, yet the expected frames come from 375 and, on the tablet, from
        // WComFunc::screen_w(). The tile sizes therefore follow the screen width.
        cell->init_cell(123);
        return cell;
    }

    // Property i has the key "属性i" and the value "i", so it shows as "属性i+i".
    static WRuneDataMng::Record rune(const std::string& key, int properties) {
        json common = json::array();
        for (int i = 0; i < properties; ++i)
            common.push_back({{"key", "属性" + std::to_string(i)}, {"value", std::to_string(i)}});
        return std::make_shared<const json>(
            json{{"key", key}, {"name", key + "-name"}, {"common", common}});
    }

    // Collects the texts of tile index's three property lines, skipping hidden ones.
    static std::vector<std::string> lines(WMainRuneCell& cell, int index) {
        std::vector<std::string> out;
        for (int j = 0; j < 3; ++j) {
            auto line = cell.view_with_tag(WMainRuneCell::property_tag(index, j));
            if (!line->is_hidden())
                out.push_back(line->visible_text());
        }
        return out;
    }
};

TEST_F(WMainRuneCellTest, ShowsAtMostThreePropertyLines) {
    using Lines = std::vector<std::string>;
    auto cell = make_cell();
    // Five properties give three lines, one property gives one line, and none gives an empty tile.
    cell->setArray_runes({rune("a", 5), rune("b", 1), rune("c", 0)});
    cell->draw_cell();
    EXPECT_EQ(lines(*cell, 0), (Lines{"属性0+0", "属性1+1", "属性2+2"}));
    EXPECT_EQ(lines(*cell, 1), (Lines{"属性0+0"}));
    EXPECT_EQ(lines(*cell, 2), Lines{});
    EXPECT_EQ(cell->view_with_tag(401)->visible_text(), "b-name");

    // Redrawn with fewer runes: the old lines go with their runes.
    cell->setArray_runes({rune("b", 1)});
    cell->draw_cell();
    EXPECT_EQ(lines(*cell, 0), (Lines{"属性0+0"}));
    EXPECT_EQ(lines(*cell, 1), Lines{});
    EXPECT_TRUE(cell->view_with_tag(101)->is_hidden());
    EXPECT_TRUE(cell->view_with_tag(201)->is_hidden());
}

TEST_F(WMainRuneCellTest, TilesFollowTheScreenWidth) {
    auto cell = make_cell();
    EXPECT_EQ(cell->cnt_per_row(), 3);
    // s = 345 / 3 = 115 and h = 57.5 * 105 / 90 ≈ 67.08, so a row is about 137.08 high. Icon 201
    // is half a tile wide, centred at 5 + 125 + 28.75.
    const double s = (375 - 30) / 3.0;
    const double h = s / 2 * 105 / 90;
    EXPECT_DOUBLE_EQ(WMainRuneCell::get_cell_h(), h + 70);
    EXPECT_EQ(cell->view_with_tag(201)->frame(), lx::Rect(5 + s + 10 + s / 4, 10, s / 2, h));
    EXPECT_EQ(cell->view_with_tag(402)->frame(), lx::Rect(5 + 2 * (s + 10), h + 15, s, 15));
    EXPECT_EQ(cell->view_with_tag(WMainRuneCell::property_tag(1, 2))->frame(),
              lx::Rect(5 + s + 10, h + 31 + 24, s, 12));

    // On a tablet the same cell lays out six tiles, and the phone is restored afterwards so later
    // tests see the default device.
    lx::Device::set_current(lx::Device::tablet());
    auto tablet = make_cell();
    EXPECT_EQ(tablet->cnt_per_row(), 6);
    const double ts = (WComFunc::screen_w() - 60) / 6;
    EXPECT_DOUBLE_EQ(WMainRuneCell::get_cell_h(), ts / 2 * 105 / 90 + 70);
    // A sixth tile exists only in the tablet layout.
    EXPECT_TRUE(tablet->view_with_tag(105));
    lx::Device::set_current(lx::Device::phone());
}

TEST_F(WMainRuneCellTest, TapReportsTheTileRune) {
    auto cell = make_cell();
    auto recorder = std::make_shared<RuneCellRecorder>();
    cell->set_delegate(recorder);
    cell->setArray_runes({rune("a", 1), rune("b", 1)});
    cell->draw_cell();
    window().add_subview(cell);
    EXPECT_TRUE(driver().tap(cell->view_with_tag(100)));
    EXPECT_EQ(recorder->tapped, std::vector<std::string>{"a"});
}

}  // namespace
