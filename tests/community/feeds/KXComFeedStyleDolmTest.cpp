/*
 * Tests the structured post format that KXComFeedStyle reads and measures. post_text writes a
 * post's fields in a fixed order through WGenOrderJson behind a "json:" marker, get_dolm_feed
 * parses such text back into an object, and get_dolm_heigh picks a per-kind measure to turn the
 * parsed post into a card height. every_kind builds one sample post per kind, with kHostile as a
 * title or description. The tests cover round trips of every kind, the exact bytes written, where
 * the marker is accepted, what survives text cut inside a block, and which measure a post's kind
 * selects.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedStyle.h"
#include "gamedata/WGenOrderJson.h"

using nlohmann::json;

namespace {

// A title that once broke the writer: a placeholder key, quotes, a backslash, control
// characters, markup and an emoji.
const std::string kHostile = "DolmKey_101_title \"引号\" \\ 斜杠\n换行\t<b>😀 DolmKey_102_type_key";

// Puts "des" in only when it is given, so an empty string still adds the key, and puts "items" in
// only when the list is non-empty; the round trips can then tell an empty description from an
// absent one.
json block(const std::string& name,
           std::optional<std::string> des,
           std::vector<std::string> items) {
    json result = json::object();
    result["name"] = name;
    if (des)
        result["des"] = *des;
    if (!items.empty())
        result["items"] = items;
    return result;
}

// The post text a composer writes for a kind.
std::string post_text(const std::string& title_pre,
                      const std::optional<std::string>& title,
                      const std::string& type_key,
                      const json& blocks) {
    // The writer emits keys in the order they are added, and that order is what
    // LineupIsWrittenInTheFixedMemberOrder pins down; as that test shows, a nullopt title is left
    // out of the output.
    WGenOrderJson writer;
    writer.add_object_key(json(title_pre), "title_pre");
    writer.add_object_key(title ? std::optional<json>(*title) : std::nullopt, "title");
    writer.add_object_key(json(type_key), "type_key");
    writer.add_object_key(blocks, "blocks");
    // get_dolm_feed looks for this "json:" prefix at the start of the text.
    return "json:" + writer.gen_order_json();
}

// name only labels the SCOPED_TRACE; the other three fields are what post_text writes.
struct Kind {
    const char* name;
    std::string title_pre;
    std::string type_key;
    json blocks;
};

// The first kind covers all three description cases in its blocks: kHostile, an empty string and
// none at all. Lineup and team-up call share the type_key "globe_share_team" and differ only in
// title_pre.
std::vector<Kind> every_kind() {
    return {
        {"item build", "后羿出装", "globe_share_item",
         json::array({block("出门装备", kHostile, {"a", "b", "c"}),
                      block("中期出装", "", {"d", "e", "f"}),
                      block("后期神装", std::nullopt, {"g", "h", "i", "j", "k", "l"})})},
        {"skill combo", "妲己连招", "globe_share_skill",
         json::array({block("连招", kHostile,
                            {"daji_1", "daji_2", "attack", "daji_3", "daji_1", "attack"})})},
        {"lineup", "5v5阵容", "globe_share_team",
         json::array({block("5v5阵容", kHostile, {"h1", "h2", "h3", "h4", "h5"})})},
        {"team-up call", "开黑", "globe_share_team",
         json::array({block("游戏大区", "苹果微信12区", {}), block("玩家昵称", kHostile, {}),
                      block("排位段位", "王者", {}), block("上线时间", "每天晚上", {}),
                      block("擅长英雄", kHostile, {"h1", "h2", "h3"})})},
        {"rune page", "李白符文", "globe_share_rune",
         json::array({block("红色", kHostile, {"r1", "r2"}), block("蓝色", "", {"r3"})})},
    };
}

// Every field must come back equal after writing and reading, including the blocks compared as
// whole JSON values.
TEST(KXComFeedStyleTest, EveryKindRoundTripsWithHostileTexts) {
    for (const Kind& kind : every_kind()) {
        SCOPED_TRACE(kind.name);
        std::string text = post_text(kind.title_pre, kHostile, kind.type_key, kind.blocks);
        auto read = KXComFeedStyle::get_dolm_feed(text);
        ASSERT_TRUE(read);
        EXPECT_EQ((*read)["title"], kHostile);
        EXPECT_EQ((*read)["title_pre"], kind.title_pre);
        EXPECT_EQ((*read)["type_key"], kind.type_key);
        EXPECT_EQ((*read)["blocks"], kind.blocks);
        // Chinese stays as characters so that keyword searches find it.
        EXPECT_NE(text.find(kind.title_pre), std::string::npos);
        EXPECT_EQ(text.find("\\u"), std::string::npos);
    }
}

// The top-level keys follow the writer's order, but the block's keys come out as des, items, name:
// the block is one nlohmann::json object, whose default object type keeps its keys sorted. The
// quotes in the title are escaped as \".
TEST(KXComFeedStyleTest, LineupIsWrittenInTheFixedMemberOrder) {
    std::string text = post_text("单条之王", "标题 \"1\"", "globe_share_team",
                                 json::array({block("单条之王", "说明", {"houyi"})}));
    EXPECT_EQ(text,
              "json:{\"title_pre\":\"单条之王\",\"title\":\"标题 \\\"1\\\"\",\"type_key\":"
              "\"globe_share_team\",\"blocks\":[{\"des\":\"说明\",\"items\":[\"houyi\"],"
              "\"name\":\"单条之王\"}]}");
    // A missing title is left out and the rest keep their order.
    EXPECT_EQ(post_text("单条之王", std::nullopt, "globe_share_team", json::array()),
              "json:{\"title_pre\":\"单条之王\",\"type_key\":\"globe_share_team\",\"blocks\":[]}");
}

// Leading spaces, a tab and the ideographic space U+3000 before the marker are accepted, as is
// trailing space. A leading newline, a capital J, words before the marker, an array, a space after
// the colon, unparsable JSON and empty text are all rejected.
TEST(KXComFeedStyleTest, RecognisesOnlyTheMarkerAtTheStart) {
    struct Case {
        const char* text;
        bool structured;
    };
    const Case cases[] = {
        {"json:{\"type_key\":\"x\"}", true},
        {" \t\u3000json:{\"type_key\":\"x\"}  ", true},
        {"\njson:{\"type_key\":\"x\"}", false},
        {"Json:{\"type_key\":\"x\"}", false},
        {"看看 json:{\"type_key\":\"x\"}", false},
        {"json:[{\"type_key\":\"x\"}]", false},
        {"json: {\"type_key\":\"x\"}", false},
        {"json:{\"broken", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KXComFeedStyle::get_dolm_feed(std::string(c.text)).has_value(), c.structured);
    }
    // An absent text reads as no structured post.
    EXPECT_FALSE(KXComFeedStyle::get_dolm_feed(std::nullopt));
}

// Built on the first kind, which has three blocks: each cut lands inside block n, and the reader
// must keep the n complete blocks before it.
TEST(KXComFeedStyleTest, TextCutInsideABlockKeepsTheCompleteBlocksBeforeIt) {
    const Kind build = every_kind()[0];
    std::string text = post_text(build.title_pre, "标题", build.type_key, build.blocks);
    // Finds "\"blocks\":[" and then steps n+1 times to the next {", which lands on the opening
    // brace of block n. No title or item text in this post contains {", so each step lands on a
    // block.
    auto block_start = [&](int n) {
        std::size_t at = text.find("\"blocks\":[");
        for (int i = 0; i <= n; ++i)
            at = text.find("{\"", at + 1);
        return at;
    };
    for (int cut_block = 0; cut_block < 3; ++cut_block) {
        SCOPED_TRACE(cut_block);
        // Adding 8 keeps only the block's opening bytes. For block 0 that is {"des":" and for
        // block 2, which has no des, it is {"items", so the block is always left unfinished.
        auto read = KXComFeedStyle::get_dolm_feed(text.substr(0, block_start(cut_block) + 8));
        ASSERT_TRUE(read);
        EXPECT_EQ((*read)["title"], "标题");
        if (cut_block == 0) {
            // With the first block cut, the reader drops the "blocks" key altogether rather than
            // keeping an empty array.
            EXPECT_FALSE(read->contains("blocks"));
        } else {
            ASSERT_EQ((*read)["blocks"].size(), std::size_t(cut_block));
            EXPECT_EQ((*read)["blocks"].back(), build.blocks[cut_block - 1]);
        }
    }
    // Cut before the blocks begin: no structured post, the text shows as it is.
    EXPECT_FALSE(KXComFeedStyle::get_dolm_feed(text.substr(0, text.find(",\"type_key"))));
}

// A type_key that is unknown, missing or not a string gives the fixed height 100. A "blocks" value
// that is a string, or an array with no object in it, adds nothing beyond the title-only height.
TEST(KXComFeedStyleTest, UnknownKindMeasures100AndWrongTypesCountAsAbsent) {
    KXComFeedStyle style(375, false);
    EXPECT_EQ(style.get_dolm_heigh(json{{"type_key", "globe_share_other"}}), 100.0);
    EXPECT_EQ(style.get_dolm_heigh(json::object()), 100.0);
    EXPECT_EQ(style.get_dolm_heigh(json{{"type_key", 5}}), 100.0);

    json title_only = {
        {"title_pre", "后羿出装"}, {"title", "标题"}, {"type_key", "globe_share_item"}};
    double title_height = style.get_dolm_heigh(title_only);
    EXPECT_GT(title_height, 3);
    for (json wrong : {json("blocks"), json::array({1, "x", nullptr})}) {
        json dolm = title_only;
        dolm["blocks"] = wrong;
        EXPECT_EQ(style.get_dolm_heigh(dolm), title_height);
    }
    json odd = title_only;
    // One block object whose name, des and items all have the wrong types still adds exactly 3 + 3
    // over the title-only height.
    odd["blocks"] = json::array({{{"name", 3}, {"des", json::array()}, {"items", "k"}}});
    EXPECT_EQ(style.get_dolm_heigh(odd), title_height + 3 + 3);
}

TEST(KXComFeedStyleTest, GetDolmHeighUsesTheMeasureOfThePostsKind) {
    KXComFeedStyle style(375, false);
    using Measure = double (KXComFeedStyle::*)(const json&) const;
    struct Case {
        const char* type_key;
        const char* title_pre;
        Measure measure;
    };
    // The two "globe_share_team" rows differ only in title_pre, so title_pre is what chooses
    // between the lineup measure and the team-up call measure.
    const Case cases[] = {
        {"globe_share_item", "后羿出装", &KXComFeedStyle::_get_dolm_item_heigh},
        {"globe_share_skill", "妲己连招", &KXComFeedStyle::_get_dolm_skill_heigh},
        {"globe_share_rune", "李白符文", &KXComFeedStyle::_get_dolm_rune_heigh},
        {"globe_share_team", "5v5阵容", &KXComFeedStyle::_get_dolm_team_heigh},
        {"globe_share_team", "开黑", &KXComFeedStyle::_get_dolm_playteam_heigh},
    };
    // A description long enough to wrap, so its point size shows in the measure.
    const json blocks = json::array({block("擅长英雄", std::string(300, 'w'), {"a", "b", "c"})});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title_pre);
        json dolm = {{"title_pre", c.title_pre},
                     {"title", "标题"},
                     {"type_key", c.type_key},
                     {"blocks", blocks}};
        // get_dolm_heigh must give exactly what the matching measure gives for the same post.
        EXPECT_EQ(style.get_dolm_heigh(dolm), (style.*c.measure)(dolm));
    }
    // Each measure measures the post as its own kind, whatever the post says it is: a lineup
    // measures descriptions at 11 points, a team-up call lays its blocks out as rows.
    json item = {{"title_pre", "后羿出装"},
                 {"title", "标题"},
                 {"type_key", "globe_share_item"},
                 {"blocks", blocks}};
    // Both pairs are measured on the same item post, so any difference comes from the measure
    // itself.
    EXPECT_NE(style._get_dolm_team_heigh(item), style._get_dolm_item_heigh(item));
    EXPECT_NE(style._get_dolm_playteam_heigh(item), style._get_dolm_item_heigh(item));
}

}  // namespace
