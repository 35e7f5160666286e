/*
 * Tests the item row cell. It checks the price colour for each level tier, the tile layout, the
 * hiding of unused tiles, an item without a price, and that a tap reports the tile's item. Test
 * records get the name key + "-name" and the price "100", and a level only when one is given.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WMainItemCell.h"
#include "platform/ui/Label.h"
#include "tests/datascreens/DataScreenTest.h"

namespace {

using nlohmann::json;

// Tier colours the cell is expected to use. Purple is also what any level outside the three known
// tiers gets.
const lx::Color kPurple = lx::Color::rgb(0.6, 0.19608, 0.8);
const lx::Color kBlue = lx::Color::rgb(0.2549, 0.41176, 0.88235);
const lx::Color kGreen = lx::Color::rgb(0.13333, 0.5451, 0.13333);

class ItemCellRecorder : public WMainItemCellDelegate {
public:
    void click_item_item_cell(const WItemDataMng::Record& item, WMainItemCell&) override {
        tapped.push_back(item->value("key", ""));
    }
    std::vector<std::string> tapped;
};

class WMainItemCellTest : public DataScreenTest {
protected:
    std::shared_ptr<WMainItemCell> make_cell() {
        auto cell = lx::View::make<WMainItemCell>("ItemCell");
        cell->set_frame(lx::Rect(0, 0, 375, 138));
        cell->init_cell(375);
        return cell;
    }

    // A null level leaves the field out altogether, so the nullptr case tests a record with no
    // level.
    static WItemDataMng::Record item(const std::string& key, const json& level) {
        json record = {{"key", key}, {"name", key + "-name"}, {"price", "100"}};
        if (!level.is_null())
            record["level"] = level;
        return std::make_shared<const json>(record);
    }

    // Price labels are tagged 500 plus the tile index.
    std::shared_ptr<lx::Label> price(WMainItemCell& cell, int index) {
        return std::static_pointer_cast<lx::Label>(cell.view_with_tag(500 + index));
    }
};

TEST_F(WMainItemCellTest, PriceColourFollowsTheTierOnEveryDrawing) {
    struct Case {
        json level;
        lx::Color color;
    };
    const std::vector<Case> cases = {
        {"高级", kPurple},
        {"中级", kBlue},
        {"初级", kGreen},
        // Anything else takes the tile's first colour, even on a tile that showed another tier.
        {"中级以上", kPurple},
        {nullptr, kPurple},
        {3, kPurple},
    };
    auto cell = make_cell();
    // Each case first draws a middle-tier item, so its colour is only right if drawing resets the
    // blue. Keeping the old colour would show kBlue.
    for (const auto& c : cases) {
        // The tile showed a middle-tier item before.
        cell->setArray_items({item("before", "中级")});
        cell->draw_cell();
        ASSERT_EQ(price(*cell, 0)->text_color(), kBlue);

        cell->setArray_items({item("now", c.level)});
        cell->draw_cell();
        EXPECT_EQ(price(*cell, 0)->text_color(), c.color) << c.level.dump();
        EXPECT_EQ(price(*cell, 0)->text(), "100");
    }
}

TEST_F(WMainItemCellTest, TilesLayoutAndShortRows) {
    auto cell = make_cell();
    // At width 375, s = 83.75, so tile 102 starts at x = 5 + 2 * 93.75 = 192.5.
    const double s = (375 - 40) / 4.0;
    EXPECT_EQ(cell->view_with_tag(102)->frame(), lx::Rect(5 + 2 * (s + 10), 0, s, s + 50));
    EXPECT_EQ(cell->view_with_tag(200)->frame(), lx::Rect(5, 10, s, s));
    EXPECT_EQ(cell->view_with_tag(400)->frame(), lx::Rect(5, s + 15, s, 13));
    EXPECT_EQ(cell->view_with_tag(500)->frame(), lx::Rect(5, s + 30, s, 12));

    cell->setArray_items({item("a", "高级"), item("b", "初级")});
    cell->draw_cell();
    EXPECT_EQ(cell->view_with_tag(401)->visible_text(), "b-name");
    // With two items, tile 1 shows in every part and tiles 2 and 3 are hidden.
    for (int base : {100, 200, 400, 500}) {
        EXPECT_FALSE(cell->view_with_tag(base + 1)->is_hidden());
        EXPECT_TRUE(cell->view_with_tag(base + 2)->is_hidden());
        EXPECT_TRUE(cell->view_with_tag(base + 3)->is_hidden());
    }
    // An item without a price shows an empty price.
    cell->setArray_items({std::make_shared<const json>(json{{"key", "x"}})});
    cell->draw_cell();
    EXPECT_EQ(price(*cell, 0)->text(), "");
}

TEST_F(WMainItemCellTest, TapReportsTheTileItem) {
    auto cell = make_cell();
    auto recorder = std::make_shared<ItemCellRecorder>();
    cell->set_delegate(recorder);
    cell->setArray_items({item("a", "高级"), item("b", "初级")});
    cell->draw_cell();
    window().add_subview(cell);
    EXPECT_TRUE(driver().tap(cell->view_with_tag(101)));
    // Tile 103 is hidden, so the tap fails and only "b" is reported.
    EXPECT_FALSE(driver().tap(cell->view_with_tag(103)));
    EXPECT_EQ(recorder->tapped, std::vector<std::string>{"b"});
}

}  // namespace
