/*
 * Checks Settings::shared, which answers string lookups from built-in defaults, overridden by a
 * JSON file at Settings::file_path, which is in turn overridden by values set in code. reset drops
 * the set values and rereads the file. A file larger than kMaxFileBytes is ignored but left on
 * disk. Moving the app home makes the settings follow the new location.
 */
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "tests/support/AppHomeTest.h"

namespace lx {
namespace {

class SettingsTest : public test::AppHomeTest {};

TEST_F(SettingsTest, BuiltInDefaultsHaveTheirFormats) {
    auto& settings = Settings::shared();
    // True only for text of exactly the given length made of lowercase hex digits.
    auto is_hex = [](const std::string& text, size_t length) {
        return text.size() == length &&
               text.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    EXPECT_TRUE(is_hex(settings.string("online_config_app_key"), 24));
    EXPECT_TRUE(is_hex(settings.string("analytics_phone_app_key"), 24));
    EXPECT_TRUE(is_hex(settings.string("analytics_tablet_app_key"), 24));
    EXPECT_TRUE(is_hex(settings.string("community_app_secret"), 32));
    // Sources without a real host here have no address and no client id built in.
    for (const char* key :
         {"news_site_url", "video_api_url", "video_client_id", "content_server_url"})
        EXPECT_EQ(settings.string(key), "") << key;
    // Only the lengths of the data file key and IV are checked, not their content.
    EXPECT_EQ(settings.string("data_file_key").size(), 7u);
    EXPECT_EQ(settings.string("data_file_iv").size(), 16u);
    // An unknown key reads as empty text rather than failing.
    EXPECT_EQ(settings.string("no_such_key"), "");
}

TEST_F(SettingsTest, FileOverridesDefaultsAndTestsOverrideBoth) {
    auto& settings = Settings::shared();
    std::string built_in = settings.string("official_site_url");
    // The file overrides one default, gives app_store_url a number, and adds a key that has no
    // default.
    ASSERT_TRUE(FileSystem::write_file_atomic(
        Settings::file_path(),
        R"({"official_site_url":"http://127.0.0.1:1","app_store_url":7,"extra":"x"})"));
    // reset makes the shared instance reread the file just written.
    settings.reset();
    EXPECT_EQ(settings.string("official_site_url"), "http://127.0.0.1:1");
    // A number in the file does not replace the text default, so app_store_url keeps a non-empty
    // value.
    EXPECT_NE(settings.string("app_store_url"), "") << "a non-text value is ignored";
    EXPECT_EQ(settings.string("extra"), "x");

    settings.set("official_site_url", "http://127.0.0.1:2");
    EXPECT_EQ(settings.string("official_site_url"), "http://127.0.0.1:2");
    // reset clears the value set in code, which brings the file's value back.
    settings.reset();
    EXPECT_EQ(settings.string("official_site_url"), "http://127.0.0.1:1");

    // The new home has no settings file, so the built-in default returns without a reset.
    AppPaths::set_home(home() / "elsewhere");
    EXPECT_EQ(settings.string("official_site_url"), built_in) << "follows the app home";
}

TEST_F(SettingsTest, AFileOverItsCapReadsAsMissingAndStaysAsItIs) {
    auto& settings = Settings::shared();
    const std::string built_in = settings.string("official_site_url");
    const std::string text = R"({"official_site_url":"http://127.0.0.1:1"})";
    // Leading spaces pad the file to kMaxFileBytes + 1 bytes while keeping it valid JSON.
    const std::string over = std::string(Settings::kMaxFileBytes + 1 - text.size(), ' ') + text;
    ASSERT_TRUE(FileSystem::write_file_atomic(Settings::file_path(), over));
    settings.reset();
    EXPECT_EQ(settings.string("official_site_url"), built_in);
    // The oversized file is left as it was: read with a limit equal to its size, it comes back
    // whole.
    EXPECT_EQ(FileSystem::read_file(Settings::file_path(), over.size()), over);

    // Dropping one leading space puts the file exactly at the cap, which is accepted.
    ASSERT_TRUE(FileSystem::write_file_atomic(Settings::file_path(), over.substr(1)));
    settings.reset();
    EXPECT_EQ(settings.string("official_site_url"), "http://127.0.0.1:1") << "at the cap";
}

}  // namespace
}  // namespace lx
