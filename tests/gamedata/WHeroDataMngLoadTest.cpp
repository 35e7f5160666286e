/*
 * Tests how the hero manager loads its records. It chooses between the built-in file and a
 * downloaded file kept per version, guided by the version saved in user defaults, and falls back
 * to the built-in file when the download is missing, malformed, too large or does not decrypt. The
 * tests also cover pruning older downloads, the reload flag that check_force_reload_data consumes,
 * lookups by key and by name, and the split between list fields and whole records. Reader threads
 * run during repeated reloads, and a second fixture checks the data shipped in the bundle when it
 * has been built.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WEncJsonFile.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

// The two record sets share no key, so loaded_keys shows at once which file was chosen.
const nlohmann::json built_in_heroes = {
    {{"key", "libai"}, {"name", "李白"}, {"filter", "刺客;收割"}},
    {{"key", "daji"}, {"name", "妲己"}, {"filter", "法师"}},
};
const nlohmann::json downloaded_heroes = {
    {{"key", "zhangliang"}, {"name", "张良"}, {"filter", "法师"}},
};

}  // namespace

class WHeroDataMngLoadTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Every test starts with the built-in file; each test chooses when to call initPara.
        write_built_in(built_in_heroes.dump());
    }

    void write_built_in(const std::string& plain) {
        write_built_in_data_file("dolm_heroes", plain);
    }

    // A downloaded hero file of the version, with the version saved as the update does.
    void write_downloaded(const std::string& version, const std::string& plain) {
        // The path comes from WGlobalDataMng by data kind and version, so the file lies where the
        // manager looks for it.
        auto path = WGlobalDataMng::get_save_file_path_ver(kWDataKindHero, version);
        ASSERT_TRUE(path);
        write_data_file(*path, plain);
        save_version(version);
    }

    void save_version(const std::string& version) {
        // The manager reads the saved version from this defaults key.
        lx::UserDefaults::standard().set_string("kW_Local_Key_save_hero_version", version);
    }

    std::vector<std::string> loaded_keys() { return keys_of(*mng().array_hero()); }

    static WHeroDataMng& mng() { return WHeroDataMng::shareInstance(); }
};

TEST_F(WHeroDataMngLoadTest, LoadsTheBuiltInFileAndIndexesKeyAndName) {
    mng().initPara();

    EXPECT_EQ(loaded_keys(), (std::vector<std::string>{"libai", "daji"}));
    ASSERT_TRUE(mng().get_hero("daji"));
    EXPECT_EQ(mng().get_hero("daji")->value("name", ""), "妲己");
    EXPECT_EQ(mng().get_hero_by_name("李白")->value("key", ""), "libai");
    // Key and name lookups are exact, and an empty key or name answers nothing.
    EXPECT_FALSE(mng().get_hero("LIBAI"));  // exact
    EXPECT_FALSE(mng().get_hero(""));
    EXPECT_FALSE(mng().get_hero_by_name(""));
}

TEST_F(WHeroDataMngLoadTest, KeepsTheTextsOfALoadedRecordAndGivesTheWholeRecordBackOnRequest) {
    const nlohmann::json libai = {
        {"key", "libai"},
        {"name", "李白"},
        {"gold", "13888"},
        {"ability", {{{"key", "libai_0"}, {"name", "侠客行"}}}},
        {"relation", {{{"name", "最佳搭档"}, {"order", {"daji"}}}}},
        {"extra", {{"nested", true}}},
    };
    write_built_in(nlohmann::json::array({libai, {{"key", "daji"}}}).dump());
    mng().initPara();

    const auto listed = mng().get_hero("libai");
    ASSERT_TRUE(listed);
    // A listed record keeps only its text fields; the arrays and the nested object are left out.
    // whole() gives back the record as the file held it.
    EXPECT_EQ(*listed, (nlohmann::json{{"key", "libai"}, {"name", "李白"}, {"gold", "13888"}}));
    EXPECT_EQ(*WHeroDataMng::whole(listed), libai);
    // What the file holds without lists, and any record made elsewhere, is already whole.
    const auto daji = mng().get_hero("daji");
    // When nothing was left out, whole() returns the same pointer. A record built outside the
    // manager also comes back as it is, and a null pointer gives nothing.
    EXPECT_EQ(WHeroDataMng::whole(daji), daji);
    const auto made = std::make_shared<const nlohmann::json>(libai);
    EXPECT_EQ(WHeroDataMng::whole(made), made);
    EXPECT_FALSE(WHeroDataMng::whole(nullptr));

    // A record taken before a reload still gives its own whole record.
    write_built_in(built_in_heroes.dump());
    mng().initPara();
    EXPECT_EQ(*WHeroDataMng::whole(listed), libai);
}

TEST_F(WHeroDataMngLoadTest,
       ChoosesTheDownloadedFileOnlyWhenItsVersionIsNotOlderAndItHoldsRecords) {
    struct Case {
        const char* saved;
        const char* file_version;  // where the downloaded file lies, when there is one
        std::string file;          // its plain text (nothing written when empty)
        std::vector<std::string> expected;
    };
    const std::vector<std::string> built_in = {"libai", "daji"};
    const std::vector<std::string> downloaded = {"zhangliang"};
    // One record over max_records, so the file is refused for its size alone.
    const std::string too_many =
        nlohmann::json(std::vector<nlohmann::json>(WEncJsonFile::max_records + 1, {{"key", "x"}}))
            .dump();
    // Any file that is not a non-empty array of objects within the cap falls back to the built-in
    // file. That covers an empty array, a single object, non-object entries, nested arrays, too
    // many records, text that is not JSON, a missing file, and a saved version holding "../".
    const Case cases[] = {
        {"20160722", "20160722", downloaded_heroes.dump(), downloaded},
        {"20160721", "20160721", downloaded_heroes.dump(), downloaded},
        // Versions compare as numbers: text order would call these newer than "20160721".
        {"9", "9", downloaded_heroes.dump(), built_in},
        {"2016", "2016", downloaded_heroes.dump(), built_in},
        {"20160722", "20160722", "[]", built_in},
        {"20160722", "20160722", "{\"key\": \"x\"}", built_in},
        {"20160722", "20160722", "[1, \"two\"]", built_in},
        {"20160722", "20160722", R"([[{"key": "x"}]])", built_in},
        {"20160722", "20160722", too_many, built_in},
        {"20160722", "20160722", "not json", built_in},
        {"20160722", "", "", built_in},
        {"../20160722", "20160722", downloaded_heroes.dump(), built_in},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved) + " " + c.file);
        // Downloads from the previous case are removed so they cannot be picked up here.
        lx::FileSystem::remove_all(WGlobalDataMng::get_update_assets_path());
        if (!c.file.empty())
            write_downloaded(c.file_version, c.file);
        // Saving after write_downloaded lets the saved version differ from the file's version, as
        // in the "../" case.
        save_version(c.saved);
        mng().initPara();
        EXPECT_EQ(loaded_keys(), c.expected);
    }
}

TEST_F(WHeroDataMngLoadTest, LoadingADownloadedFileRemovesOlderOnes) {
    write_downloaded("20170101", downloaded_heroes.dump());
    write_downloaded("20170102", downloaded_heroes.dump());
    // An older file of another kind, placed beside the hero files.
    write_data_file(WGlobalDataMng::get_update_assets_json_path() / "items_20170101.json", "[]");

    mng().initPara();

    EXPECT_EQ(loaded_keys(), (std::vector<std::string>{"zhangliang"}));
    // Only the older hero file is removed; the other kind's file stays.
    EXPECT_EQ(lx::FileSystem::list_directory(WGlobalDataMng::get_update_assets_json_path()),
              (std::vector<std::string>{"heroes_20170102.json", "items_20170101.json"}));
}

TEST_F(WHeroDataMngLoadTest, FallsBackWhenTheDownloadedFileDoesNotDecrypt) {
    auto path = WGlobalDataMng::get_save_file_path_ver(kWDataKindHero, "20170101");
    ASSERT_TRUE(lx::FileSystem::create_directories(path->parent_path()));
    // 48 plain bytes that do not decrypt to a hero list, so the built-in file is loaded instead.
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(*path, std::string(48, 'x')));
    save_version("20170101");

    mng().initPara();

    EXPECT_EQ(loaded_keys(), (std::vector<std::string>{"libai", "daji"}));
}

TEST_F(WHeroDataMngLoadTest, NoFileYieldsAnEmptyListButKeepsThePreviousLookups) {
    mng().initPara();
    // With the whole assets folder removed, the forced reload finds no file at all.
    lx::FileSystem::remove_all(WGlobalDataMng::get_assets_path());
    WGlobalDataMng::shareInstance().set_is_need_force_reload_hero(true);

    mng().check_force_reload_data();

    EXPECT_TRUE(mng().array_hero()->empty());
    EXPECT_TRUE(mng().get_hero_list({}).empty());
    // The lookups built by the previous load are still answered.
    EXPECT_TRUE(mng().get_hero("libai"));
}

TEST_F(WHeroDataMngLoadTest, ReloadCheckLoadsOnlyWhenFlaggedAndConsumesTheFlag) {
    mng().initPara();
    write_downloaded("20170101", downloaded_heroes.dump());

    // The downloaded file exists, but no flag is set, so nothing reloads.
    mng().check_force_reload_data();
    EXPECT_EQ(loaded_keys(), (std::vector<std::string>{"libai", "daji"}));

    auto& global = WGlobalDataMng::shareInstance();
    global.set_is_need_force_reload_hero(true);
    mng().check_force_reload_data();
    EXPECT_EQ(loaded_keys(), (std::vector<std::string>{"zhangliang"}));
    // The flagged reload replaces both indexes: libai is gone and the new name is found.
    EXPECT_FALSE(mng().get_hero("libai"));
    EXPECT_TRUE(mng().get_hero_by_name("张良"));
    EXPECT_FALSE(global.is_need_force_reload_hero());
    // The other kinds' flags are not this manager's to clear.
    global.set_is_need_force_reload_item(true);
    mng().check_force_reload_data();
    EXPECT_TRUE(global.is_need_force_reload_item());
}

// Readers on other threads keep whole snapshots while reloads replace the list (run under the
// sanitizers, a torn or freed list shows up here).
TEST_F(WHeroDataMngLoadTest, ReadersSeeWholeSnapshotsWhileReloadsRun) {
    write_downloaded("20170101", downloaded_heroes.dump());
    mng().initPara();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    // Three readers take list snapshots and also exercise filtering and both lookups while the
    // main thread reloads.
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                auto keys = keys_of(*mng().array_hero());
                // Any content other than one of the two whole lists counts as torn.
                bool whole = keys == std::vector<std::string>{"zhangliang"} ||
                             keys == std::vector<std::string>{"libai", "daji"};
                if (!whole)
                    ++torn;
                mng().get_hero_list({"法师"});
                mng().get_hero("libai");
                mng().get_hero_by_name("张良");
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        // Even rounds save an empty version and load the built-in list; odd rounds load the
        // downloaded one.
        save_version(i % 2 ? "20170101" : "");
        WGlobalDataMng::shareInstance().set_is_need_force_reload_hero(true);
        mng().check_force_reload_data();
    }
    // Readers stop only after the last reload, and they are joined before torn is read.
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
}

// The files and configuration the build puts into the bundle, read as the app reads them.
class WHeroDataMngShippedDataTest : public lx::test::AppHomeTest {};

TEST_F(WHeroDataMngShippedDataTest, ShippedHeroesAndConfigurationAgree) {
    // The test is skipped when the bundle was not built. The counts and keys below are fixed to
    // the shipped data.
    if (!lx::FileSystem::exists(WGlobalDataMng::get_assets_path() / "json" / "dolm_heroes"))
        GTEST_SKIP() << "the bundle's resources are not built";
    auto& mng = WHeroDataMng::shareInstance();
    mng.initPara();

    EXPECT_EQ(mng.array_hero()->size(), 36u);
    EXPECT_EQ(keys_of(mng.get_new_hero({})), (Keys{"daqiao", "taiyizhenren", "zhangliang"}));
    EXPECT_TRUE(mng.is_hero_unpublish("daqiao"));
    EXPECT_EQ(keys_of(mng.get_stronger_hero({})), (Keys{"anqila", "lianpo", "zhongwuyan"}));
    EXPECT_EQ(keys_of(mng.get_weaker_hero({})), (Keys{"houyi", "libai", "nakelulu"}));
    EXPECT_EQ(keys_of(mng.get_hero_list({"新增皮肤"})),
              (Keys{"libai", "zhaoyun", "sunshangxiang"}));
    auto price = mng.get_hero_price_KX("zhugeliang");
    ASSERT_TRUE(price);
    EXPECT_EQ(price->value("points", ""), "588");
}
