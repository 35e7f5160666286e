#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sha256.h"
#include "platform/graphics/Image.h"
#include "platform/widgets/RemoteImageCache.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/TestFiles.h"

namespace lx {
namespace {

using RemoteImageCacheTest = test::AppHomeTest;

void write_aged(const std::filesystem::path& path, std::chrono::seconds age) {
    ASSERT_TRUE(FileSystem::write_file_atomic(path, "written"));
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// A process that dies while it writes a picture leaves the write's temporary file behind. The
// cache's first load in a home removes those, and only those: its pictures stay, and so does a
// temporary file young enough to be a write under way.
TEST_F(RemoteImageCacheTest, TheFirstLoadInAHomeRemovesTheTemporaryFilesOfCutWrites) {
    RemoteImageCache::shared().clear_memory();
    const std::string url = "http://127.0.0.1:9/kept.png";
    const auto folder = RemoteImageCache::folder();
    ASSERT_TRUE(FileSystem::create_directories(folder));
    const auto picture = home() / "picture.png";
    ASSERT_TRUE(Image::solid(Color::red())->write_png(picture.string()));
    ASSERT_TRUE(FileSystem::write_file_atomic(
        RemoteImageCache::file_for(url),
        FileSystem::read_file(picture, lx::test::kMaxTestFileBytes).value_or("")));
    const auto cut = folder / ("." + Sha256::hex("http://127.0.0.1:9/cut.png") + ".tmp-Ab12Cd");
    const auto under_way =
        folder / ("." + Sha256::hex("http://127.0.0.1:9/new.png") + ".tmp-Ef34Gh");
    const auto other_picture = RemoteImageCache::file_for("http://127.0.0.1:9/other.png");
    write_aged(cut, std::chrono::hours(1));
    write_aged(under_way, std::chrono::seconds(0));
    write_aged(other_picture, std::chrono::hours(1));

    EXPECT_TRUE(RemoteImageCache::shared().load(url));

    EXPECT_FALSE(FileSystem::exists(cut));
    EXPECT_TRUE(FileSystem::exists(under_way));
    EXPECT_TRUE(FileSystem::exists(other_picture));
    EXPECT_TRUE(FileSystem::exists(RemoteImageCache::file_for(url)));
}

// A picture is kept as it was downloaded, so a file larger than the load may take was not
// written by it: it is no picture to that load, and stays for the download to replace.
TEST_F(RemoteImageCacheTest, AFileOverWhatTheLoadMayTakeIsNotReadAndStays) {
    RemoteImageCache::shared().clear_memory();
    const std::string url = "http://127.0.0.1:9/large.png";  // nothing answers there
    ASSERT_TRUE(FileSystem::create_directories(RemoteImageCache::folder()));
    const auto picture = home() / "picture.png";
    ASSERT_TRUE(Image::solid(Color::red())->write_png(picture.string()));
    const std::string png = FileSystem::read_file(picture, 64 * 1024).value_or("");
    ASSERT_FALSE(png.empty());
    const auto file = RemoteImageCache::file_for(url);
    ASSERT_TRUE(FileSystem::write_file_atomic(file, png));

    EXPECT_FALSE(RemoteImageCache::shared().load(url, png.size() - 1));
    EXPECT_EQ(FileSystem::read_file(file, png.size()), png);
    EXPECT_TRUE(RemoteImageCache::shared().load(url, png.size()));
}

}  // namespace
}  // namespace lx
