/*
 * Checks the main data screen's developer action from start to end. Two JSON sources are written
 * under the assets path's src_json folder and the action is run. The DOLM folder under the update
 * assets path must then hold exactly two files, each named after its source plus a suffix, and
 * each file's content, read back through get_real_file_content, must equal its source text.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "datascreens/WMainDataViewController.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

using WMainDataViewControllerTest = DataTest;

// The developer action encrypts each source file there is into the update folder; a missing
// source is skipped.
TEST_F(WMainDataViewControllerTest, TheDeveloperActionWritesTheEncryptedDataFiles) {
    const auto src = WGlobalDataMng::get_assets_path() / "src_json";
    ASSERT_TRUE(lx::FileSystem::create_directories(src));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(src / "items.json", R"([{"key":"sword"}])"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(src / "runes.json", R"([{"key":"red"}])"));

    auto home = std::make_shared<WMainDataViewController>();
    home->actionTestDes();

    const auto folder = WGlobalDataMng::get_update_assets_path() / "DOLM";
    auto written = lx::FileSystem::list_directory(folder);
    // Sorting puts the items file before the runes file, so the checks do not depend on the order
    // the directory is listed in.
    std::sort(written.begin(), written.end());
    ASSERT_EQ(written.size(), 2u);
    // rfind(prefix, 0) returns 0 only when the name starts with the prefix, so any text may follow
    // the underscore.
    EXPECT_EQ(written[0].rfind("dolm_items.json_", 0), 0u);
    EXPECT_EQ(written[1].rfind("dolm_runes.json_", 0), 0u);
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(folder / written[0]), R"([{"key":"sword"}])");
    EXPECT_EQ(WGlobalDataMng::get_real_file_content(folder / written[1]), R"([{"key":"red"}])");
}

}  // namespace
