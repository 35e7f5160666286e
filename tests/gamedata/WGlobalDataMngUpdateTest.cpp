/*
 * Tests the data-update path of WGlobalDataMng. The remote configuration announces a version and
 * URL for each data kind. check_data_update, or _do_update_net_data for a single kind, downloads
 * the encrypted file and accepts it only if it holds a record array. The file is stored as
 * <kind>_<version>.json under the update json folder, the version is saved in UserDefaults, and a
 * force-reload flag is raised; take_force_reload later returns it once. A notice follows on
 * lx::Clock a few seconds after the update. The tests also cover clean_update_files, the rules for
 * file names and versions, decryption with a size cap in get_real_file_content, and the do_enc
 * writer.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>

#include "gamedata/WEncJsonFile.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/gamedata/DataTestSupport.h"
#include "tests/support/ForeignFolder.h"

using nlohmann::json;

namespace {

class DataUpdateTest : public DataTest {
protected:
    WGlobalDataMng& mng = WGlobalDataMng::shareInstance();

    // value() throws if encryption fails, so a bad test input stops the test instead of serving an
    // empty body.
    std::string encrypted(const std::string& plain) { return WEncJsonFile::encrypt(plain).value(); }

    // Serves body as the hero file and announces version together with that URL in one
    // configuration.
    void announce_heroes(const std::string& version, const std::string& body) {
        server_.serve("/heroes.bin", body);
        configure(
            {{"ios_hero_version", version}, {"ios_hero_data_url", server_.url("/heroes.bin")}});
    }

    // Reads the key a successful hero update writes. nullopt means no update was ever saved.
    std::optional<std::string> saved_hero_version() {
        return lx::UserDefaults::standard().string("kW_Local_Key_save_hero_version");
    }
};

TEST_F(DataUpdateTest, AnAnnouncedUpdateIsStoredFlaggedAndLoadedByTheNextReloadCheck) {
    // A manual clock starting at 0 replaces the global clock, so the delayed notice can be stepped
    // by hand. It is put back at the end of the test.
    auto clock = std::make_shared<lx::ManualClock>(0);
    lx::Clock::set_current(clock);
    std::atomic<int> notices{0};
    auto token = lx::NotificationCenter::default_center().add_observer(
        "kW_notify_updata_done", [&](const lx::Notification&) { ++notices; });

    announce_heroes("20170101", encrypted(R"([{"key":"libai","name":"李白"}])"));
    mng.check_data_update();

    auto path = WGlobalDataMng::get_save_file_path_ver(kWDataKindHero, "20170101");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "heroes_20170101.json");
    EXPECT_EQ(path->parent_path(), WGlobalDataMng::get_update_assets_path() / "json");
    EXPECT_TRUE(lx::FileSystem::exists(*path));
    EXPECT_EQ(saved_hero_version(), "20170101");
    EXPECT_TRUE(mng.is_need_force_reload_hero());
    EXPECT_FALSE(mng.is_need_force_reload_item());
    EXPECT_FALSE(mng.is_need_force_reload_rune());

    // The notice comes 3 seconds later.
    clock->advance(2.9);
    // A predicate that is never true just spins the loop for 0.05, long enough for any due timer
    // to fire.
    lx::RunLoop::main().run_until([] { return false; }, 0.05);
    EXPECT_EQ(notices, 0);
    // 2.9 + 0.2 = 3.1, which passes the 3-second delay, so the notice must now fire, and only
    // once.
    clock->advance(0.2);
    EXPECT_TRUE(lx::RunLoop::main().run_until([&] { return notices == 1; }, 20));

    // A data manager's reload check consumes the flag and reads the new file.
    ASSERT_TRUE(mng.take_force_reload(kWDataKindHero));
    auto records = lx::JsonReader::parse(WGlobalDataMng::get_real_file_content(*path).value());
    ASSERT_TRUE(records && records->is_array());
    EXPECT_EQ((*records)[0]["name"], "李白");
    EXPECT_FALSE(mng.take_force_reload(kWDataKindHero));
    EXPECT_FALSE(mng.is_need_force_reload_hero());

    lx::NotificationCenter::default_center().remove_observer(token);
    lx::Clock::set_current(nullptr);
}

// A data file of `count` records.
std::string records(size_t count) {
    // For example, records(2) gives [{"key":"k0"},{"key":"k1"}].
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i)
        list.push_back({{"key", "k" + std::to_string(i)}});
    return list.dump();
}

TEST_F(DataUpdateTest, ADownloadThatIsNotRecordsStoresNothing) {
    // The loader would drop any of these, so the update must not store them either.
    for (const std::string& body :
         {std::string("plain text, not cipher"), encrypted("[]"), encrypted("{\"key\":1}"),
          encrypted("not json"), encrypted("[1]").substr(0, 15), encrypted("[1,2,3]"),
          encrypted(R"([[{"key":"a"}],["b"]])"),
          encrypted(records(WEncJsonFile::max_records + 1))}) {
        announce_heroes("20170101", body);
        mng.check_data_update();
        EXPECT_FALSE(mng.is_need_force_reload_hero());
        EXPECT_EQ(saved_hero_version(), std::nullopt);
        // Not even the json folder may exist, so each check runs before anything is written to
        // disk.
        EXPECT_FALSE(lx::FileSystem::exists(WGlobalDataMng::get_update_assets_path() / "json"));
    }
    // One record object is enough; other elements are left to the loader to drop.
    announce_heroes("20170101", encrypted(R"([1, {"key":"a"}])"));
    // A mixed array passes because it holds at least one record object.
    EXPECT_TRUE(mng._do_update_net_data(kWDataKindHero));
    announce_heroes("20170102", encrypted(records(WEncJsonFile::max_records)));
    // Exactly max_records records is accepted; together with the case above, this pins the limit.
    EXPECT_TRUE(mng._do_update_net_data(kWDataKindHero));
}

TEST_F(DataUpdateTest, NothingIsDownloadedUnlessNewerSafeAndReachable) {
    std::string good = encrypted(R"([{"key":"a"}])");
    struct Case {
        std::string version;
        std::string url;
    };
    // The first three are not newer than the built-in version "20160721". The rest use unsafe or
    // impossible versions, or URLs that are not usable web addresses.
    const std::vector<Case> cases = {
        {"20160721", server_.url("/heroes.bin")},        // the built-in version
        {"20160101", server_.url("/heroes.bin")},        // older
        {"", server_.url("/heroes.bin")},                // no version
        {"../../20170101", server_.url("/heroes.bin")},  // path characters
        {"2017/0101", server_.url("/heroes.bin")},
        {"20170101.", server_.url("/heroes.bin")},
        {"99999999999999999999", server_.url("/heroes.bin")},  // no real version
        {"1.1234567890123", server_.url("/heroes.bin")},
        {"20170101", "http://a/"},           // 9 characters
        {"20170101", "file:///etc/passwd"},  // not a web address
    };
    server_.serve("/heroes.bin", good);
    for (const auto& c : cases) {
        configure({{"ios_hero_version", c.version}, {"ios_hero_data_url", c.url}});
        EXPECT_FALSE(mng._do_update_net_data(kWDataKindHero)) << c.version << " " << c.url;
    }
    // Not one request reached the server, so each case was refused before any network access.
    EXPECT_EQ(server_.request_count("/heroes.bin"), 0);

    // Port 1 on the local host refuses the connection. The download fails, and no version is
    // saved.
    configure(
        {{"ios_hero_version", "20170101"}, {"ios_hero_data_url", "http://127.0.0.1:1/x.bin"}});
    EXPECT_FALSE(mng._do_update_net_data(kWDataKindHero));
    EXPECT_EQ(saved_hero_version(), std::nullopt);
    // Price has no announcement in this configuration, and kind 7 has no file name (see the path
    // test), so both return false.
    EXPECT_FALSE(mng._do_update_net_data(kWDataKindPrice));
    EXPECT_FALSE(mng._do_update_net_data(7));
}

TEST_F(DataUpdateTest, ASecondCheckNeitherDownloadsAgainNorClearsAnUnconsumedFlag) {
    announce_heroes("20170101", encrypted(R"([{"key":"a"}])"));
    mng.check_data_update();
    ASSERT_TRUE(mng.is_need_force_reload_hero());
    // The second check finds version 20170101 already saved, fetches nothing, and leaves the
    // unconsumed flag set.
    mng.check_data_update();
    EXPECT_EQ(server_.request_count("/heroes.bin"), 1);
    EXPECT_TRUE(mng.is_need_force_reload_hero());

    // A newer announcement is fetched; versions compare part by part as numbers.
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_hero_version", "20170101.9");
    announce_heroes("20170101.10", encrypted(R"([{"key":"b"}])"));
    EXPECT_TRUE(mng._do_update_net_data(kWDataKindHero));
    EXPECT_EQ(saved_hero_version(), "20170101.10");
}

TEST_F(DataUpdateTest, ASavedVersionThatNamesNoFileHoldsNothingBack) {
    // Kept by an older build that stored any announced text.
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_hero_version",
                                            "99999999999999999999");
    announce_heroes("20170101", encrypted(R"([{"key":"a"}])"));
    EXPECT_TRUE(mng._do_update_net_data(kWDataKindHero));
    EXPECT_EQ(saved_hero_version(), "20170101");
}

TEST_F(DataUpdateTest, LeftoversOfEarlierRunsAreCleanedUp) {
    auto json_dir = WGlobalDataMng::get_update_assets_json_path();
    auto img_dir = WGlobalDataMng::get_update_assets_image_path();
    ASSERT_TRUE(lx::FileSystem::create_directories(json_dir));
    ASSERT_TRUE(lx::FileSystem::create_directories(img_dir));
    // Writes "x" and backdates the file by an hour, so it looks left over from an earlier run.
    auto old_file = [](const std::filesystem::path& path) {
        ASSERT_TRUE(lx::FileSystem::write_file_atomic(path, "x"));
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    for (const char* name :
         {"heroes_20170101.json", "heroes_20170102.json", "heroes_20170103.json", "heroes_x.json",
          "items_1.json", "runes_2.json", ".heroes_20170104.json.tmp-Ab12Cd"})
        old_file(json_dir / name);
    old_file(img_dir / ".hero_a.jpg.tmp-Ab12Cd");
    old_file(img_dir / "hero_a.jpg");
    // Hero is saved at 20170102, so heroes_20170101 goes while 0102 and 0103 stay. Rune is saved
    // at 3, so runes_2 goes. Items has no saved version, so items_1 stays. heroes_x carries no
    // version and stays. The temporary files go from both folders.
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_hero_version", "20170102");
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_rune_version", "3");

    WGlobalDataMng::clean_update_files();

    // Older files of a kind go; the saved one, newer ones and names of no version stay.
    EXPECT_EQ(lx::FileSystem::list_directory(json_dir),
              (std::vector<std::string>{"heroes_20170102.json", "heroes_20170103.json",
                                        "heroes_x.json", "items_1.json"}));
    EXPECT_EQ(lx::FileSystem::list_directory(img_dir), (std::vector<std::string>{"hero_a.jpg"}));
}

// A player may keep the update folders elsewhere through links. The clean-up removes nothing
// through a link at a folder's name, not even names it would remove in a folder of its own.
TEST_F(DataUpdateTest, TheCleanUpRemovesNothingThroughALinkedFolder) {
    namespace fs = std::filesystem;
    // ForeignFolder marks an outside folder so that untouched() can report any change to it.
    const lx::test::ForeignFolder json_outside(home() / "json-outside");
    const lx::test::ForeignFolder img_outside(home() / "img-outside");
    for (const char* name : {"heroes_20170101.json", ".heroes_20170104.json.tmp-Ab12Cd"}) {
        ASSERT_TRUE(lx::FileSystem::write_file_atomic(json_outside.path() / name, "x"));
        fs::last_write_time(json_outside.path() / name,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    const auto json_dir = WGlobalDataMng::get_update_assets_json_path();
    // The parent must exist before the json folder's name can be made into a link.
    ASSERT_TRUE(lx::FileSystem::create_directories(json_dir.parent_path()));
    // Both update folders become links to the outside folders, and each outside folder holds names
    // clean-up would normally delete.
    fs::create_directory_symlink(json_outside.path(), json_dir);
    fs::create_directory_symlink(img_outside.path(),
                                 WGlobalDataMng::get_update_assets_image_path());
    lx::UserDefaults::standard().set_string("kW_Local_Key_save_hero_version", "20170102");

    WGlobalDataMng::clean_update_files();
    EXPECT_TRUE(json_outside.untouched());
    EXPECT_TRUE(img_outside.untouched());
    EXPECT_TRUE(lx::FileSystem::exists(json_outside.path() / "heroes_20170101.json"));
    EXPECT_TRUE(lx::FileSystem::exists(json_outside.path() / ".heroes_20170104.json.tmp-Ab12Cd"));
}

TEST_F(DataUpdateTest, TheMinimumAppVersionGatesEveryKind) {
    server_.serve("/items.bin", encrypted(R"([{"key":"tiejian"}])"));
    // The flag is raised first to show that a blocked check leaves it alone.
    mng.set_is_need_force_reload_item(true);
    // A minimum app version of 99.0 is above this build's version, so no kind downloads.
    configure({{"ios_data_support_min_ver", "99.0"},
               {"ios_item_version", "20170101"},
               {"ios_item_data_url", server_.url("/items.bin")}});
    mng.check_data_update();
    EXPECT_EQ(server_.request_count("/items.bin"), 0);
    EXPECT_TRUE(mng.is_need_force_reload_item());

    mng.set_is_need_force_reload_item(false);
    // A minimum equal to the app's own version lets the item update through.
    configure({{"ios_data_support_min_ver", mng.v_self()},
               {"ios_item_version", "20170101"},
               {"ios_item_data_url", server_.url("/items.bin")}});
    mng.check_data_update();
    EXPECT_EQ(server_.request_count("/items.bin"), 1);
    EXPECT_TRUE(mng.is_need_force_reload_item());
    // Only the announced kind gets a flag.
    EXPECT_FALSE(mng.is_need_force_reload_hero());
    EXPECT_TRUE(lx::FileSystem::exists(
        *WGlobalDataMng::get_save_file_path_ver(kWDataKindItem, "20170101")));
}

TEST(WGlobalDataMngPaths, FileNamesOfEachKindAndOnlySafeVersions) {
    EXPECT_EQ(WGlobalDataMng::get_save_file_path_ver(kWDataKindItem, "1.2")->filename(),
              "items_1.2.json");
    EXPECT_EQ(WGlobalDataMng::get_save_file_path_ver(kWDataKindPrice, "3")->filename(),
              "price_3.json");
    EXPECT_EQ(WGlobalDataMng::get_save_file_path_ver(kWDataKindRune, "20160328")->filename(),
              "runes_20160328.json");
    // Kind 5 has no file name.
    EXPECT_EQ(WGlobalDataMng::get_save_file_path_ver(5, "1"), std::nullopt);
    // Refused versions: empty, dots only, a double dot, a leading dot, either slash, a letter, a
    // trailing space, and a full-width digit.
    for (const char* bad : {"", "..", "1..2", ".1", "1/2", "1\\2", "a1", "1 ", "１"})
        EXPECT_EQ(WGlobalDataMng::get_save_file_path_ver(kWDataKindHero, bad), std::nullopt) << bad;
}

TEST_F(DataUpdateTest, RealFileContentDecryptsOrAnswersNothing) {
    auto dir = home() / "files";
    lx::FileSystem::create_directories(dir);
    lx::FileSystem::write_file_atomic(dir / "good", encrypted("[{\"key\":\"甲\"}]"));
    // The decrypted text is not valid UTF-8, so it answers nothing.
    lx::FileSystem::write_file_atomic(dir / "bad_utf8", encrypted("[\"\xff\"]"));
    // Plain, unencrypted JSON is refused even though it is valid records.
    lx::FileSystem::write_file_atomic(dir / "plain", "[{\"key\":\"a\"}]");
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(dir / "good"), "[{\"key\":\"甲\"}]");
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(dir / "bad_utf8"), std::nullopt);
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(dir / "plain"), std::nullopt);
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(dir / "missing"), std::nullopt);

    // A file is no larger than a download may be; one over it is not read, and stays.
    const std::string records = "[{\"key\":\"乙\"}]";
    // at_cap is max_data_file_bytes − 16 bytes of plain text. The assert below confirms its
    // ciphertext is exactly max_data_file_bytes.
    const std::string at_cap =
        std::string(WGlobalDataMng::max_data_file_bytes - 16 - records.size(), ' ') + records;
    // Sixteen more spaces bring the plain text alone up to max_data_file_bytes, so its ciphertext
    // cannot fit under the cap.
    const std::string over = encrypted(std::string(16, ' ') + at_cap);
    ASSERT_EQ(encrypted(at_cap).size(), WGlobalDataMng::max_data_file_bytes);
    lx::FileSystem::write_file_atomic(dir / "at_cap", encrypted(at_cap));
    lx::FileSystem::write_file_atomic(dir / "over", over);
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(dir / "at_cap"), at_cap);
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(dir / "over"), std::nullopt);
    // The oversized file is left on disk unchanged.
    EXPECT_EQ(lx::FileSystem::read_file(dir / "over", over.size()), over);
}

TEST_F(DataUpdateTest, TheDeveloperWriterEncryptsTheSourcesIntoTheUpdateFolder) {
    auto src = WGlobalDataMng::get_assets_path() / "src_json";
    lx::FileSystem::create_directories(src);
    lx::FileSystem::write_file_atomic(src / "heroes.json", R"([{"key":"x"}])");
    // do_enc encrypts every source under assets/src_json into update_assets/DOLM. Each output name
    // starts with "dolm_" followed by the source name and "_".
    WGlobalDataMng::do_enc();
    auto written =
        lx::FileSystem::list_directory(WGlobalDataMng::get_update_assets_path() / "DOLM");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rfind("dolm_heroes.json_", 0), 0u);
    // The written file decrypts back to the source text.
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(WGlobalDataMng::get_update_assets_path() /
                                                    "DOLM" / written[0]),
              R"([{"key":"x"}])");
}

}  // namespace
