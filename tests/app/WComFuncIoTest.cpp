/*
 * Checks WComFunc's byte and I/O helpers: AES-128 encryption and its hex form, HTTP download
 * limits, file writes and folder creation, reads of the online configuration as text or as cut
 * JSON, notifications posted from another thread, and portrait screen sides. The download and
 * configuration tests run inside AppHomeTest's fresh home, and each starts its own loopback
 * FixtureServer. The configuration tests point the OnlineConfigService URL setting at that server
 * before calling check_now, and tavlo_conf then answers from what that check fetched. Those tests
 * drain the main run loop before their local server goes out of scope.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WComFunc.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "services/OnlineConfigService.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestFiles.h"

namespace {

using WComFuncIoTest = lx::test::AppHomeTest;

// Mode 0 encrypts and mode 1 decrypts. An empty plain text still comes back as one full 16-byte
// block, and every cipher text is a whole number of blocks.
TEST(WComFuncAes, EncryptsWholeBlocksAndRefusesBrokenCipherText) {
    auto empty = WComFunc::AES128_operation_key_iv("", 0, "k", "iv");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 16u);

    std::string plain = "[{\"key\":\"libai\",\"name\":\"李白\"}]";
    auto cipher = WComFunc::AES128_operation_key_iv(plain, 0, "SLhzqNj", "vBg0zJjifk2cY7jR");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size() % 16, 0u);
    // Decrypting with the same key text and IV gives back the exact plain text.
    EXPECT_EQ(WComFunc::AES128_operation_key_iv(*cipher, 1, "SLhzqNj", "vBg0zJjifk2cY7jR"), plain);
    // A key text longer than 16 bytes is cut to its first 16.
    EXPECT_EQ(WComFunc::AES128_operation_key_iv(*cipher, 1, "SLhzqNj", "vBg0zJjifk2cY7jRxyz"),
              plain);
    // A cipher text cut to 15 bytes is not a whole block, and decryption answers nullopt rather
    // than partial text.
    EXPECT_EQ(WComFunc::AES128_operation_key_iv(cipher->substr(0, 15), 1, "SLhzqNj", "iv"),
              std::nullopt);
    // Decrypting under a different key text also answers nullopt.
    EXPECT_EQ(WComFunc::AES128_operation_key_iv(*cipher, 1, "other", "vBg0zJjifk2cY7jR"),
              std::nullopt);

    // The plain text is 33 bytes (the two Chinese characters take 3 bytes each), so the cipher is
    // 48 bytes, three blocks, and the hex text is 96 characters. The length does not depend on the
    // key, which is why a different key can be used here.
    std::string hex = WComFunc::HEX_AES128Encrypt_key_iv(plain, "k", "iv");
    EXPECT_EQ(hex.size(), cipher->size() * 2);
    EXPECT_EQ(WComFunc::HEX_AES128Decrypt_key_iv(hex, "k", "iv"), plain);
    // "zz" holds no hex digits, so it answers nullopt.
    EXPECT_EQ(WComFunc::HEX_AES128Decrypt_key_iv("zz", "k", "iv"), std::nullopt);
}

// Each path tests one refusal: a 2000-byte body over the 1000-byte cap, an empty body, a 404
// status, port 1 on loopback where the test expects no listener, and a text that is not a URL.
// Only /ok's four bytes come back.
TEST_F(WComFuncIoTest, DownloadAnswersOnlyANonEmptyStatus200Body) {
    lx::test::FixtureServer server;
    server.serve("/ok", "body");
    server.serve("/empty", "");
    server.serve("/missing", "gone", 404);
    server.serve("/large", std::string(2000, 'x'));
    EXPECT_EQ(WComFunc::download_data_from_url(server.url("/ok"), 1000), "body");
    EXPECT_EQ(WComFunc::download_data_from_url(server.url("/large"), 1000), std::nullopt);
    EXPECT_EQ(WComFunc::download_data_from_url(server.url("/empty"), 1000), std::nullopt);
    EXPECT_EQ(WComFunc::download_data_from_url(server.url("/missing"), 1000), std::nullopt);
    EXPECT_EQ(WComFunc::download_data_from_url("http://127.0.0.1:1/x", 1000), std::nullopt);
    EXPECT_EQ(WComFunc::download_data_from_url("not a url", 1000), std::nullopt);
}

// The second write replaces the first, and the missing folders a and b are made on the way.
// createFolder answers true for a folder that already exists, and false when part of the path is a
// file.
TEST_F(WComFuncIoTest, WritesFilesAtomicallyCreatingFolders) {
    std::string path = (home() / "a" / "b" / "c.bin").string();
    EXPECT_TRUE(WComFunc::write_data_to_file_path("one", path));
    EXPECT_TRUE(WComFunc::write_data_to_file_path("two", path));
    EXPECT_EQ(lx::FileSystem::read_file(path, lx::test::kMaxTestFileBytes), "two");
    EXPECT_TRUE(WComFunc::createFolder((home() / "x" / "y").string()));
    EXPECT_TRUE(WComFunc::createFolder((home() / "x" / "y").string()));
    EXPECT_FALSE(WComFunc::createFolder(path + "/under_a_file"));
}

TEST_F(WComFuncIoTest, TavloConfAnswersTextsOnly) {
    lx::test::FixtureServer server;
    lx::Settings::shared().set(OnlineConfigService::url_setting, server.url("/config"));
    // Values other than texts are not the configuration's form: such a reply is refused.
    server.serve("/config",
                 R"({"ios_show_mobi_ad":"NO","text":"YES","number":3,"object":{"a":"b"}})");
    // The reply is refused as a whole, so even the text values in it do not become readable.
    EXPECT_FALSE(OnlineConfigService::shared().check_now("key"));
    EXPECT_EQ(WComFunc::tavlo_conf("number"), std::nullopt);
    // Here the object travels as a JSON string, so every value is text and the reply is accepted.
    server.serve("/config", R"({"ios_show_mobi_ad":"NO","text":"YES","object":"{\"a\":\"b\"}"})");
    ASSERT_TRUE(OnlineConfigService::shared().check_now("key"));
    EXPECT_EQ(WComFunc::tavlo_conf("text"), "YES");
    // tavlo_conf returns the stored text unchanged. An object packed in a string comes back as its
    // JSON text and is not parsed.
    EXPECT_EQ(WComFunc::tavlo_conf("object"), R"({"a":"b"})");
    EXPECT_EQ(WComFunc::tavlo_conf("missing"), std::nullopt);
    lx::RunLoop::main().drain();
}

// The group nests an object inside an array, and its texts are three times label_text_limit.
// tavlo_conf_json parses the value and cuts every string at any depth to label_text_limit, while
// the number 1 is left alone.
TEST_F(WComFuncIoTest, TavloConfJsonCutsEveryTextInside) {
    lx::test::FixtureServer server;
    lx::Settings::shared().set(OnlineConfigService::url_setting, server.url("/config"));
    const std::string long_text(3 * WComFunc::label_text_limit, 'a');
    const nlohmann::json group = {{{"name", long_text}, {"n", 1}}, long_text};
    const int bound = lx::JsonReader::kMaxDepth;
    // deep sits at the reader's depth bound and must parse. too_deep nests 100000 levels and must
    // be refused.
    const std::string deep = std::string(bound, '[') + "\"x\"" + std::string(bound, ']');
    const std::string too_deep = std::string(100000, '[') + "\"x\"" + std::string(100000, ']');
    server.serve("/config", nlohmann::json({{"ios_show_mobi_ad", "NO"},
                                            {"group", group.dump()},
                                            {"deep", deep},
                                            {"too_deep", too_deep},
                                            {"plain", long_text},
                                            {"broken", "{"}})
                                .dump());
    ASSERT_TRUE(OnlineConfigService::shared().check_now("key"));

    const std::string cut(WComFunc::label_text_limit, 'a');
    const nlohmann::json expected = {{{"name", cut}, {"n", 1}}, cut};
    EXPECT_EQ(WComFunc::tavlo_conf_json("group"), expected);
    EXPECT_TRUE(WComFunc::tavlo_conf_json("deep").has_value());
    EXPECT_EQ(WComFunc::tavlo_conf_json("too_deep"), std::nullopt);  // past the reader's bound
    EXPECT_EQ(WComFunc::tavlo_conf_json("plain"), std::nullopt);     // not JSON
    EXPECT_EQ(WComFunc::tavlo_conf_json("broken"), std::nullopt);
    EXPECT_EQ(WComFunc::tavlo_conf_json("missing"), std::nullopt);
    lx::RunLoop::main().drain();
}

// The flags are atomic because the observer writes them on another thread while the test thread
// reads them. The observer records whether it ran off the calling thread and whether the payload
// is the int 7.
TEST(WComFuncNotify, PostsFromABackgroundThread) {
    std::atomic<bool> posted{false};
    std::atomic<bool> off_main{false};
    std::thread::id caller = std::this_thread::get_id();
    auto token = lx::NotificationCenter::default_center().add_observer(
        "kW_Notify_HeroInfoChg", [&](const lx::Notification& notification) {
            off_main = std::this_thread::get_id() != caller;
            posted = std::any_cast<int>(notification.object) == 7;
        });
    WComFunc::asynSendNotify_object("kW_Notify_HeroInfoChg", 7);
    // The main loop is spun with a limit of 20 until the observer has seen the post.
    EXPECT_TRUE(lx::RunLoop::main().run_until([&] { return posted.load(); }, 20));
    EXPECT_TRUE(off_main);
    lx::NotificationCenter::default_center().remove_observer(token);
}

// screen_w and screen_h follow the current device: a small phone gives 320 by 568, and a tablet is
// 768 wide. The previous device is put back because Device::current is shared by later tests.
TEST(WComFuncScreen, PortraitSidesOfTheCurrentDevice) {
    lx::Device before = lx::Device::current();
    lx::Device::set_current(lx::Device::phone_small());
    EXPECT_EQ(WComFunc::screen_w(), 320);
    EXPECT_EQ(WComFunc::screen_h(), 568);
    lx::Device::set_current(lx::Device::tablet());
    EXPECT_EQ(WComFunc::screen_w(), 768);
    lx::Device::set_current(before);
}

}  // namespace
