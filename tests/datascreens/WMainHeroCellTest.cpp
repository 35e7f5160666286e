/*
 * Tests the hero row cell. It checks which prices the price strip shows and where it lays them
 * out, the tile sizes for a row width, and how heroes are drawn into tiles with the unused tiles
 * hidden. It also checks the unpublished mark and that a tap reports the tile's hero to the
 * delegate. Cells are built at the row height for their width before init_cell. Heroes are wrapped
 * as listed entries, and describe turns a strip's subviews back into a line of text so each case
 * can be compared as one string.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WMainHeroCell.h"
#include "datascreens/WPriceStrip.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/datascreens/DataScreenTest.h"

namespace {

using nlohmann::json;

// Records the key of each hero a tap reports, or "" for a record without a key.
class HeroCellRecorder : public WMainHeroCellDelegate {
public:
    void click_hero_hero_cell(const std::shared_ptr<const json>& hero, WMainHeroCell&) override {
        tapped.push_back(hero->value("key", ""));
    }
    std::vector<std::string> tapped;
};

class WMainHeroCellTest : public DataScreenTest {
protected:
    // The frame is set to row_height(width) before init_cell(width), and the layout test checks
    // the tile frames against that same width.
    std::shared_ptr<WMainHeroCell> make_cell(double width = 375) {
        auto cell = lx::View::make<WMainHeroCell>("HeroCell");
        cell->set_frame(lx::Rect(0, 0, width, WMainHeroCell::row_height(width)));
        cell->init_cell(width);
        return cell;
    }

    // Each key is looked up in the shared hero manager, so these tests use the real hero records.
    static WHeroDataMng::ListedList heroes(const std::vector<std::string>& keys) {
        WHeroDataMng::ListedList list;
        for (const auto& key : keys)
            list.push_back(listed(WHeroDataMng::shareInstance().get_hero(key)));
        return list;
    }
    // The second and third fields of the entry start empty. The optional fourth is a price fetched
    // online, which wins over the record's own prices when drawn.
    static WHeroDataMng::Listed listed(std::shared_ptr<const json> record,
                                       std::optional<json> price = std::nullopt) {
        return std::make_shared<WHeroDataMng::ListedHero>(
            WHeroDataMng::ListedHero{std::move(record), nullptr, std::nullopt, std::move(price)});
    }

    // The strip's views left to right: "[gold]", "[points]", "[diamond]" or "[]" for an icon,
    // the text of a label.
    static std::string describe(const lx::View& strip) {
        std::string out;
        for (const auto& view : strip.subviews()) {
            if (!out.empty())
                out += " ";
            if (auto icon = std::dynamic_pointer_cast<lx::ImageView>(view)) {
                std::string name;
                // The icon's image is compared by identity with each currency's shared image. An
                // icon with no image, or with any other image, gets an empty name and shows as
                // "[]".
                for (const char* currency : {"gold", "points", "diamond"}) {
                    if (icon->image() &&
                        icon->image() ==
                            WImageMgr::com_image(std::string("icon_") + currency + ".png"))
                        name = currency;
                }
                out += "[" + name + "]";
            } else {
                // A label adds only its visible text, so an empty label after an unnamed icon
                // gives the "[] " seen in the cases.
                out += view->visible_text();
            }
        }
        return out;
    }
};

TEST_F(WMainHeroCellTest, PriceLineFollowsWhichPricesAreNumbers) {
    struct Case {
        json prices;
        std::string line;
    };
    // Only numeric prices get an icon, and surrounding spaces are trimmed (" 8888 " shows as
    // 8888). A non-numeric gold price alone shows as plain text. Empty gold next to points gives
    // an empty line. A non-numeric price next to a number drops out of a pair, so points "限定" with
    // diamond 1288 shows only the diamond. When nothing is numeric, an unnamed icon and an empty
    // label remain.
    const std::vector<Case> cases = {
        {{{"gold", "13888"}, {"points", "588"}}, "[gold] 13888 或 [points] 588"},
        {{{"gold", "8888"}, {"diamond", "888"}}, "[gold] 8888 或 [diamond] 888"},
        {{{"gold", " 8888 "}, {"points", "388"}}, "[gold] 8888 或 [points] 388"},
        {{{"gold", "新手任务赠送"}}, "新手任务赠送"},
        {{{"gold", ""}, {"points", "588"}}, ""},
        {{{"points", "588"}, {"diamond", "888"}}, "[points] 588 或 [diamond] 888"},
        {{{"diamond", "1288"}}, "[diamond] 1288"},
        {{{"points", "688"}}, "[points] 688"},
        {{{"points", "限定"}, {"diamond", "1288"}}, "[diamond] 1288"},
        {{{"diamond", "活动"}}, "[] "},
        {json::object(), "[] "},
        {{{"gold", "8888"}, {"points", "限定"}}, "[gold] 8888 或 [] "},
    };
    // One cell draws every case, each into a fresh strip, so no case sees another case's subviews.
    auto cell = make_cell();
    for (const auto& c : cases) {
        json record = c.prices;
        record["key"] = "nobody";
        auto hero = listed(std::make_shared<const json>(record));
        auto strip = lx::View::make<WPriceStrip>(lx::Rect(0, 0, 88, 15));
        cell->draw_point_view_hero(*strip, *hero);
        EXPECT_EQ(describe(*strip), c.line) << c.prices.dump();
    }

    // A price fetched online wins over the record's own.
    auto hero = listed(
        std::make_shared<const json>(json{{"key", "nobody"}, {"gold", "13888"}, {"points", "588"}}),
        json{{"points", "488"}});
    auto strip = lx::View::make<WPriceStrip>(lx::Rect(0, 0, 88, 15));
    cell->draw_point_view_hero(*strip, *hero);
    EXPECT_EQ(describe(*strip), "[points] 488");
}

// The same strip is drawn three times. The subview counts of 1, then 5, then 2 show that each
// drawing replaces what the last one left.
TEST_F(WMainHeroCellTest, PriceLineLayout) {
    auto cell = make_cell();
    const double w = 88;

    auto entry = [](json record) { return listed(std::make_shared<const json>(record)); };
    auto note = entry({{"key", "nobody"}, {"gold", "活动获得"}});
    auto strip_ref = lx::View::make<WPriceStrip>(lx::Rect(0, 0, w, 15));
    WPriceStrip& strip = *strip_ref;
    // A non-numeric note becomes a single centred label across the full 88 width.
    cell->draw_point_view_hero(strip, *note);
    ASSERT_EQ(strip.subviews().size(), 1u);
    auto label = std::static_pointer_cast<lx::Label>(strip.subviews()[0]);
    EXPECT_EQ(label->frame(), lx::Rect(0, 0, w, 10));
    EXPECT_EQ(label->text_alignment(), lx::TextAlignment::Center);

    auto pair = entry({{"key", "nobody"}, {"gold", "13888"}, {"points", "588"}});
    cell->draw_point_view_hero(strip, *pair);
    // With w = 88, the five views are gold icon, number at x 11 width 33, "或" at x 44 width 10,
    // points icon at x 54, and number at x 65 width 23.
    ASSERT_EQ(strip.subviews().size(), 5u);
    EXPECT_EQ(strip.subviews()[1]->frame(), lx::Rect(11, 0, w / 2 - 11, 12));
    EXPECT_EQ(strip.subviews()[2]->frame(), lx::Rect(w / 2, 0, 10, 10));
    EXPECT_EQ(strip.subviews()[3]->frame(), lx::Rect(w / 2 + 10, 0, 10, 10));
    EXPECT_EQ(strip.subviews()[4]->frame(), lx::Rect(w / 2 + 21, 0, w - (w / 2 + 21), 10));

    // A single price is centred with its icon.
    auto single = entry({{"key", "nobody"}, {"diamond", "1288"}});
    cell->draw_point_view_hero(strip, *single);
    ASSERT_EQ(strip.subviews().size(), 2u);
    const double t = lx::TextLayout::measure_line("1288", lx::Font::bold_system(8)).width;
    // x is half of what remains of 88 after the measured text width t and 27. The icon sits at x
    // and the text starts 11 to its right, 10 wider than measured.
    const double x = (w - t - 12 - 15) / 2;
    EXPECT_EQ(strip.subviews()[0]->frame(), lx::Rect(x, 0, 10, 10));
    EXPECT_EQ(strip.subviews()[1]->frame(), lx::Rect(x + 11, 0, t + 10, 10));
}

// Tags put the part in the hundreds and the tile index in the units. At 375 the row holds 4 tiles
// of s = 335 / 4 = 83.75, spaced s + 10 apart from x = 5. Icon 203 therefore starts at 5 + 3 *
// 93.75 = 286.25 and is round with radius s / 2.
TEST_F(WMainHeroCellTest, TilesAreSizedFromTheRowWidth) {
    auto cell = make_cell(375);
    EXPECT_EQ(cell->cnt_per_row(), 4);
    const double s = (375 - 40) / 4.0;
    EXPECT_EQ(cell->view_with_tag(100)->frame(), lx::Rect(5, 0, s, s + 50));
    EXPECT_EQ(cell->view_with_tag(203)->frame(), lx::Rect(5 + 3 * (s + 10), 10, s, s));
    EXPECT_EQ(cell->view_with_tag(203)->corner_radius(), s / 2);
    EXPECT_EQ(cell->view_with_tag(301)->frame(), lx::Rect(5 + s + 10 - 3, s + 12, s + 6, 15));
    EXPECT_EQ(cell->view_with_tag(400)->frame(), lx::Rect(2.5, s + 27, s + 5, 15));
    EXPECT_EQ(cell->view_with_tag(500)->frame(), lx::Rect(2.5, s + 42, s + 5, 15));
    // The row height is s + 70 = 153.75 at width 375.
    EXPECT_EQ(WMainHeroCell::row_height(375), s + 70);
    // There are only four tiles, so no view has tag 104.
    EXPECT_FALSE(cell->view_with_tag(104));
}

TEST_F(WMainHeroCellTest, DrawsTheFirstTilesWorthAndHidesTheRest) {
    auto cell = make_cell();
    // Five heroes are given, but the cell keeps only one row's worth, which is four.
    cell->setArray_heros(heroes({"libai", "daji", "houyi", "yase", "lianpo"}));
    cell->draw_cell();
    EXPECT_EQ(cell->array_heros().size(), 4u);
    auto text = [&](int tag) { return cell->view_with_tag(tag)->visible_text(); };
    EXPECT_EQ(text(500), "李白");
    EXPECT_EQ(text(400), "青莲剑仙");
    EXPECT_EQ(text(503), "亚瑟");
    // The entries took their working values.
    EXPECT_TRUE(cell->array_heros()[0]->unpublished);
    EXPECT_TRUE(cell->array_heros()[0]->price);

    // A row with one hero hides every part of tiles 1 to 3 and keeps tile 0 shown.
    cell->setArray_heros(heroes({"zhaoyun"}));
    cell->draw_cell();
    EXPECT_EQ(text(500), "赵云");
    EXPECT_FALSE(cell->view_with_tag(100)->is_hidden());
    for (int i = 1; i < 4; ++i) {
        for (int base : {100, 200, 300, 400, 500})
            EXPECT_TRUE(cell->view_with_tag(base + i)->is_hidden()) << base + i;
    }
}

TEST_F(WMainHeroCellTest, UnpublishedMarkSitsOnTheIconAndGoesWithTheHero) {
    auto cell = make_cell();
    cell->setArray_heros(heroes({"libai", "daqiao"}));
    cell->draw_cell();
    // Only daqiao, at index 1, gets a mark. It is tagged 900 plus the tile index and covers the
    // top-right third of that tile's icon.
    EXPECT_FALSE(cell->view_with_tag(900));
    auto mark = cell->view_with_tag(901);
    ASSERT_TRUE(mark);
    const lx::Rect icon = cell->view_with_tag(201)->frame();
    EXPECT_EQ(mark->frame(), lx::Rect(icon.x() + icon.width() * 2 / 3, icon.y(), icon.width() / 3,
                                      icon.height() / 3));

    // Drawn twice, still one mark; drawn for another hero, none.
    cell->draw_cell();
    // Counting by tag shows that a redraw does not stack a second mark.
    int marks = 0;
    for (const auto& view : cell->content_view()->subviews())
        marks += view->tag() == 901;
    EXPECT_EQ(marks, 1);
    // The hero now at index 1 has no mark, so drawing removes the old one.
    cell->setArray_heros(heroes({"libai", "daji"}));
    cell->draw_cell();
    EXPECT_FALSE(cell->view_with_tag(901));
}

TEST_F(WMainHeroCellTest, TapReportsTheTileHero) {
    auto cell = make_cell();
    auto recorder = std::make_shared<HeroCellRecorder>();
    cell->set_delegate(recorder);
    cell->setArray_heros(heroes({"libai", "daji"}));
    cell->draw_cell();
    window().add_subview(cell);

    // Tile 101 holds the second hero, daji.
    EXPECT_TRUE(driver().tap(cell->view_with_tag(101)));
    EXPECT_EQ(recorder->tapped, std::vector<std::string>{"daji"});
    // A hidden tile takes no tap; a button beyond the row's heroes reports nothing.
    EXPECT_FALSE(driver().tap(cell->view_with_tag(102)));
    // Tile 103 lies beyond the two heroes, so calling its click action directly adds nothing to
    // the recorded taps.
    cell->actionClick(static_cast<lx::Control&>(*cell->view_with_tag(103)));
    EXPECT_EQ(recorder->tapped.size(), 1u);
}

}  // namespace
