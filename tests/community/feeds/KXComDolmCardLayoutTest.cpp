/*
 * Lays out share cards from JSON at a width of 286 and checks the part frames, the card height,
 * the chosen kind and the payloads. Each card has title_pre, title, type_key, and a list of blocks
 * with name, des and items. Expected heights are rebuilt from h, which measures text at the card
 * width, plus the fixed gaps the layout adds. A change to any spacing or font size therefore shows
 * up as a height mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "community/feeds/KXComDolmCardLayout.h"
#include "platform/graphics/TextLayout.h"

using nlohmann::json;
using Part = KXComDolmCardLayout::Part;

namespace {

// Item keys run from k0 to k(count - 1), one icon per key.
json items(int count) {
    json keys = json::array();
    for (int i = 0; i < count; ++i)
        keys.push_back("k" + std::to_string(i));
    return keys;
}

// Every card shares the title 标题, so the title line measured in the tests is title_pre, a colon
// and 标题.
json card(const std::string& type_key, const std::string& title_pre, json blocks) {
    return {
        {"title_pre", title_pre}, {"title", "标题"}, {"type_key", type_key}, {"blocks", blocks}};
}

// Keeps the icon parts in the order the layout emits them, which the frame checks index into.
std::vector<Part> icons_of(const KXComDolmCardLayout& layout) {
    std::vector<Part> icons;
    for (const Part& part : layout.parts())
        if (part.kind == Part::Kind::Icon)
            icons.push_back(part);
    return icons;
}

// What the text measures in the system font of `size` at the card width.
double h(const std::string& text, double size) {
    return text.empty() ? 0 : lx::TextLayout::measure(text, lx::Font::system(size), 286).height;
}

TEST(KXComDolmCardLayoutTest, IconsSitAt35ButEachRowAdvancesTheCard33) {
    json block = {{"name", "出门装备"}, {"des", "说明"}, {"items", items(8)}};
    auto eight = KXComDolmCardLayout::lay_out(
        card("globe_share_item", "后羿出装", json::array({block})), 286);
    block["items"] = items(7);
    auto seven = KXComDolmCardLayout::lay_out(
        card("globe_share_item", "后羿出装", json::array({block})), 286);
    auto icons = icons_of(eight);
    ASSERT_EQ(icons.size(), 8u);
    // Icons step 35 across, so index 6 sits at 6 × 35 = 210 and a row holds seven. The eighth icon
    // wraps to x 0, 35 lower.
    EXPECT_EQ(icons[6].frame, lx::Rect(210, icons[0].frame.y(), 30, 30));
    EXPECT_EQ(icons[7].frame, lx::Rect(0, icons[0].frame.y() + 35, 30, 30));
    // Two rows advance 66, measured and drawn: the description starts there.
    EXPECT_EQ(eight.height() - seven.height(), 33);
    for (const Part& part : eight.parts()) {
        if (part.kind == Part::Kind::Description) {
            EXPECT_EQ(part.frame.y(), icons[0].frame.y() + 66);
        }
    }

    auto runes = icons_of(KXComDolmCardLayout::lay_out(
        card("globe_share_rune", "李白符文", {{{"name", "红"}, {"items", items(8)}}}), 286));
    // Runes are 25 wide and step 30: index 6 sits at 6 × 30 = 180, index 7 wraps to x 0, and each
    // is rounded by half its width, 12.5.
    EXPECT_EQ(runes[6].frame, lx::Rect(180, runes[0].frame.y(), 25, 30));
    EXPECT_EQ(runes[7].frame.x(), 0);
    EXPECT_EQ(runes[7].corner_radius, 12.5);
}

TEST(KXComDolmCardLayoutTest, EachKindMeasuresItsDescriptionsAtItsOwnSize) {
    // Long enough to wrap, so every point size measures differently.
    const std::string des(300, 'w');
    const std::string name = "出门装备";
    // The title line is title_pre, a colon and the title, measured at 13 points, then 3 below it.
    const double title = h("后羿出装:标题", 13) + 3;
    const double title_team = h("开黑:标题", 13) + 3;
    struct Case {
        const char* kind;
        json dolm;
        double height;
    };
    // Each expected height is the sum the layout should reach: per block, the name at 12 plus 3,
    // the description at the kind's size plus 3, and 33 per icon row. The 3, 3 and 6 build items
    // each fit one seven-wide row, while the nine skill icons and eight runes take two rows (66).
    // The lineup measures its description at 11.
    const Case cases[] = {
        {"item build: 3, 3 and 6 items, one row each",
         card("globe_share_item", "后羿出装",
              {{{"name", name}, {"des", des}, {"items", items(3)}},
               {{"name", name}, {"des", des}, {"items", items(3)}},
               {{"name", name}, {"des", des}, {"items", items(6)}}}),
         title + 3 * (h(name, 12) + 3 + h(des, 12) + 3 + 33)},
        {"skill combo",
         card("globe_share_skill", "后羿出装",
              {{{"name", name}, {"des", des}, {"items", items(9)}}}),
         title + h(name, 12) + 3 + 66 + h(des, 12) + 3},
        {"rune page: 8 runes, two rows",
         card("globe_share_rune", "后羿出装",
              {{{"name", name}, {"des", des}, {"items", items(8)}}}),
         title + h(name, 12) + 3 + h(des, 12) + 3 + 66},
        {"lineup",
         card("globe_share_team", "后羿出装",
              {{{"name", name}, {"des", des}, {"items", items(5)}}}),
         title + h(name, 12) + 3 + 33 + h(des, 11) + 3},
        {"team-up call as its composer writes it",
         card("globe_share_team", "开黑",
              {{{"name", "游戏大区"}, {"des", "苹果微信12区"}},
               {{"name", "玩家昵称"}, {"des", des}},
               {{"name", "排位段位"}, {"des", "王者"}},
               {{"name", "上线时间"}, {"des", "每天晚上"}},
               {{"name", "擅长英雄"}, {"des", des}, {"items", items(3)}}}),
         title_team + 5 * 15 + 33 + h(des, 13) + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto layout = KXComDolmCardLayout::lay_out(c.dolm, 286);
        // EXPECT_DOUBLE_EQ tolerates the rounding left when measured heights are added in a
        // different order.
        EXPECT_DOUBLE_EQ(layout.height(), c.height);
        // Nothing drawn reaches below the card.
        double bottom = 0;
        for (const Part& part : layout.parts())
            bottom = std::max(bottom, part.frame.max_y());
        // Every part must end within the reported height, so the card cannot cut off its last row
        // or description.
        EXPECT_LE(bottom, layout.height());
    }
}

TEST(KXComDolmCardLayoutTest, KindsAndTitleButtons) {
    // Both cards share the type_key globe_share_team. title_pre alone decides between PlayTeam
    // (开黑) and Lineup (5v5阵容).
    EXPECT_EQ(KXComDolmCardLayout::kind_of(card("globe_share_team", "开黑", json::array())),
              KXComDolmKind::PlayTeam);
    EXPECT_EQ(KXComDolmCardLayout::kind_of(card("globe_share_team", "5v5阵容", json::array())),
              KXComDolmKind::Lineup);
    // A skill combo titled without its word has no title button and keyless icons.
    auto skill = KXComDolmCardLayout::lay_out(
        card("globe_share_skill", "李白", {{{"name", "连招"}, {"items", items(2)}}}), 286);
    for (const Part& part : skill.parts()) {
        EXPECT_NE(part.kind, Part::Kind::HeroNameButton);
        if (part.kind == Part::Kind::Icon) {
            EXPECT_FALSE(part.payload);
        }
    }
    auto build =
        KXComDolmCardLayout::lay_out(card("globe_share_item", "后羿出装", json::array()), 286);
    // With no blocks, only two parts remain. The second carries 后羿, which is the title_pre without
    // its trailing 出装.
    ASSERT_EQ(build.parts().size(), 2u);
    EXPECT_EQ(build.parts()[1].payload, "后羿");
}

}  // namespace
