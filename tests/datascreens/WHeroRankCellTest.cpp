/*
 * Builds rank cells at a given width and checks where their four places sit, the figure lines
 * drawn from ranked records, the price strips, and how a short row hides and mutes its empty
 * places. ranked() joins each hero's shipped record to figures the test chooses, so names and
 * prices come from the hero data while every figure is set here. Views are found by tag: the
 * hundreds give the kind of view and the last digit the place, 0 to 3, as the hiding loop walks
 * them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WDataColors.h"
#include "datascreens/WHeroRankCell.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/widgets/StyledTextLabel.h"
#include "tests/datascreens/DataScreenTest.h"

namespace {

using nlohmann::json;

using WDataColors::kAccent;
const lx::Color kRankCellGrey = lx::Color::white(0.31373);

class RankCellRecorder : public WHeroRankCellDelegate {
public:
    void click_hero_hero_cell(const WHeroDataMng::Record& hero, WHeroRankCell&) override {
        // Logs the key of each record the cell reports, so a tap on an empty place shows up as
        // nothing added.
        tapped.push_back(hero->value("key", ""));
    }
    std::vector<std::string> tapped;
};

class WHeroRankCellTest : public DataScreenTest {
protected:
    std::shared_ptr<WHeroRankCell> make_cell(double width = 375) {
        auto cell = lx::View::make<WHeroRankCell>("HeroCell");
        // The frame gets row_height before init_cell builds the places for that width.
        cell->set_frame(lx::Rect(0, 0, width, WHeroRankCell::row_height(width)));
        cell->init_cell(width);
        return cell;
    }

    // Ranked records of the heroes, each with the figures given.
    static WHeroRankList ranked(const std::vector<std::string>& keys, const json& figures = {}) {
        WHeroRankList list;
        for (const auto& key : keys) {
            auto hero = WHeroDataMng::shareInstance().get_hero(key);
            // Every record gets the same figures; anything but an object leaves only the name.
            json record = figures.is_object() ? figures : json::object();
            record["name"] = hero->value("name", "");
            list.push_back(
                std::make_shared<const WHeroRankRecord>(WHeroRankRecord::make(record, hero)));
        }
        return list;
    }

    static std::shared_ptr<lx::StyledTextLabel> line(WHeroRankCell& cell, int tag) {
        return std::dynamic_pointer_cast<lx::StyledTextLabel>(cell.view_with_tag(tag));
    }

    // The texts of the strip's labels, left to right.
    static std::vector<std::string> strip_texts(const lx::View& strip) {
        std::vector<std::string> texts;
        for (const auto& view : strip.subviews()) {
            if (auto label = std::dynamic_pointer_cast<lx::Label>(view))
                texts.push_back(label->text());
        }
        return texts;
    }
};

TEST_F(WHeroRankCellTest, PlacesAreSizedFromTheRowWidth) {
    auto cell = make_cell(375);
    // w = (375 - 40) / 4 = 83.75: four places with 5-point margins and 10-point gaps, so place 2
    // starts at 5 + 2 * 93.75 = 192.5.
    const double w = (375 - 40) / 4.0;
    EXPECT_EQ(cell->view_with_tag(100 + 2)->frame(), lx::Rect(5 + 2 * (w + 10), 0, w, w + 50));
    EXPECT_EQ(cell->view_with_tag(200 + 1)->frame(), lx::Rect(5 + w + 10, 10, w, w));
    EXPECT_EQ(cell->view_with_tag(200 + 1)->corner_radius(), w / 2);
    EXPECT_EQ(cell->view_with_tag(700)->frame(), lx::Rect(2.5, w + 72, w + 5, 15));
    EXPECT_EQ(cell->view_with_tag(800)->frame(), lx::Rect(2, w + 90, w + 6, 15));
    EXPECT_EQ(cell->view_with_tag(1000 + 3)->frame(),
              lx::Rect(5 + 3 * (w + 10) - 2.5, w + 120, w + 5, 15));
    // Row height is w + 140 = 223.75, so the name line, at w + 120 and 15 high, ends 5 points
    // above the foot of the row.
    EXPECT_EQ(WHeroRankCell::row_height(375), w + 140);
    // The button lies over the place.
    EXPECT_EQ(cell->content_view()->subviews().back()->tag(), 103);
}

TEST_F(WHeroRankCellTest, FigureLinesShowTheRecordWithCaptionsInTheAccent) {
    auto cell = make_cell();
    // kda is null, so its line keeps only the caption; the numeric win and act and the text mvp
    // each get a percent sign.
    cell->setArray_heros(ranked(
        {"libai"},
        {{"rank", "最强王者"}, {"win", 52.3}, {"mvp", "9.8"}, {"act", 12}, {"kda", nullptr}}));
    cell->draw_cell();

    EXPECT_EQ(line(*cell, 300)->text(), "段位 最强王者");
    EXPECT_EQ(line(*cell, 400)->text(), "胜率 52.3%");
    EXPECT_EQ(line(*cell, 500)->text(), "MVP 9.8%");
    EXPECT_EQ(line(*cell, 600)->text(), "KDA ");
    EXPECT_EQ(line(*cell, 700)->text(), "出场率 12%");

    // In 胜率 52.3% the caption and its following space, characters 0 to 2, are in the accent; from
    // character 3 the figure is grey and set in bold 10-point.
    const auto& styled = line(*cell, 400)->styled_text();
    EXPECT_EQ(styled.color_at(0), kAccent);
    EXPECT_EQ(styled.color_at(2), kAccent);
    EXPECT_EQ(styled.color_at(3), kRankCellGrey);
    EXPECT_EQ(styled.font_at(5), lx::Font::bold_system(10));

    auto title = std::dynamic_pointer_cast<lx::Label>(cell->view_with_tag(900));
    auto name = std::dynamic_pointer_cast<lx::Label>(cell->view_with_tag(1000));
    EXPECT_EQ(title->text(), "青莲剑仙");
    EXPECT_EQ(name->text(), "李白");
    EXPECT_EQ(name->text_color(), kRankCellGrey);
}

TEST_F(WHeroRankCellTest, AFigureThatCarriesItsPercentSignGetsNoSecond) {
    auto cell = make_cell();
    // A percent sign anywhere in the text, after a space or standing alone, stops a second one;
    // kda never gets one.
    cell->setArray_heros(
        ranked({"libai"}, {{"win", "53.1%"}, {"mvp", "9.8 %"}, {"act", "%"}, {"kda", "3.2"}}));
    cell->draw_cell();
    EXPECT_EQ(line(*cell, 400)->text(), "胜率 53.1%");
    EXPECT_EQ(line(*cell, 500)->text(), "MVP 9.8 %");
    EXPECT_EQ(line(*cell, 700)->text(), "出场率 %");
    EXPECT_EQ(line(*cell, 600)->text(), "KDA 3.2");
}

TEST_F(WHeroRankCellTest, PricesAreTheHerosOwnNotTheOnlineOnes) {
    auto cell = make_cell();
    // zhugeliang's online detail says 588 points; the record says 688 points or 888 diamonds.
    cell->setArray_heros(ranked({"zhugeliang", "taiyizhenren", "daji"}));
    cell->draw_cell();
    // Place 0 offers two prices joined by 或, and place 2 shows a text where a price would be.
    EXPECT_EQ(strip_texts(*cell->view_with_tag(800)),
              (std::vector<std::string>{"688", "或", "888"}));
    // Only points: one price, centred with its icon.
    const auto& single = *cell->view_with_tag(801);
    EXPECT_EQ(strip_texts(single), (std::vector<std::string>{"688"}));
    EXPECT_GT(single.subviews().front()->frame().x(), 0);
    EXPECT_EQ(strip_texts(*cell->view_with_tag(802)), (std::vector<std::string>{"新手任务赠送"}));
}

TEST_F(WHeroRankCellTest, AShortRowHidesTheRestAndTheirTapsDoNothing) {
    auto cell = make_cell();
    auto recorder = std::make_shared<RankCellRecorder>();
    cell->set_delegate(recorder);
    cell->setArray_heros(ranked({"libai", "daji", "houyi", "yase", "lianpo"}));
    // Only four of the five records are kept.
    EXPECT_EQ(cell->array_heros().size(), 4u);
    cell->draw_cell();
    cell->setArray_heros(ranked({"daji", "houyi"}));
    cell->draw_cell();

    // After the redraw with two heroes, every kind of view at places 2 and 3 is hidden and place 1
    // shows, so nothing from the earlier four lingers.
    for (int tag = 100; tag <= 1000; tag += 100) {
        EXPECT_FALSE(cell->view_with_tag(tag + 1)->is_hidden()) << tag;
        EXPECT_TRUE(cell->view_with_tag(tag + 2)->is_hidden()) << tag;
        EXPECT_TRUE(cell->view_with_tag(tag + 3)->is_hidden()) << tag;
    }
    auto button = [&](int tag) {
        return std::dynamic_pointer_cast<lx::Control>(cell->view_with_tag(tag));
    };
    // Button 101 reports houyi, the second record; button 102 has no record behind it and reports
    // nothing.
    cell->actionClick(*button(101));
    cell->actionClick(*button(102));
    EXPECT_EQ(recorder->tapped, (std::vector<std::string>{"houyi"}));
}

}  // namespace
