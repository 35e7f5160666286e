/*
 * Checks the rune detail screen against a small rune set installed in SetUp. It covers where the
 * property lines, grey separator, related-runes header and table go. It also covers how each line
 * is built from key and value and coloured, and how related runes are listed and opened. The
 * helpers pick views out of the screen's direct subviews by type, by size and colour, or by text,
 * so each test reads the layout straight from frames.
 */
#include "datascreens/WRuneDetailViewController.h"

#include <gtest/gtest.h>

#include "datascreens/WDataColors.h"
#include "datascreens/WMainRuneCell.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/widgets/StyledTextLabel.h"
#include "tests/datascreens/FixtureDataTest.h"

using nlohmann::json;

namespace {

using WDataColors::kAccent;
// The grey that every line must use up to where its accent starts.
const lx::Color kRuneDetailGrey = lx::Color::rgb255(80, 80, 80);

// Builds a property list in which every key has the value 1%.
json entries(const std::vector<std::string>& keys) {
    json list = json::array();
    for (const auto& key : keys)
        list.push_back(json{{"key", key}, {"value", "1%"}});
    return list;
}

class WRuneDetailViewControllerTest : public FixtureDataTest {
protected:
    // r3 and r7 give three and seven lines, and bare has no properties. odd covers a missing key,
    // a missing value, a number, a two-unit emoji and an adven list. The four friends each share
    // the key 乙 with r3, which makes them its related runes.
    void SetUp() override {
        FixtureDataTest::SetUp();
        json runes = json::array();
        runes.push_back(
            json{{"key", "r3"}, {"name", "三行"}, {"common", entries({"甲", "乙", "丙"})}});
        runes.push_back(json{{"key", "r7"},
                             {"name", "七行"},
                             {"common", entries({"丁", "戊", "己", "庚", "辛", "壬", "癸"})}});
        runes.push_back(json{{"key", "bare"}, {"name", "空"}});
        runes.push_back(json{{"key", "odd"},
                             {"name", "缺"},
                             {"common", json::array({json{{"key", "攻击"}}, json{{"value", "5%"}},
                                                     json{{"key", "穿透"}, {"value", 10}},
                                                     json{{"key", "A"}, {"value", "😀"}}})},
                             {"adven", entries({"十枚攻击"})}});
        for (int i = 0; i < 4; ++i)
            runes.push_back(json{{"key", "friend" + std::to_string(i)},
                                 {"name", "友"},
                                 {"common", entries({"乙"})}});
        install_runes(runes);
    }

    std::shared_ptr<WRuneDetailViewController> open(const std::string& key) {
        auto detail = lx::ViewController::make<WRuneDetailViewController>();
        detail->set_dic_rune(WRuneDataMng::shareInstance().get_rune(key));
        return push(detail);
    }

    // Property lines in subview order, the order the tests index them by.
    static std::vector<std::shared_ptr<lx::StyledTextLabel>> lines(
        WRuneDetailViewController& detail) {
        std::vector<std::shared_ptr<lx::StyledTextLabel>> found;
        for (const auto& view : detail.view()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<lx::StyledTextLabel>(view))
                found.push_back(label);
        }
        return found;
    }

    // The y of the grey separator line across the screen.
    static double separator_y(WRuneDetailViewController& detail) {
        for (const auto& view : detail.view()->subviews()) {
            // Only the separator is a 1-high grey view; -1 means none was found.
            if (view->frame().height() == 1 && view->background_color() == lx::Color::gray())
                return view->frame().y();
        }
        return -1;
    }

    static std::shared_ptr<lx::View> header(WRuneDetailViewController& detail) {
        for (const auto& view : detail.view()->subviews()) {
            auto label = std::dynamic_pointer_cast<lx::Label>(view);
            if (label && label->text() == WRuneDetailViewController::kRelatedTitle)
                return label;
        }
        return nullptr;
    }
};

