/*
 * Checks the item list that the shared manager loads from a JSON array file. Before each test the
 * fixture writes a small built-in file and calls initPara again, so nothing loaded by an earlier
 * test carries over. The tests cover filtering, case-blind lookup, child lists split at load time,
 * parent searches, the flagged reload from a downloaded file, and reading while another thread
 * reloads. A second fixture reads the file the build bundles and skips when that file is absent.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

// Every value is a string; "filter" may name several categories split at ";", and "child" holds
// component keys split the same way, so the entries form chains one, two and three levels deep.
const nlohmann::json items = {
    {{"key", "tiejian"}, {"price", "250"}, {"filter", "攻击类装备"}, {"level", "初级"}},
    {{"key", "bishou"}, {"price", "290"}, {"filter", "攻击类装备"}, {"level", "初级"}},
    {{"key", "jisu"},
     {"price", "890"},
     {"filter", "攻击类装备"},
     {"level", "中级"},
     {"child", "tiejian;bishou"}},
    {{"key", "wujin"},
     {"price", "2140"},
     {"filter", "攻击类装备"},
     {"level", "高级"},
     {"child", "jisu;tiejian;"}},  // the trailing ";" makes an empty last child
    {{"key", "shuangjia"},
     {"price", "1000"},
     {"filter", "防御类装备;打野类装备"},
     {"level", "中级"},
     {"child", ""}},
    {{"key", "Mystery"}, {"price", "1"}, {"filter", "攻击类装备"}},  // no "level"
};

}  // namespace

class WItemDataMngTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Written before initPara so that the load reads this table rather than whatever an
        // earlier test left on disk.
        write_built_in_data_file("dolm_items", items.dump());
        mng().initPara();
    }

    static WItemDataMng& mng() { return WItemDataMng::shareInstance(); }
};

TEST_F(WItemDataMngTest, FiltersByCategoryAndTier) {
    struct Case {
        std::optional<std::string_view> category;
        std::optional<std::string_view> tier;
        Keys expected;
    };
    // A null category or tier applies no filter on that field, and "全部" as the tier does the same;
    // results keep the file's order. Mystery has no level and so passes any tier, and shuangjia is
    // found by the second of its two categories.
    const Case cases[] = {
        {std::nullopt,
         std::nullopt,
         {"tiejian", "bishou", "jisu", "wujin", "shuangjia", "Mystery"}},
        {"攻击类装备", "全部", {"tiejian", "bishou", "jisu", "wujin", "Mystery"}},
        {"攻击类装备", "高级", {"wujin", "Mystery"}},  // an item without a tier passes
        {std::nullopt, "中级", {"jisu", "shuangjia", "Mystery"}},
        {"打野类装备", std::nullopt, {"shuangjia"}},
        {"移动类装备", "全部", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category.value_or("-")) + " " +
                     std::string(c.tier.value_or("-")));
        EXPECT_EQ(keys_of(mng().get_item_list_level(c.category, c.tier)), c.expected);
    }
}

TEST_F(WItemDataMngTest, LooksItemsUpIgnoringCase) {
    ASSERT_TRUE(mng().get_item("TieJian"));
    EXPECT_EQ(mng().get_item("TieJian")->value("key", ""), "tiejian");
    EXPECT_EQ(mng().get_item("mystery")->value("key", ""), "Mystery");
    EXPECT_FALSE(mng().get_item(""));
    EXPECT_FALSE(mng().get_item("nothing"));
}

TEST_F(WItemDataMngTest, ChildListsAndParents) {
    // The trailing ";" in wujin's child text leaves an empty third entry, so the split at load
    // keeps empty parts.
    EXPECT_EQ(mng().get_item("wujin")->at(WItemDataMng::child_array_key),
              (Keys{"jisu", "tiejian", ""}));
    // An empty child text yields no array at all, the same as a missing one.
    EXPECT_FALSE(mng().get_item("shuangjia")->contains(WItemDataMng::child_array_key));
    EXPECT_FALSE(mng().get_item("tiejian")->contains(WItemDataMng::child_array_key));

    EXPECT_EQ(keys_of(mng().get_parents("tiejian")), (Keys{"jisu", "wujin"}));
    EXPECT_EQ(keys_of(mng().get_parents("jisu")), (Keys{"wujin"}));
    EXPECT_TRUE(mng().get_parents("TIEJIAN").empty());  // exact
    // The empty key finds wujin through the empty entry that its trailing ";" left.
    EXPECT_EQ(keys_of(mng().get_parents("")), (Keys{"wujin"}));
    EXPECT_TRUE(mng().get_parents("wujin").empty());
}

TEST_F(WItemDataMngTest, ReloadCheckTakesTheDownloadedFileWhenFlagged) {
    auto path = WGlobalDataMng::get_save_file_path_ver(kWDataKindItem, "20170101");
    write_data_file(*path, R"([{"key": "xin", "child": "a;b"}])");
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_item_version", "20170101");

    // The version in user defaults names the downloaded file, but without the force flag the check
    // keeps the six built-in items.
    mng().check_force_reload_data();
    EXPECT_EQ(mng().array_item()->size(), items.size());

    auto& global = WGlobalDataMng::shareInstance();
    global.set_is_need_force_reload_item(true);
    global.set_is_need_force_reload_hero(true);
    // Only the item flag is used and cleared; the hero flag set alongside it stays set.
    mng().check_force_reload_data();
    EXPECT_EQ(keys_of(*mng().array_item()), (Keys{"xin"}));
    EXPECT_EQ(mng().get_item("xin")->at(WItemDataMng::child_array_key), (Keys{"a", "b"}));
    EXPECT_FALSE(global.is_need_force_reload_item());
    EXPECT_TRUE(global.is_need_force_reload_hero());
}

TEST_F(WItemDataMngTest, NoFileLeavesEveryListEmpty) {
    // With the assets folder gone, initPara finds no file and leaves every list empty rather than
    // failing.
    lx::FileSystem::remove_all(WGlobalDataMng::get_assets_path());
    mng().initPara();

    EXPECT_TRUE(mng().array_item()->empty());
    EXPECT_TRUE(mng().get_item_list_level(std::nullopt, std::nullopt).empty());
    EXPECT_FALSE(mng().get_item("tiejian"));
}

// The item file the build puts into the bundle, read as the app reads it.
class WItemDataMngShippedDataTest : public lx::test::AppHomeTest {};

TEST_F(WItemDataMngShippedDataTest, EveryComponentIsAnItemThatKnowsItsParent) {
    if (!lx::FileSystem::exists(WGlobalDataMng::get_assets_path() / "json" / "dolm_items"))
        GTEST_SKIP() << "the bundle's resources are not built";
    auto& mng = WItemDataMng::shareInstance();
    mng.initPara();

    // Each child key of each item must resolve, and that child's parents must include this very
    // item, compared as the list holds its elements.
    ASSERT_EQ(mng.array_item()->size(), 62u);
    for (const auto& item : *mng.array_item()) {
        const nlohmann::json* children = lx::Record::array(*item, WItemDataMng::child_array_key);
        if (!children)
            continue;
        for (const auto& child : *children) {
            std::string key = child.get<std::string>();
            SCOPED_TRACE(item->value("key", "") + " <- " + key);
            EXPECT_TRUE(mng.get_item(key));
            auto parents = mng.get_parents(key);
            EXPECT_NE(std::find(parents.begin(), parents.end(), item), parents.end());
        }
    }
    // Every category paired with every tier must hold at least one item in the bundled file.
    for (const char* category :
         {"攻击类装备", "法术类装备", "防御类装备", "移动类装备", "打野类装备"}) {
        for (const char* tier : {"高级", "中级", "初级"})
            EXPECT_FALSE(mng.get_item_list_level(category, tier).empty()) << category << tier;
    }
}

TEST_F(WItemDataMngTest, ListsWalkTheirOwnSnapshotWhileReloadsRun) {
    // The reader runs while initPara reloads the same table; a list returned half-built would show
    // fewer items or lose a parent.
    read_while_reloading(
        [] {
            EXPECT_EQ(mng().get_item_list_level(std::nullopt, std::nullopt).size(), items.size());
            EXPECT_EQ(keys_of(mng().get_parents("tiejian")), (Keys{"jisu", "wujin"}));
        },
        [] { mng().initPara(); });
}
