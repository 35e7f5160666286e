/*
 * Checks that the assets library builds its albums from the folders under the app home. Its tests
 * cover the authorization overrides against the Settings values, assets that outlive their
 * library, and decoding on a global queue with the shared thumbnail loader. They also check that
 * symlinks leading outside the photos folder, link loops and FIFOs are neither listed nor opened.
 * read_all starts the three group enumerations and runs the main run loop until each has ended or
 * one has failed. Files are given backdated modification times so that the newest-first order is
 * fixed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/ThumbnailLoader.h"
#include "tests/support/AppHomeTest.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

class AssetsLibraryTest : public AppHomeTest {
protected:
    void TearDown() override {
        // Clearing both overrides makes later tests read the access values from Settings again.
        AssetsLibrary::set_authorization_status(std::nullopt);
        CaptureDevice::set_authorization_status(std::nullopt);
        AppHomeTest::TearDown();
    }

    // A PNG of `size` pixels written `age` seconds ago.
    static void picture(const fs::path& path, double age, Size size = {40, 30}) {
        ASSERT_TRUE(FileSystem::create_directories(path.parent_path()));
        ImageSurface surface(size, 1);
        surface.painter().fill_rect(Rect(0, 0, size.width, size.height), Color::red());
        ASSERT_TRUE(surface.write_png(path.string()));
        // Backdates the file by `age` seconds, so old.png (30) sorts after new.png (10) in the
        // newest-first order.
        fs::last_write_time(path, fs::file_time_type::clock::now() -
                                      std::chrono::milliseconds(static_cast<long>(age * 1000)));
    }

    // The albums of each kind, by kind; nothing on a failure.
    std::optional<std::map<int, std::vector<AssetsGroupRef>>> read_all() {
        AssetsLibrary library;
        std::map<int, std::vector<AssetsGroupRef>> groups;
        int ended = 0;
        bool failed = false;
        for (auto type : {AssetsGroup::SavedPhotos, AssetsGroup::PhotoStream, AssetsGroup::Album}) {
            library.enumerate_groups(
                type,
                [&, type](const AssetsGroupRef& group) {
                    // A null group marks the end of one kind's enumeration, so `ended` reaches 3
                    // once every kind is done.
                    if (group)
                        groups[type].push_back(group);
                    else
                        ++ended;
                },
                [&](const Error& error) {
                    // The only failure expected is access refused. Any other code fails the test,
                    // though read_all still returns nothing.
                    EXPECT_EQ(error.code, AssetsLibrary::kAccessDeniedError);
                    failed = true;
                });
        }
        // Waits up to 20 for all three ends or the first failure.
        RunLoop::main().run_until([&] { return ended == 3 || failed; }, 20);
        if (failed)
            return std::nullopt;
        // Catches a timeout, where neither condition was met.
        EXPECT_EQ(ended, 3);
        return groups;
    }
};

TEST_F(AssetsLibraryTest, AlbumsComeFromTheFoldersOfTheHome) {
    const fs::path photos = AssetsLibrary::photos_dir();
    picture(photos / "old.png", 30);
    picture(photos / "new.png", 10);
    // Shows the video counted in the camera roll; notes.txt shows a non-picture left out.
    FileSystem::write_file_atomic(photos / "clip.mp4", "not really a video");
    FileSystem::write_file_atomic(photos / "notes.txt", "not a picture");
    picture(photos / "旅行" / "a.png", 5);
    picture(photos / "战绩" / "b.png", 5);
    ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photo_stream_dir()));

    auto groups = read_all();
    ASSERT_TRUE(groups);
    ASSERT_EQ((*groups)[AssetsGroup::SavedPhotos].size(), 1u);
    auto roll = (*groups)[AssetsGroup::SavedPhotos][0];
    EXPECT_EQ(roll->name(), "相机胶卷");
    EXPECT_EQ(roll->number_of_assets(), 3);  // two photos and the video
    // The filter drops the video, so the count falls from 3 to 2.
    roll->set_assets_filter(AssetsGroup::Filter::AllPhotos);
    ASSERT_EQ(roll->number_of_assets(), 2);
    std::vector<std::string> newest_first;
    roll->enumerate_assets(true, [&](const AssetRef& asset) {
        newest_first.push_back(asset->path().filename().string());
    });
    EXPECT_EQ(newest_first, (std::vector<std::string>{"new.png", "old.png"}));

    ASSERT_EQ((*groups)[AssetsGroup::PhotoStream].size(), 1u);
    EXPECT_EQ((*groups)[AssetsGroup::PhotoStream][0]->name(), "我的照片流");
    EXPECT_EQ((*groups)[AssetsGroup::PhotoStream][0]->number_of_assets(), 0);
    ASSERT_EQ((*groups)[AssetsGroup::Album].size(), 2u);
    EXPECT_EQ((*groups)[AssetsGroup::Album][0]->name(), "战绩");
    EXPECT_EQ((*groups)[AssetsGroup::Album][1]->name(), "旅行");
}

TEST_F(AssetsLibraryTest, RefusedAccessFailsAndTheSettingIsReadWithoutAnOverride) {
    for (auto status : {AuthorizationStatus::Denied, AuthorizationStatus::Restricted}) {
        AssetsLibrary::set_authorization_status(status);
        // Denied and Restricted both make enumeration fail.
        EXPECT_FALSE(read_all());
    }
    AssetsLibrary::set_authorization_status(AuthorizationStatus::NotDetermined);
    // An undetermined status still lets the library list.
    EXPECT_TRUE(read_all());

    AssetsLibrary::set_authorization_status(std::nullopt);
    // With no override and no setting, access reads as Authorized.
    EXPECT_EQ(AssetsLibrary::authorization_status(), AuthorizationStatus::Authorized);
    Settings::shared().set("photo_library_access", "denied");
    Settings::shared().set("camera_access", "restricted");
    EXPECT_EQ(AssetsLibrary::authorization_status(), AuthorizationStatus::Denied);
    EXPECT_EQ(CaptureDevice::authorization_status(), AuthorizationStatus::Restricted);
    // Restricted camera access also makes has_camera false.
    EXPECT_FALSE(CaptureDevice::has_camera());
}

TEST_F(AssetsLibraryTest, AssetsOutliveTheLibraryAndDecodeOffTheMainThread) {
    // A 2:1 picture, so its full-screen image is kFullScreenSide wide and half that tall.
    picture(AssetsLibrary::photos_dir() / "big.png", 1, {2400, 1200});
    AssetRef asset;
    {
        auto groups = read_all();
        ASSERT_TRUE(groups);
        asset = (*groups)[AssetsGroup::SavedPhotos][0]->assets().at(0);
    }
    ImageRef full;
    Semaphore done(0);
    // Decodes on a global queue, and the semaphore waits up to 20 for it to finish.
    DispatchQueue::global()->async([&] {
        full = asset->full_screen_image();
        done.signal();
    });
    ASSERT_TRUE(done.wait_for(20));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixel_width(), Asset::kFullScreenSide);
    EXPECT_EQ(full->pixel_height(), Asset::kFullScreenSide / 2);

    ImageRef thumbnail;
    bool loaded = false;
    auto ticket = ThumbnailLoader::shared().load(asset, [&](const Asset::Thumbnail& made) {
        thumbnail = made.image;
        loaded = true;
    });
    // The loader's callback arrives through the main run loop, so the loop must run for it to
    // fire.
    ASSERT_TRUE(RunLoop::main().run_until([&] { return loaded; }, 20));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), Size(Asset::kThumbnailSide, Asset::kThumbnailSide));
    ASSERT_TRUE(asset->cached_thumbnail());
    // The loader also stores its result on the asset, and it is the same image object the callback
    // received.
    EXPECT_EQ(asset->cached_thumbnail()->image, thumbnail);
}

// Whatever a link in the folder says, the library lists and opens only what is really inside
// it; links that stay inside still count.
TEST_F(AssetsLibraryTest, LinksOutOfTheFolderAndLoopsAreNeitherListedNorOpened) {
    const fs::path photos = AssetsLibrary::photos_dir();
    const fs::path elsewhere = home() / "elsewhere";
    picture(photos / "kept.png", 20);
    picture(elsewhere / "away.png", 20);
    fs::create_symlink(elsewhere / "away.png", photos / "out.png");
    // These links cover an absolute target, a self-loop, a two-link loop, an inside link, and
    // directory links to the root, to outside and to the folder itself.
    fs::create_symlink("/etc/passwd", photos / "passwd.png");
    fs::create_symlink("loop.png", photos / "loop.png");
    fs::create_symlink("pong.png", photos / "ping.png");
    fs::create_symlink("ping.png", photos / "pong.png");
    fs::create_symlink("kept.png", photos / "inner.png");
    fs::create_directory_symlink("/", photos / "root");
    fs::create_directory_symlink(elsewhere, photos / "away");
    fs::create_directory_symlink(".", photos / "itself");
    picture(photos / "旅行" / "trip.png", 5);
    fs::create_symlink("../kept.png", photos / "旅行" / "back.png");
    fs::create_symlink(elsewhere / "away.png", photos / "旅行" / "out.png");

    auto groups = read_all();
    ASSERT_TRUE(groups);
    auto roll = (*groups)[AssetsGroup::SavedPhotos].at(0);
    std::set<fs::path> listed;
    // Filenames go into a set, so duplicate entries collapse.
    for (const auto& asset : roll->assets())
        listed.insert(asset->path().filename());
    // The set holds only "kept.png" while the count is 2, so the listed asset for inner.png
    // carries kept.png's path.
    EXPECT_EQ(roll->number_of_assets(), 2);  // kept.png and the link to it
    EXPECT_EQ(listed, (std::set<fs::path>{"kept.png"}));
    // No directory link yields an album: only the real 旅行 folder counts.
    ASSERT_EQ((*groups)[AssetsGroup::Album].size(), 1u);
    auto trip = (*groups)[AssetsGroup::Album][0];
    EXPECT_EQ(trip->name(), "旅行");
    EXPECT_EQ(trip->number_of_assets(), 2);  // trip.png and the link back to kept.png

    // An asset listed before its file became a link out opens nothing.
    for (const char* name : {"out.png", "passwd.png", "loop.png", "ping.png"}) {
        // Building the Asset directly skips the listing, so opening the file must refuse these
        // links by itself.
        const Asset asset(photos / name, Asset::Type::Photo, 0);
        EXPECT_FALSE(asset.full_screen_image()) << name;
        EXPECT_FALSE(asset.thumbnail()) << name;
    }
    EXPECT_TRUE(Asset(photos / "inner.png", Asset::Type::Photo, 0).thumbnail());
}

TEST_F(AssetsLibraryTest, AFifoIsNotListedAndOpeningOneDoesNotBlock) {
    const fs::path photos = AssetsLibrary::photos_dir();
    picture(photos / "kept.png", 20);
    const fs::path fifo = photos / "pipe.png";
    // A FIFO opened for reading blocks until a writer appears, which is what the asset must avoid.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe.png", photos / "to-pipe.png");

    auto groups = read_all();
    ASSERT_TRUE(groups);
    // Neither the FIFO nor the link to it is counted.
    EXPECT_EQ((*groups)[AssetsGroup::SavedPhotos].at(0)->number_of_assets(), 1);

    for (const char* name : {"pipe.png", "to-pipe.png"}) {
        auto asset = std::make_shared<const Asset>(photos / name, Asset::Type::Photo, 0);
        ImageRef image;
        Semaphore done(0);
        // The asset is captured by value so it stays alive if the decode hangs. `image` and `done`
        // are references into this iteration's scope.
        DispatchQueue::global()->async([&, asset] {
            image = asset->full_screen_image();
            done.signal();
        });
        const bool returned = done.wait_for(10);
        if (!returned) {
            // Lets the stuck reader go before the test ends.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            // Waits again so the stuck task finishes before `image` and `done` go out of scope.
            done.wait_for(10);
        }
        EXPECT_TRUE(returned) << name;
        EXPECT_FALSE(image) << name;
    }
}

}  // namespace
}  // namespace lx::test
