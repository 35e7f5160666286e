#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sha256.h"
#include "platform/graphics/Image.h"
#include "services/community/CommunityImageCache.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/TestFiles.h"

namespace {

using CommunityImageCacheTest = lx::test::CommunityTest;

void write_aged(const std::filesystem::path& path, std::chrono::seconds age) {
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(path, "written"));
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// A process that dies while it writes a picture leaves the write's temporary file behind. The
// cache's first load in a home removes those, and only those: its pictures stay, and so does a
// temporary file young enough to be a write under way.
TEST_F(CommunityImageCacheTest, TheFirstLoadInAHomeRemovesTheTemporaryFilesOfCutWrites) {
    const std::string url = "http://127.0.0.1:9/kept.png";
    const auto folder = CommunityImageCache::file_for(url).parent_path();
    ASSERT_TRUE(lx::FileSystem::create_directories(folder));
    const auto picture = home() / "picture.png";
    ASSERT_TRUE(lx::Image::solid(lx::Color{1, 0, 0, 1})->write_png(picture.string()));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(
        CommunityImageCache::file_for(url),
        lx::FileSystem::read_file(picture, lx::test::kMaxTestFileBytes).value_or("")));
    const auto cut = folder / ("." + lx::Sha256::hex("http://127.0.0.1:9/cut.png") + ".tmp-Ab12Cd");
    const auto under_way =
        folder / ("." + lx::Sha256::hex("http://127.0.0.1:9/new.png") + ".tmp-Ef34Gh");
    const auto other_picture = CommunityImageCache::file_for("http://127.0.0.1:9/other.png");
    write_aged(cut, std::chrono::hours(1));
    write_aged(under_way, std::chrono::seconds(0));
    write_aged(other_picture, std::chrono::hours(1));

    bool done = false;
    lx::ImageRef image;
    CommunityImageCache::shared().load(url, 3600, nullptr,
                                       [&](lx::ImageRef loaded, std::optional<lx::Error>) {
                                           image = std::move(loaded);
                                           done = true;
                                       });
    ASSERT_TRUE(wait_for([&] { return done; }));
    EXPECT_TRUE(image);

    EXPECT_FALSE(lx::FileSystem::exists(cut));
    EXPECT_TRUE(lx::FileSystem::exists(under_way));
    EXPECT_TRUE(lx::FileSystem::exists(other_picture));
    EXPECT_TRUE(lx::FileSystem::exists(CommunityImageCache::file_for(url)));
}

// A picture is kept as it was downloaded, so a file larger than a download may be was not
// written here: it is no picture, and stays until a download replaces it.
TEST_F(CommunityImageCacheTest, AFileOverTheDownloadCapIsNotReadAndStays) {
    const std::string url = "http://127.0.0.1:9/large.png";  // nothing answers there
    const auto file = CommunityImageCache::file_for(url);
    ASSERT_TRUE(lx::FileSystem::create_directories(file.parent_path()));
    ASSERT_TRUE(lx::Image::solid(lx::Color{1, 0, 0, 1})->write_png(file.string()));
    // Zeros after the picture's end, which a decoder does not read.
    std::filesystem::resize_file(file, CommunityImageCache::max_download_bytes + 1);

    auto load = [&] {
        bool done = false;
        lx::ImageRef image;
        CommunityImageCache::shared().load(url, 3600, nullptr,
                                           [&](lx::ImageRef loaded, std::optional<lx::Error>) {
                                               image = std::move(loaded);
                                               done = true;
                                           });
        EXPECT_TRUE(wait_for([&] { return done; }));
        return image;
    };
    EXPECT_FALSE(load());
    EXPECT_EQ(std::filesystem::file_size(file), CommunityImageCache::max_download_bytes + 1);

    std::filesystem::resize_file(file, CommunityImageCache::max_download_bytes);
    EXPECT_TRUE(load()) << "at the cap";
}

}  // namespace
