/*
 * Checks how the hero detail screen lays out its three pages (main, skill and build) by reading
 * the frames, colours and texts of their subviews after opening either a bundled hero with
 * open_shipped or a hand-built JSON record with open_record. The fixture adds two helpers that tap
 * a foot-menu character and then return the page it creates. It also adds filters that pick a
 * page's views by frame y or read the text of a list of labels. Tests that loop over several
 * records pop the navigation stack and settle after each one, so the next record opens on a fresh
 * screen. Expected positions are written as sums of the layout's fixed offsets, so a changed
 * margin shows up as a changed term.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "datascreens/WDataColors.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/widgets/StyledTextLabel.h"
#include "tests/datascreens/HeroDetailTest.h"

using nlohmann::json;

namespace {

using WDataColors::kAccent;
// Grey expected for the hero title and for the plain part of a styled skill line.
const lx::Color kDetailPagesGrey = lx::Color::rgb255(80, 80, 80);
// Blue expected for relation group names, skill names, rune page titles and the highlighted part
// of a styled skill line.
const lx::Color kBlue = lx::Color::rgb255(0, 67, 124);
// Colour of the unlit cells in a growth bar.
const lx::Color kPale = lx::Color::rgb255(245, 221, 212);

// Shares the screen-opening and view-search helpers of HeroDetailTest and adds page access for the
// lazily built tabs.
class HeroDetailPagesTest : public HeroDetailTest {
protected:
    // The skill page is only created by tapping "技", so this taps first and then reads the page.
    // The tap is an EXPECT rather than an ASSERT, so a failure is recorded and the caller still
    // receives the possibly null page to assert on.
    std::shared_ptr<WHeroDetailSkillPage> skill_page(
        const std::shared_ptr<WHeroDetailViewController>& detail) {
        EXPECT_TRUE(driver().tap_text("技"));
        return detail->tab_sv_skill();
    }

    // Same pattern for the build page, which only exists after "物" is tapped.
    std::shared_ptr<WHeroDetailBuildPage> build_page(
        const std::shared_ptr<WHeroDetailViewController>& detail) {
        EXPECT_TRUE(driver().tap_text("物"));
        return detail->tab_sv_item();
    }

    // The views of a page whose frames start at the given y.
    static std::vector<std::shared_ptr<lx::View>> views_at_y(const lx::View& page, double y) {
        std::vector<std::shared_ptr<lx::View>> found;
        for (const auto& view : page.subviews()) {
            // Compares y exactly, so callers must pass the same sum the layout produces; the
            // growth rows at 126 + 16 × row are whole numbers, so no rounding is involved.
            if (view->frame().y() == y)
                found.push_back(view);
        }
        return found;
    }

    // Keeps the labels' order, so a comparison also checks the subview order.
    static std::vector<std::string> texts(const std::vector<std::shared_ptr<lx::Label>>& found) {
        std::vector<std::string> out;
        for (const auto& label : found)
            out.push_back(label->text());
        return out;
    }
};

// Main page

TEST_F(HeroDetailPagesTest, MainPageShowsTheShippedHeroInSectionOrder) {
    // Opens the bundled record for "libai" and checks the main page against its known content.
    auto detail = open_shipped("libai");
    auto& page = *detail->tab_sv_main();
    EXPECT_EQ(section_titles(page),
              (std::vector<std::string>{"版本更新", "能力", "属性", "英雄关系", "英雄皮肤",
                                        "英雄点评", "使用心得", "背景故事"}));
    auto title = label_with_text(page, "青莲剑仙 李白");
    ASSERT_TRUE(title);
    // The title starts at x 80: the portrait spans 10 to 70, and a further 10 points separate the
    // two.
    EXPECT_EQ(title->frame(), lx::Rect(80, 13, 180, 20));
    EXPECT_EQ(title->text_color(), kDetailPagesGrey);
    auto tags = label_with_text(page, "刺客 收割 突进");
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->frame(), lx::Rect(80, 35, 180, 14));
    EXPECT_EQ(tags->text_color(), kAccent);
    // The portrait must be the page's first subview. A radius of 30 on a 60-point square draws it
    // as a circle.
    auto portrait = std::dynamic_pointer_cast<lx::ImageView>(page.subviews().front());
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->frame(), lx::Rect(10, 10, 60, 60));
    EXPECT_DOUBLE_EQ(portrait->corner_radius(), 30);
    EXPECT_EQ(portrait->image(), WImageMgr::hero_image("libai"));
    // The change log from the bundled configuration: its summary, then the hero's entry.
    auto summary = label_with_text(page, "新赛季平衡调整：前排更加坚韧，爆发型英雄有所收敛。");
    ASSERT_TRUE(summary);
    // The change log summary sits 35 points below the 81-point head block, which leaves room for
    // the section title above it.
    EXPECT_EQ(summary->frame().origin, lx::Point(20, 81 + 35));
    EXPECT_TRUE(label_with_text(page, "优势: 两段位移加上大招的不可选中，切入和脱离都很从容。"));
    // The content is taller than the visible frame, so the page has to scroll.
    EXPECT_GT(page.content_size().height, page.frame().height());
    // Writes a picture of the page for inspection; nothing is compared against it.
    write_page_png(page, "hero_detail_main.png");
}

// Three growth entries test the edge cases: a number in range, a value that is not a number, and a
// value above the ten cells. The empty skin list and an exif entry without a name test how empty
// sections are handled.
TEST_F(HeroDetailPagesTest, GrowthBarsStandBelowAnEmptyChangeLog) {
    auto detail =
        open_record(json{{"key", "zz_growth"},
                         {"grow", json::array({json{{"name", "生存能力"}, {"value", 4}},
                                               json{{"name", "文字"}, {"value", "abc"}},
                                               json{{"name", "过满"}, {"value", 12}}})},
                         {"skin", json::array()},
                         {"exif", json::array({json{{"name", ""}, {"value", "只有内容"}}})}});
    auto& page = *detail->tab_sv_main();
    // 81 from the head block, 10 from the missing change log, 10 of the section's own.
    auto header = label_with_text(page, "能力");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), lx::Rect(20, 103, 180, 16));
    auto first_row = label_with_text(page, "生存能力");
    ASSERT_TRUE(first_row);
    // Growth rows begin 23 points below the header's top and step down by 16.
    EXPECT_EQ(first_row->frame(), lx::Rect(20, 126, 60, 14));

    // Expected lit cells per row: "abc" lights none, and 12 is capped at all 10.
    const std::vector<int> lit = {4, 0, 10};
    for (std::size_t row = 0; row < lit.size(); ++row) {
        // Each row holds its name label plus its cells, all sharing the row's y.
        auto cells = views_at_y(page, 126 + 16.0 * static_cast<double>(row));
        std::vector<lx::Color> colours;
        for (const auto& cell : cells) {
            // Anything that is not a label is a bar cell, and every cell is 9 × 14.
            if (!std::dynamic_pointer_cast<lx::Label>(cell)) {
                EXPECT_EQ(cell->frame().size, lx::Size(9, 14));
                colours.push_back(cell->background_color());
            }
        }
        // Every row has exactly ten cells, whatever its value.
        ASSERT_EQ(colours.size(), 10u) << row;
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(colours[static_cast<std::size_t>(k)], k < lit[row] ? kAccent : kPale)
                << row << " " << k;
        // Index 0 of the row is its label, so cells[1] is the first cell at x 80. Cells step by 11
        // (9 wide plus a 2-point gap), which puts the tenth cell 9 steps on, at 179.
        EXPECT_EQ(cells[1]->frame().x(), 80);
        EXPECT_EQ(cells[10]->frame().x(), 80 + 11 * 9);
    }
    // No header for the empty skin list: the reviews follow the growth rows directly.
    EXPECT_EQ(section_titles(page), (std::vector<std::string>{"能力", "英雄点评"}));
    // Three growth rows take 48 points; the review header then follows 10 + 2 below them.
    EXPECT_EQ(label_with_text(page, "英雄点评")->frame().y(), 126 + 48 + 10 + 2);
    // An exif entry with an empty name still shows its value.
    EXPECT_TRUE(label_with_text(page, "只有内容"));
}

// Table of price inputs and the icons and texts each one should produce in the price line under
// the title.
TEST_F(HeroDetailPagesTest, PriceLineCases) {
    struct Case {
        const char* name;
        json prices;
        // (x, icon name or "" for an icon without a picture) for each icon
        std::vector<std::pair<double, std::string>> icons;
        std::vector<std::string> texts;
    };
    // Measured with the same font and parameters the layout uses, so the expected icon x follows
    // the real text width instead of a fixed number.
    const double gold_w =
        lx::TextLayout::measure("4800", lx::Font::bold_system(12), 0, 0, 13).width;
    const double points_w =
        lx::TextLayout::measure("588", lx::Font::bold_system(12), 0, 0, 13).width;
    // After two prices, the second icon's x is the first text's width + 15 + 18. Gold is trimmed
    // of spaces, an empty points value falls through to the diamond, and gold alone keeps an empty
    // second slot. Non-numeric gold becomes one note with no icons. A lone price starts at x 10.
    // Non-numeric points leave an icon without a picture and an empty text.
    const std::vector<Case> cases = {
        {"gold and points",
         {{"gold", "4800"}, {"points", "588"}},
         {{0, "icon_gold.png"}, {gold_w + 15 + 18, "icon_points.png"}},
         {"4800", "或", "588"}},
        {"gold and diamond",
         {{"gold", " 4800 "}, {"points", ""}, {"diamond", "200"}},
         {{0, "icon_gold.png"}, {gold_w + 15 + 18, "icon_diamond.png"}},
         {"4800", "或", "200"}},
        {"gold alone",
         {{"gold", "4800"}},
         {{0, "icon_gold.png"}, {gold_w + 15 + 18, ""}},
         {"4800", "或", ""}},
        {"gold as a note", {{"gold", "活动获得"}, {"points", "588"}}, {}, {"活动获得"}},
        {"points and diamond",
         {{"points", "588"}, {"diamond", "100"}},
         {{0, "icon_points.png"}, {points_w + 15 + 18, "icon_diamond.png"}},
         {"588", "或", "100"}},
        {"points alone", {{"points", "588"}}, {{10, "icon_points.png"}}, {"588"}},
        {"diamond alone", {{"diamond", "300"}}, {{10, "icon_diamond.png"}}, {"300"}},
        {"points not a number", {{"points", "限定"}}, {{10, ""}}, {""}},
    };
    for (const Case& c : cases) {
        // Each case's record is just its prices plus a key.
        json record = c.prices;
        record["key"] = "zz_price";
        auto detail = open_record(record);
        auto& page = *detail->tab_sv_main();
        std::shared_ptr<lx::View> price_view;
        for (const auto& view : page.subviews()) {
            // The price line is found by its exact frame; the ASSERT below fails if the layout
            // moves it.
            if (view->frame() == lx::Rect(80, 53, 160, 13))
                price_view = view;
        }
        ASSERT_TRUE(price_view) << c.name;
        std::vector<std::pair<double, std::string>> icons;
        for (const auto& view : price_view->subviews()) {
            if (auto icon = std::dynamic_pointer_cast<lx::ImageView>(view)) {
                EXPECT_EQ(icon->frame().size, lx::Size(12, 12)) << c.name;
                std::string name;
                // An icon's name is recovered by comparing its image with each known picture, and
                // stays "" when it has no image or matches none.
                for (const char* known : {"icon_gold.png", "icon_points.png", "icon_diamond.png"}) {
                    if (icon->image() && icon->image() == WImageMgr::com_image(known))
                        name = known;
                }
                icons.emplace_back(icon->frame().x(), name);
            }
        }
        EXPECT_EQ(icons, c.icons) << c.name;
        EXPECT_EQ(texts(labels(*price_view)), c.texts) << c.name;
        // A note fills the line's full 160-point width.
        if (c.texts.size() == 1 && c.icons.empty()) {
            EXPECT_EQ(labels(*price_view)[0]->frame(), lx::Rect(0, 0, 160, 12)) << c.name;
        }
        // Closes this record's screen before the next case opens another.
        navigation_->pop(false);
        settle();
    }
}

// Checks the relation grid and the skin grid that follows it. An empty relation group, thirteen
// heroes and a skin without a name cover the edge cases.
TEST_F(HeroDetailPagesTest, RelatedHeroesAndSkinsFillTheirGrids) {
    json many = json::array();
    for (int i = 0; i < 13; ++i)
        many.push_back("hero_" + std::to_string(i));
    auto detail = open_record(
        json{{"key", "zz_grid"},
             {"relation", json::array({json{{"name", "空组"}, {"order", json::array()}},
                                       json{{"name", "很多"}, {"order", many}, {"des", "说明"}}})},
             {"skin", json::array({json{{"key", "s1"}}, json{{"key", "s2"}, {"name", "有名"}}})}});
    auto& page = *detail->tab_sv_main();
    // 375 points: 7 columns of 45, so 13 heroes take two rows.
    auto group = label_with_text(page, "很多");
    ASSERT_TRUE(group);
    // The head block, the 10 points of the empty change log, then 35 down to the first group's
    // title.
    const double group_y = 81 + 10 + 35;
    EXPECT_EQ(group->frame(), lx::Rect(20, group_y, 345, 14));
    EXPECT_EQ(group->text_color(), kBlue);
    // A group with no heroes is left out entirely, title included.
    EXPECT_FALSE(label_with_text(page, "空组"));
    auto buttons = image_buttons(page);
    std::vector<std::string> keys = button_keys(buttons);
    // Keeps only the thirteen relation buttons; the skin buttons follow them in the list.
    keys.resize(13);
    EXPECT_EQ(keys.front(), "hero_0");
    // Button 7 starts the second row at x 20: 16 points below the title, plus one 45-point row.
    EXPECT_EQ(buttons[7]->frame(), lx::Rect(20, group_y + 16 + 45, 40, 40));
    // Button 12 is column 5 of that row, at 20 + 5 × 45.
    EXPECT_EQ(buttons[12]->frame(), lx::Rect(20 + 5 * 45, group_y + 16 + 45, 40, 40));
    auto des = label_with_text(page, "说明");
    ASSERT_TRUE(des);
    // Two 45-point rows, then 3 points before the description.
    EXPECT_EQ(des->frame().y(), group_y + 16 + 90 + 3);

    // Skins follow; one without a name is labelled by its position.
    const double skins_y = des->frame().y() + des->frame().height() + 5;
    EXPECT_EQ(label_with_text(page, "英雄皮肤")->frame().y(), skins_y + 10 + 2);
    // Skin buttons are 53 × 60 and step by 58 across, from x 20 to x 78.
    EXPECT_EQ(buttons[13]->frame(), lx::Rect(20, skins_y + 42, 53, 60));
    EXPECT_EQ(buttons[14]->frame(), lx::Rect(78, skins_y + 42, 53, 60));
    auto unnamed = label_with_text(page, "皮肤-0");
    ASSERT_TRUE(unnamed);
    // A skin's name label is 63 points below its button, allows two lines, and uses the skin's
    // index when the record gives no name.
    EXPECT_EQ(unnamed->frame(), lx::Rect(20, skins_y + 42 + 63, 53, 25));
    EXPECT_EQ(unnamed->number_of_lines(), 2);
    EXPECT_TRUE(label_with_text(page, "有名"));
    // The page ends 40 points below the skin rows. That bottom margin of 40 appears on every page.
    EXPECT_EQ(page.content_size().height, skins_y + 42 + 93 + 3 + 40);
}

// Skill page

TEST_F(HeroDetailPagesTest, SkillPageListsTheSkillsThenTheUpgradeOrders) {
    // Opens the skill page of the bundled hero and checks the skills first, then the upgrade
    // orders.
    auto detail = open_shipped("libai");
    auto page = skill_page(detail);
    ASSERT_TRUE(page);
    EXPECT_EQ(section_titles(*page), (std::vector<std::string>{"英雄技能", "技能加点"}));
    // Each skill name is joined to its slot ("被动技能" or "技能n") by two spaces.
    auto passive = label_with_text(*page, "侠客行  被动技能");
    ASSERT_TRUE(passive);
    EXPECT_EQ(passive->frame(), lx::Rect(60, 35 + 13, 200, 15));
    EXPECT_EQ(passive->text_color(), kBlue);
    EXPECT_TRUE(label_with_text(*page, "将进酒  技能1"));
    EXPECT_TRUE(label_with_text(*page, "青莲剑歌  技能3"));

    // Each of the four skills contributes two styled lines, a cooldown and a cost, which makes
    // eight in all.
    std::vector<std::shared_ptr<lx::StyledTextLabel>> lines;
    for (const auto& view : page->subviews()) {
        if (auto line = std::dynamic_pointer_cast<lx::StyledTextLabel>(view))
            lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0]->text(), "冷却:0");
    EXPECT_EQ(lines[0]->frame(), lx::Rect(60, 35 + 29, 300, 14));
    EXPECT_EQ(lines[1]->text(), "消耗:无");
    EXPECT_EQ(lines[2]->text(), "冷却:12/11.4/10.8/10.2/9.6/9秒");
    // Checks the colour changing from blue to grey between positions 2 and 3 of the styled text.
    EXPECT_EQ(lines[2]->styled_text().color_at(2), kBlue);
    EXPECT_EQ(lines[2]->styled_text().color_at(3), kDetailPagesGrey);

    // The orders, each skill button in the order to raise it.
    auto orders = image_buttons(*page);
    // Two orders of three buttons each; a key may repeat across orders.
    EXPECT_EQ(button_keys(orders), (std::vector<std::string>{"libai_1", "libai_2", "libai_3",
                                                             "libai_2", "libai_1", "libai_3"}));
    auto first_title = label_with_text(*page, "主一副二");
    ASSERT_TRUE(first_title);
    const double order_y = first_title->frame().y();
    // Order buttons sit 16 points under their title, step by 45, and have radius 20, which makes
    // 40-point circles.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(orders[static_cast<std::size_t>(i)]->frame(),
                  lx::Rect(20 + 45 * i, order_y + 16, 40, 40));
        EXPECT_DOUBLE_EQ(orders[static_cast<std::size_t>(i)]->corner_radius(), 20);
    }
    EXPECT_EQ(label_with_text(*page, "将进酒的位移和伤害是李白的核心，优先升满；有大招就点。")
                  ->frame()
                  .y(),
              order_y + 16 + 45 + 3);
    // Orders appear in the record's sequence.
    EXPECT_LT(label_with_text(*page, "主一副二")->frame().y(),
              label_with_text(*page, "主二副一")->frame().y());
    write_page_png(*page, "hero_detail_skill.png");
}

// Online skill data from the configuration and the record's "ability" list are merged entry by
// entry and field by field. The list is as long as the longer of the two, and a field missing
// online comes from the record entry at the same index.
TEST_F(HeroDetailPagesTest, SkillEntriesMergeTheOnlineListWithTheRecordKeyByKey) {
    // Leaves "cost" out when it is empty, so that the record's cost can show through.
    auto skill = [](const std::string& name, const std::string& cost) {
        json entry{{"name", name}};
        if (!cost.empty())
            entry["cost"] = cost;
        return entry;
    };
    json local = json::array({json{{"name", "本地0"}, {"cost", "本地消耗0"}, {"tip", "本地点评"}},
                              json{{"name", "本地1"}, {"cost", "本地消耗1"}},
                              json{{"name", "本地2"}}, json{{"name", "本地3"}}});
    struct Case {
        const char* name;
        json online;
        std::vector<std::string> names;
        std::vector<std::string> costs;
    };
    const std::vector<Case> cases = {
        {"online longer",
         json::array({skill("线上0", ""), skill("线上1", "线上消耗1"), skill("线上2", ""),
                      skill("线上3", ""), skill("线上4", "线上消耗4")}),
         {"线上0  被动技能", "线上1  技能1", "线上2  技能2", "线上3  技能3", "线上4  技能4"},
         {"消耗:本地消耗0", "消耗:线上消耗1", "消耗:", "消耗:", "消耗:线上消耗4"}},
        {"record longer",
         json::array({skill("线上0", ""), json::object(), skill("线上2", "")}),
         {"线上0  被动技能", "本地1  技能1", "线上2  技能2", "本地3  技能3"},
         {"消耗:本地消耗0", "消耗:本地消耗1", "消耗:", "消耗:"}},
        {"as long",
         json::array({json::object(), json::object(), json::object(), skill("线上3", "")}),
         {"本地0  被动技能", "本地1  技能1", "本地2  技能2", "线上3  技能3"},
         {"消耗:本地消耗0", "消耗:本地消耗1", "消耗:", "消耗:"}},
    };
    for (const Case& c : cases) {
        // Stores the online detail as JSON text under the hero's key; initPara reloads it before
        // the screen opens.
        configure(json{{"detail_zz_merge", json{{"skill", c.online}}.dump()}});
        WHeroDataMng::shareInstance().initPara();
        auto detail = open_record(json{{"key", "zz_merge"}, {"ability", local}});
        auto page = skill_page(detail);
        ASSERT_TRUE(page) << c.name;
        std::vector<std::string> names, costs;
        for (const auto& view : page->subviews()) {
            auto label = std::dynamic_pointer_cast<lx::Label>(view);
            // Skill names are the labels in bold 15. Cost lines are the styled lines starting with
            // "消耗" (rfind at 0 checks for a prefix).
            if (label && label->font() == lx::Font::bold_system(15))
                names.push_back(label->text());
            auto line = std::dynamic_pointer_cast<lx::StyledTextLabel>(view);
            if (line && line->text().rfind("消耗", 0) == 0)
                costs.push_back(line->text());
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(costs, c.costs) << c.name;
        navigation_->pop(false);
        settle();
    }
}

// Online "add_ability" replaces the record's orders as a whole rather than merging with them, so
// only the online title and its keys "a" and "b" appear.
TEST_F(HeroDetailPagesTest, OnlineSkillOrdersReplaceTheRecordsAndAnEmptyListKeepsItsHeader) {
    configure(json{{"detail_zz_order",
                    json{{"add_ability", json::array({json{{"name", "线上加点"},
                                                           {"order", json::array({"a", "b"})},
                                                           {"des", "线上说明"}}})}}
                        .dump()}});
    WHeroDataMng::shareInstance().initPara();
    auto detail = open_record(json{
        {"key", "zz_order"},
        {"add_ability", json::array({json{{"name", "本地加点"}, {"order", json::array({"c"})}}})}});
    auto page = skill_page(detail);
    EXPECT_TRUE(label_with_text(*page, "线上加点"));
    EXPECT_FALSE(label_with_text(*page, "本地加点"));
    EXPECT_EQ(button_keys(image_buttons(*page)), (std::vector<std::string>{"a", "b"}));
    navigation_->pop(false);
    settle();

    // An empty orders array still gives the header. With no skills, the height is 35 for the
    // skills header, 35 for the order header and 40 at the bottom; a record with no "add_ability"
    // at all gets 35 + 40.
    auto empty = open_record(json{{"key", "zz_empty_order"}, {"add_ability", json::array()}});
    auto empty_page = skill_page(empty);
    EXPECT_EQ(section_titles(*empty_page), (std::vector<std::string>{"英雄技能", "技能加点"}));
    EXPECT_EQ(empty_page->content_size().height, 35 + 35 + 40);
}

// Build page

TEST_F(HeroDetailPagesTest, BuildPageTotalsEachBuildAndShowsTheRunePages) {
    // Opens the bundled hero's build page and checks the build totals, the item grid and the rune
    // pages.
    auto detail = open_shipped("libai");
    auto page = build_page(detail);
    ASSERT_TRUE(page);
    EXPECT_EQ(section_titles(*page), (std::vector<std::string>{"推荐出装", "符文推荐"}));
    // 1350 + 710 + 2140 + 2950 + 2090 + 2180 and 650 + 1740 + 2140 + 2950 + 2090 + 2120.
    auto first_total = label_with_text(*page, "总价 11420");
    ASSERT_TRUE(first_total);
    EXPECT_TRUE(label_with_text(*page, "总价 11690"));
    EXPECT_EQ(first_total->text_color(), kAccent);
    auto first_title = label_with_text(*page, "常规出装");
    ASSERT_TRUE(first_title);
    // The total sits 25 points after the title's measured width, on the same line.
    const double title_w = first_title->frame().width();
    EXPECT_EQ(title_w, lx::TextLayout::measure_line("常规出装", lx::Font::bold_system(14)).width);
    EXPECT_EQ(first_total->frame(), lx::Rect(title_w + 25, 35, 200, 14));
    auto buttons = image_buttons(*page);
    // Item buttons are 16 points under the build title and step by 45. The next build's title
    // comes after one row and 3 points.
    EXPECT_EQ(buttons[0]->frame(), lx::Rect(20, 35 + 16, 40, 40));
    EXPECT_EQ(buttons[5]->frame(), lx::Rect(20 + 5 * 45, 35 + 16, 40, 40));
    EXPECT_EQ(label_with_text(*page, "对线出装")->frame().y(), 35 + 16 + 45 + 3);

    // One rune page of three runes, each with its name and properties under it.
    auto rune_page = label_with_text(*page, "10异变 10隐匿 10鹰眼");
    ASSERT_TRUE(rune_page);
    EXPECT_EQ(rune_page->text_color(), kBlue);
    // Three rune columns across the screen, each 125 points wide. Each icon is a third of a column
    // wide (about 41.67) and 105/90 of that tall (about 48.61).
    const double cw = 375.0 / 3, iw = cw / 3, ih = iw * 105 / 90;
    const double base = rune_page->frame().y() + 20;
    // Two builds of six items take buttons 0 to 11, so the rune buttons start at 12.
    EXPECT_EQ(button_keys({buttons[12], buttons[13], buttons[14]}),
              (std::vector<std::string>{"3", "5", "8"}));
    // The second rune sits in column 1, in the middle third of that column.
    EXPECT_EQ(buttons[13]->frame(), lx::Rect(cw + iw, base, iw, ih));
    auto rune_name = label_with_text(*page, "隐匿");
    ASSERT_TRUE(rune_name);
    // The rune's name is 2 points under its icon and as wide as its column.
    EXPECT_EQ(rune_name->frame(), lx::Rect(cw, base + ih + 2, cw, 15));
    // The note without runes: its name, then its text.
    auto note = label_with_text(*page, "打野提示");
    ASSERT_TRUE(note);
    // The note follows one row of rune icon height plus 66, then 8 points.
    EXPECT_EQ(note->frame().y(), base + (ih + 66) + 8);
    write_page_png(*page, "hero_detail_build.png");
}

// A build with an empty item string totals 0 but still gets a button with an empty key. A build
// whose items are an array is skipped, title included. Unknown items get buttons but add nothing
// to the total, so "未知" totals 250. When "play" is present, "recommend_items" is ignored.
TEST_F(HeroDetailPagesTest, BuildEdgeCases) {
    json runes = json::array();
    for (int i = 0; i < 10; ++i)
        runes.push_back("1");
    auto detail = open_record(
        json{{"key", "zz_build"},
             {"play", json::array({json{{"title", "空"}, {"items", ""}},
                                   json{{"title", "数组"}, {"items", json::array({"tiejian"})}},
                                   json{{"title", "未知"}, {"items", "tiejian,nothing"}}})},
             {"recommend_items", json::array({json{{"title", "备用"}, {"items", "tiejian"}}})},
             {"rune",
              json::array({json{{"name", "空页"}, {"order", json::array()}},
                           json{{"name", "十个"}, {"order", runes}}, json{{"des", "没有名字"}}})}});
    auto page = build_page(detail);
    EXPECT_TRUE(label_with_text(*page, "总价 0"));
    EXPECT_FALSE(label_with_text(*page, "数组"));
    EXPECT_FALSE(label_with_text(*page, "备用"));
    EXPECT_TRUE(label_with_text(*page, "总价 250"));
    auto buttons = image_buttons(*page);
    EXPECT_EQ(button_keys({buttons[0], buttons[1], buttons[2]}),
              (std::vector<std::string>{"", "tiejian", "nothing"}));
    // A rune page with no runes, and one with no name, are both left out.
    EXPECT_FALSE(label_with_text(*page, "空页"));
    EXPECT_FALSE(label_with_text(*page, "没有名字"));
    // Ten runes take four rows of the icon height plus 66.
    auto ten = label_with_text(*page, "十个");
    ASSERT_TRUE(ten);
    // The icon height on the 375-point screen: a ninth of the width, scaled by 105/90.
    const double ih = 375.0 / 9 * 105 / 90;
    // Ten runes at three per row need four rows.
    EXPECT_DOUBLE_EQ(page->content_size().height, ten->frame().y() + 20 + 4 * (ih + 66) + 8 + 40);
    // The text of rune "1" is shown under its icon.
    EXPECT_TRUE(label_with_text(*page, "攻击速度+1.6%"));

    navigation_->pop(false);
    settle();
    // Without a "play" list the record's "recommend_items" stand in.
    auto fallback = open_record(
        json{{"key", "zz_build2"},
             {"recommend_items", json::array({json{{"title", "备用"}, {"items", "tiejian"}}})}});
    // With no "play" key, the fallback list's title appears.
    EXPECT_TRUE(label_with_text(*build_page(fallback), "备用"));
}

// On the 320 × 568 device, grids fit six columns and rune columns are a third of 320.
TEST_F(HeroDetailPagesTest, ASmallPhoneNarrowsTheGridsAndRuneColumns) {
    lx::Device::set_current(lx::Device::phone_small());
    json heroes = json::array(), runes = json::array();
    for (int i = 0; i < 13; ++i)
        heroes.push_back("hero_" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        runes.push_back("1");
    auto detail = open_record(
        json{{"key", "zz_small"},
             {"relation", json::array({json{{"name", "组"}, {"order", heroes}, {"des", "说明"}}})},
             {"rune", json::array({json{{"name", "十个"}, {"order", runes}}})}});
    // The page spans the screen between a 44-point top and a 50-point bottom.
    EXPECT_EQ(detail->tab_sv_main()->frame(), lx::Rect(0, 44, 320, 568 - 44 - 50));
    // (310 - 6 x 40) / 5 = 14 between the circles.
    EXPECT_EQ(detail->view_foot()->view_with_tag(105)->frame().x(), 5 * 54);

    // 6 columns: 13 heroes take 3 rows before the description.
    auto& main_page = *detail->tab_sv_main();
    const double group_y = label_with_text(main_page, "组")->frame().y();
    // Thirteen heroes in rows of six take three 45-point rows, which adds 135.
    EXPECT_EQ(label_with_text(main_page, "说明")->frame().y(), group_y + 16 + 135 + 3);
    // Button 12 is the first of the third row, since 12 = 2 × 6.
    EXPECT_EQ(image_buttons(main_page)[12]->frame().origin, lx::Point(20, group_y + 16 + 90));

    // Rune columns of 106.67 with icons of 35.56 x 41.48; ten runes take four rows.
    auto page = build_page(detail);
    auto buttons = image_buttons(*page);
    ASSERT_EQ(buttons.size(), 10u);
    // Button 4 is row 1, column 1; its x is one column (320/3) plus one icon width (320/9).
    EXPECT_NEAR(buttons[4]->frame().x(), 320.0 / 3 + 320.0 / 9, 1e-9);
    EXPECT_NEAR(buttons[4]->frame().width(), 35.56, 0.01);
    EXPECT_NEAR(buttons[4]->frame().height(), 41.48, 0.01);
    // The rune page, from its name down, takes 20 + 4 x 107.48 + 8 points.
    const double page_top = label_with_text(*page, "十个")->frame().y();
    // 107.48 is the icon height 41.48 plus 66, repeated for four rows.
    EXPECT_NEAR(page->content_size().height - 40 - page_top, 20 + 4 * 107.48 + 8, 0.01);
}

}  // namespace
