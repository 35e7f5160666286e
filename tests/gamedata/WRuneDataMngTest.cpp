/*
 * Checks the rune list that the shared manager loads from a JSON array file; before each test the
 * fixture writes a small built-in table and reloads it. The tests cover the word filter on
 * "filter", the property name list and joined text added to each rune at load, case-blind lookup,
 * related runes found through that text, the flagged reload from a downloaded file, and reads
 * during reloads. A second fixture checks the bundled file when it was built.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

// Builds a "common" list of named properties, each worth "1"; the tests here read only the names.
nlohmann::json props(std::initializer_list<const char*> names) {
    nlohmann::json common = nlohmann::json::array();
    for (const char* name : names)
        common.push_back({{"key", name}, {"value", "1"}});
    return common;
}

// Filters hold a colour and a level split at ";". Ab has no properties and nf's common is not a
// list, so both end up with no property names.
const nlohmann::json runes = {
    {{"key", "1"}, {"filter", "红色;五级"}, {"common", props({"攻击速度", "暴击率"})}},
    {{"key", "2"}, {"filter", "红色;四级"}, {"common", props({"暴击率"})}},
    {{"key", "5"}, {"filter", "蓝色;五级"}, {"common", props({"物理攻击"})}},
    // A longer name ending with another rune's name, and an entry without a name.
    {{"key", "8"},
     {"filter", "绿色;五级"},
     {"common", {{{"key", "最大物理攻击"}, {"value", "1"}}, {{"value", "3"}}}}},
    {{"key", "Ab"}, {"filter", "绿色;一级"}},   // no properties
    {{"key", "nf"}, {"common", "not a list"}},  // no "filter": matches every word
};

}  // namespace

class WRuneDataMngTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        write_built_in_data_file("dolm_runes", runes.dump());
        mng().initPara();
    }

    static WRuneDataMng& mng() { return WRuneDataMng::shareInstance(); }
};

TEST_F(WRuneDataMngTest, FiltersByEveryWord) {
    struct Case {
        std::vector<std::string> words;
        Keys expected;
    };
    // Every word must be one of a rune's filter parts, in any order. Red plus level five matches
    // only 1, nf with no filter passes each case, and an empty word list passes all.
    const Case cases[] = {
        {{}, {"1", "2", "5", "8", "Ab", "nf"}},
        {{"五级", "红色"}, {"1", "nf"}},
        {{"五级"}, {"1", "5", "8", "nf"}},
        {{"绿色", "一级"}, {"Ab", "nf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(keys_of(mng().get_rune_list_pro(c.words, {})), c.expected);
    }
    // Property names take no part in the choice.
    EXPECT_EQ(keys_of(mng().get_rune_list_pro({"红色", "五级"}, {"物理攻击"})), (Keys{"1", "nf"}));
}

TEST_F(WRuneDataMngTest, PropertyKeysAreAddedAtLoad) {
    struct Case {
        const char* key;
        Keys names;
        const char* text;
    };
    // Names come from each entry's "key", and the entry without one is skipped. The text puts
    // "|;|" after each name, and with no names it is "|;|" alone, whether common is absent or not
    // a list.
    const Case cases[] = {
        {"1", {"攻击速度", "暴击率"}, "攻击速度|;|暴击率|;|"},
        {"8", {"最大物理攻击"}, "最大物理攻击|;|"},
        {"Ab", {}, "|;|"},
        {"nf", {}, "|;|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto rune = mng().get_rune(c.key);
        ASSERT_TRUE(rune);
        EXPECT_EQ(rune->at(WRuneDataMng::props_array_key), c.names);
        EXPECT_EQ(rune->at(WRuneDataMng::props_str_key), c.text);
    }
}

TEST_F(WRuneDataMngTest, LooksRunesUpIgnoringCase) {
    ASSERT_TRUE(mng().get_rune("aB"));
    EXPECT_EQ(mng().get_rune("aB")->value("key", ""), "Ab");
    EXPECT_FALSE(mng().get_rune(""));
    EXPECT_FALSE(mng().get_rune("99"));
}

TEST_F(WRuneDataMngTest, RelatedRunesShareAPropertyName) {
    struct Case {
        const char* key;
        Keys related;
    };
    // Relatives come back in file order and include the rune itself when it has a name; Ab has
    // none and so finds nobody.
    const Case cases[] = {
        {"1", {"1", "2"}},
        {"2", {"1", "2"}},
        // "最大物理攻击|;|" holds "物理攻击|;|", but not the other way round.
        {"5", {"5", "8"}},
        {"8", {"8"}},
        {"Ab", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keys_of(mng().get_relation_rune_list(*mng().get_rune(c.key))), c.related);
    }
}

TEST_F(WRuneDataMngTest, ReloadCheckTakesTheDownloadedFileWhenFlagged) {
    // The version string stored in user defaults selects which downloaded file the reload reads.
    auto path = WGlobalDataMng::get_save_file_path_ver(kWDataKindRune, "20160328");
    write_data_file(*path, R"([{"key": "30", "common": [{"key": "法术攻击", "value": "4"}]}])");
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_rune_version", "20160328");

    mng().check_force_reload_data();
    EXPECT_EQ(mng().array_rune()->size(), runes.size());

    auto& global = WGlobalDataMng::shareInstance();
    global.set_is_need_force_reload_rune(true);
    // With the rune flag set, the check swaps in the downloaded file, builds its property text and
    // clears the flag.
    mng().check_force_reload_data();
    EXPECT_EQ(keys_of(*mng().array_rune()), (Keys{"30"}));
    EXPECT_EQ(mng().get_rune("30")->at(WRuneDataMng::props_str_key), "法术攻击|;|");
    EXPECT_FALSE(global.is_need_force_reload_rune());
}

TEST_F(WRuneDataMngTest, ListsWalkTheirOwnSnapshotWhileReloadsRun) {
    // Taken before the reloads start. This old object's relatives are still found in each new
    // table, so the match goes by text, not by identity.
    auto rune = mng().get_rune("1");
    ASSERT_TRUE(rune);
    read_while_reloading(
        [&] {
            EXPECT_EQ(mng().get_rune_list_pro({}, {}).size(), runes.size());
            EXPECT_EQ(keys_of(mng().get_relation_rune_list(*rune)), (Keys{"1", "2"}));
        },
        [] { mng().initPara(); });
}

// The rune file the build puts into the bundle, read as the app reads it.
class WRuneDataMngShippedDataTest : public lx::test::AppHomeTest {};

TEST_F(WRuneDataMngShippedDataTest, EveryRuneHasPropertiesAndRelatesToItself) {
    if (!lx::FileSystem::exists(WGlobalDataMng::get_assets_path() / "json" / "dolm_runes"))
        GTEST_SKIP() << "the bundle's resources are not built";
    auto& mng = WRuneDataMng::shareInstance();
    mng.initPara();

    // The bundled table holds 46 runes, each with at least one property and therefore among its
    // own relatives.
    ASSERT_EQ(mng.array_rune()->size(), 46u);
    for (const auto& rune : *mng.array_rune()) {
        SCOPED_TRACE(rune->value("key", ""));
        EXPECT_FALSE(rune->at(WRuneDataMng::props_array_key).empty());
        auto related = mng.get_relation_rune_list(*rune);
        EXPECT_NE(std::find(related.begin(), related.end(), rune), related.end());
    }
    // The rune tab's section pictures: a red, a blue and a green level-five rune.
    const std::pair<const char*, const char*> section_runes[] = {
        {"1", "红色;五级"}, {"5", "蓝色;五级"}, {"8", "绿色;五级"}};
    // Both the keys and their filters must stay as listed for those section pictures to be found.
    for (const auto& [key, filter] : section_runes) {
        auto rune = mng.get_rune(key);
        ASSERT_TRUE(rune) << key;
        EXPECT_EQ(rune->value("filter", ""), filter);
    }
}
