#include <gtest/gtest.h>

#include <algorithm>

#include "community/feeds/KXComDolmCardLayout.h"

using nlohmann::json;
using Part = KXComDolmCardLayout::Part;

namespace {

json items(int count) {
    json keys = json::array();
    for (int i = 0; i < count; ++i)
        keys.push_back("k" + std::to_string(i));
    return keys;
}

json card(const std::string& type_key, const std::string& title_pre, json blocks) {
    return {
        {"title_pre", title_pre}, {"title", "标题"}, {"type_key", type_key}, {"blocks", blocks}};
}

std::vector<Part> icons_of(const KXComDolmCardLayout& layout) {
    std::vector<Part> icons;
    for (const Part& part : layout.parts())
        if (part.kind == Part::Kind::Icon)
            icons.push_back(part);
    return icons;
}

TEST(KXComDolmCardLayoutTest, IconRowsOfSevenAtTheDrawnPitch) {
    json block = {{"name", "出门装备"}, {"des", "说明"}, {"items", items(8)}};
    auto eight = KXComDolmCardLayout::lay_out(
        card("globe_share_item", "后羿出装", json::array({block})), 286);
    block["items"] = items(7);
    auto seven = KXComDolmCardLayout::lay_out(
        card("globe_share_item", "后羿出装", json::array({block})), 286);
    auto icons = icons_of(eight);
    ASSERT_EQ(icons.size(), 8u);
    EXPECT_EQ(icons[6].frame, lx::Rect(210, icons[0].frame.y(), 30, 30));
    EXPECT_EQ(icons[7].frame, lx::Rect(0, icons[0].frame.y() + 35, 30, 30));
    EXPECT_EQ(eight.height() - seven.height(), 35);

    auto runes = icons_of(KXComDolmCardLayout::lay_out(
        card("globe_share_rune", "李白符文", {{{"name", "红"}, {"items", items(8)}}}), 286));
    EXPECT_EQ(runes[6].frame, lx::Rect(180, runes[0].frame.y(), 25, 30));
    EXPECT_EQ(runes[7].frame.x(), 0);
    EXPECT_EQ(runes[7].corner_radius, 12.5);
}

TEST(KXComDolmCardLayoutTest, EveryKindDrawsInsideTheHeightItMeasures) {
    std::string long_text(400, 'w');
    const json cards[] = {
        card("globe_share_item", "后羿出装",
             {{{"name", "出门装备"}, {"des", long_text}, {"items", items(3)}},
              {{"name", "后期神装"}, {"des", "好"}, {"items", items(6)}}}),
        card("globe_share_skill", "李白连招",
             {{{"name", "连招"}, {"des", long_text}, {"items", items(6)}}}),
        card("globe_share_team", "5v5阵容",
             {{{"name", "5v5阵容"}, {"des", long_text}, {"items", items(5)}}}),
        card("globe_share_rune", "李白符文",
             {{{"name", "红"}, {"des", long_text}, {"items", items(10)}}}),
        card("globe_share_team", "开黑",
             {{{"name", "游戏大区"}, {"des", "苹果微信12区"}},
              {{"name", "玩家昵称"}, {"des", "夜猫子"}},
              {{"name", "擅长英雄"}, {"des", "带飞"}, {"items", items(3)}}}),
    };
    for (const json& dolm : cards) {
        SCOPED_TRACE(dolm.dump());
        auto layout = KXComDolmCardLayout::lay_out(dolm, 286);
        double bottom = 0;
        for (const Part& part : layout.parts())
            bottom = std::max(bottom, part.frame.max_y());
        EXPECT_LE(bottom, layout.height());
        EXPECT_GE(bottom, layout.height() - 15);
    }
}

TEST(KXComDolmCardLayoutTest, KindsAndTitleButtons) {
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
    ASSERT_EQ(build.parts().size(), 2u);
    EXPECT_EQ(build.parts()[1].payload, "后羿");
}

}  // namespace