TEST_F(WRuneDetailViewControllerTest, SeparatorHeaderAndListFollowThePropertyLines) {
    auto r3 = open("r3");
    EXPECT_EQ(r3->label_title()->text(), "三行");
    auto shown = lines(*r3);
    ASSERT_EQ(shown.size(), 3u);
    // Lines stand 18 apart from y 49, each 15 high and 200 wide at x 70.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i)]->frame(), lx::Rect(70, 49 + 18 * i, 200, 15));
    // The lines end at 116: the separator stands at its lowest, 138.
    EXPECT_EQ(separator_y(*r3), 138);
    // The header sits 4 below the separator at 142. The table starts at 165 and stops 50 above the
    // bottom of the 667-high screen.
    ASSERT_TRUE(header(*r3));
    EXPECT_EQ(header(*r3)->frame(), lx::Rect(20, 142, 180, 16));
    EXPECT_EQ(r3->table()->frame(), lx::Rect(0, 165, 375, 667 - 50 - 165));

    // Seven lines end at 49 + 126 + 13 = 188.
    EXPECT_EQ(separator_y(*open("r7")), 191);
    // No properties: only the picture and the name, an empty list under the header.
    auto bare = open("bare");
    // With no lines the separator keeps its lowest place, 138. It takes the larger of 138 and the
    // end of the lines plus 3, as r7's 188 and 191 show.
    EXPECT_TRUE(lines(*bare).empty());
    EXPECT_EQ(separator_y(*bare), 138);
    EXPECT_EQ(bare->table()->number_of_rows_in_section(0), 0);
}

TEST_F(WRuneDetailViewControllerTest, PropertyLinesWithoutNullsAndTheValueRecoloured) {
    auto odd = open("odd");
    auto shown = lines(*odd);
    std::vector<std::string> texts;
    for (const auto& line : shown)
        texts.push_back(line->text());
    // A missing key or value leaves its side of the + blank instead of printing a null, and the
    // number 10 is written as digits.
    EXPECT_EQ(texts, (std::vector<std::string>{"攻击+", "+5%", "穿透+10", "A+😀", "十枚攻击+1%"}));
    // "adven" follows "common" after a 13-point gap.
    EXPECT_EQ(shown[4]->frame().y(), 49 + 4 * 18 + 13);

    struct Case {
        std::size_t line;
        std::size_t first_accent;
    };
    // first_accent is where the accent starts: the key stays grey and the + with its value takes
    // the accent. So 攻击+ turns at 2, the keyless +5% at 0, and 十枚攻击+1% at 4.
    for (const Case& c : {Case{0, 2}, Case{1, 0}, Case{2, 2}, Case{3, 1}, Case{4, 4}}) {
        const lx::AttributedText& styled = shown[c.line]->styled_text();
        for (std::size_t i = 0; i < styled.length(); ++i)
            EXPECT_EQ(styled.color_at(i), i < c.first_accent ? kRuneDetailGrey : kAccent)
                << shown[c.line]->text() << " at " << i;
    }
    // The emoji takes two UTF-16 units, both recoloured.
    EXPECT_EQ(shown[3]->styled_text().length(), 4u);
}

TEST_F(WRuneDetailViewControllerTest, RelatedRunesInRowsAndATapOpensTheirDetail) {
    auto r3 = open("r3");
    // r3 and the four runes that share 乙, three a row.
    ASSERT_EQ(r3->array_runes().size(), 5u);
    // The shown rune comes first in its own related list.
    EXPECT_EQ(r3->array_runes()[0]->value("key", ""), "r3");
    // Five runes at three a row make two rows.
    EXPECT_EQ(r3->table()->number_of_rows_in_section(0), 2);
    // Laying out first gives the cells their frames before one is read.
    r3->view()->layout_if_needed();
    auto cell = std::dynamic_pointer_cast<WMainRuneCell>(r3->table()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), WMainRuneCell::get_cell_h());

    // The shown rune opens a second copy of its own detail.
    ASSERT_TRUE(driver().tap(cell->view_with_tag(100)));
    // The push completes on settle, before the top controller is read.
    settle();
    auto again = top<WRuneDetailViewController>();
    // The tap opens a new controller, not the same one, showing the same rune data.
    ASSERT_NE(again, r3);
    EXPECT_EQ(again->dic_rune(), r3->dic_rune());
}

TEST_F(WRuneDetailViewControllerTest, ATabletListsSixRunesARow) {
    lx::Device::set_current(lx::Device::tablet());
    auto r3 = open("r3");
    // Six a row puts all five runes in one row.
    EXPECT_EQ(r3->cnt_per_row(), 6);
    EXPECT_EQ(r3->table()->number_of_rows_in_section(0), 1);
}

}  // namespace
