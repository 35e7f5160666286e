#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sha256.h"
#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/Image.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/RemoteImageCache.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SharedLink.h"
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

// Anyone who can name a picture can send a PNG of 8192 x 8192, 64 KB here and 256 MiB decoded.
// Each picture is decoded for the view it is shown in: a PNG no budget allows is refused as a
// body that is no picture is, and not kept; a JPEG shrinks while it decodes and is kept at the
// view's size. Each size asked for is decoded once, from the one download.
TEST_F(RemoteImageCacheTest, DecodesEachPictureForItsViewWithinTheBudget) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    server.serve("/bomb.png", test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/bomb.jpg", test::PictureBomb::jpeg(8192, 8192), 200, "image/jpeg");
    auto& cache = RemoteImageCache::shared();

    EXPECT_FALSE(cache.load(server.url("/bomb.png"), PixelSize{160, 160}));
    EXPECT_FALSE(FileSystem::exists(RemoteImageCache::file_for(server.url("/bomb.png"))));

    const std::string jpeg = server.url("/bomb.jpg");
    const ImageRef thumbnail = cache.load(jpeg, PixelSize{160, 160});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixel_width(), 160);
    EXPECT_EQ(thumbnail->pixel_height(), 160);
    EXPECT_EQ(static_cast<int>(thumbnail->size().width), 8192);
    const ImageRef screen = cache.load(jpeg, PixelSize{750, 1334});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pixel_height(), 1334);
    EXPECT_EQ(cache.cached(jpeg, {160, 160}), thumbnail);
    EXPECT_EQ(cache.cached(jpeg, {750, 1334}), screen);
    EXPECT_EQ(server.request_count("/bomb.jpg"), 1);
}

// Another home is another cache, in memory as on disk: a picture decoded in one is not shown in
// the next from an address it shares (a server since gone, whose port another took).
TEST_F(RemoteImageCacheTest, APictureInMemoryIsOfTheHomeItWasDecodedIn) {
    test::FixtureServer server;
    server.serve("/a.jpg", test::PictureBomb::jpeg(64, 64), 200, "image/jpeg");
    const std::string url = server.url("/a.jpg");
    ASSERT_TRUE(RemoteImageCache::shared().load(url));
    EXPECT_TRUE(RemoteImageCache::shared().cached(url));

    const auto next = home() / "next";
    ASSERT_TRUE(FileSystem::create_directories(next));
    AppPaths::set_home(next);
    EXPECT_FALSE(RemoteImageCache::shared().cached(url));
}

// However many loads run at once (the blocking lane runs 64), the memory of their decodes is
// bounded: a load whose decode does not fit beside those in flight waits for room.
TEST_F(RemoteImageCacheTest, ALoadWaitsForRoomInTheDecodeBudget) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    server.serve("/a.jpg", test::PictureBomb::jpeg(64, 64), 200, "image/jpeg");
    auto& budget = DecodeBudget::shared();
    auto held = std::make_optional(*budget.take(budget.capacity()));
    ImageRef image;
    std::thread loader([&] { image = RemoteImageCache::shared().load(server.url("/a.jpg")); });
    EXPECT_TRUE(RunLoop::main().run_until([&] { return budget.waiting() == 1; }, 30));
    held.reset();
    loader.join();
    EXPECT_TRUE(image);
    EXPECT_EQ(budget.in_use(), 0);
}

// An article of bombs opened ten times must not download them ten times: an address whose body
// came and gave no picture is refused at once from then on, and says why. One that did not
// answer is not asked again for a while either (below).
TEST_F(RemoteImageCacheTest, ARefusedAddressIsDownloadedOnce) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    server.serve("/bomb.png", test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/junk.png", "<html>no picture</html>", 200, "text/html");
    server.serve("/missing.png", "", 404, "image/png");
    struct Case {
        const char* path;
        std::optional<PictureDownloads::Refusal> refusal;
        int requests;
    };
    for (const Case& c : {Case{"/bomb.png", PictureDownloads::Refusal::TooLarge, 1},
                          Case{"/junk.png", PictureDownloads::Refusal::NotAPicture, 1},
                          Case{"/missing.png", PictureDownloads::Refusal::Failed, 1}}) {
        const std::string url = server.url(c.path);
        EXPECT_FALSE(RemoteImageCache::shared().load(url, PixelSize{160, 160})) << c.path;
        EXPECT_FALSE(RemoteImageCache::shared().load(url, PixelSize{750, 1334})) << c.path;
        EXPECT_EQ(RemoteImageCache::refusal(url), c.refusal) << c.path;
        EXPECT_EQ(server.request_count(c.path), c.requests) << c.path;
    }
}

// A definite answer that the server has no picture (a 404) stands for a while, for every view:
// an address a list shows on each pass is asked once, and again once it may have one. A failure
// of the link or the server (a 503 while it restarts, nothing listening, a reset) says nothing
// of the address: the app does not remember it, so the next load asks again (a view remembers
// it for its own passes, RemoteImageViewTest).
TEST_F(RemoteImageCacheTest, OnlyADefiniteFailureIsNotAskedAgainForAWhile) {
    test::ManualClockScope time;
    test::FixtureServer server;
    const PixelSize thumbnail{160, 160};
    struct Case {
        const char* path;
        int status;
        std::optional<PictureDownloads::Refusal> refusal;
    };
    for (const Case& c :
         {Case{"/gone.jpg", 404, PictureDownloads::Refusal::Failed},
          Case{"/forbidden.jpg", 403, PictureDownloads::Refusal::Failed},
          Case{"/empty.jpg", 200, PictureDownloads::Refusal::Failed},
          Case{"/restarting.jpg", 503, std::nullopt}, Case{"/broken.jpg", 500, std::nullopt},
          Case{"/busy.jpg", 429, std::nullopt}}) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, "", c.status, "image/jpeg");
        const std::string url = server.url(c.path);
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_FALSE(RemoteImageCache::shared().load(url, thumbnail));
        EXPECT_EQ(RemoteImageCache::refusal(url, thumbnail), c.refusal);
        EXPECT_EQ(server.request_count(c.path), c.refusal ? 1 : 3);
    }
    const std::string silent = "http://127.0.0.1:1/photo.jpg";  // nothing listens
    EXPECT_FALSE(RemoteImageCache::shared().load(silent, thumbnail));
    EXPECT_EQ(RemoteImageCache::refusal(silent, thumbnail), std::nullopt);

    const std::string url = server.url("/gone.jpg");
    time.advance(PictureDownloads::kFailedSeconds - 1);
    EXPECT_FALSE(RemoteImageCache::shared().load(url, thumbnail));
    EXPECT_EQ(server.request_count("/gone.jpg"), 1);
    server.serve("/gone.jpg", test::PictureBomb::jpeg(64, 64), 200, "image/jpeg");
    time.advance(1);
    EXPECT_EQ(RemoteImageCache::refusal(url, thumbnail), std::nullopt);
    EXPECT_TRUE(RemoteImageCache::shared().load(url, thumbnail));
    EXPECT_EQ(server.request_count("/gone.jpg"), 2);
}

// A body over the load's cap is as large the next time: refused at once to loads that take no
// more, whether its length was declared or found as it came; a load that takes more asks.
TEST_F(RemoteImageCacheTest, ABodyOverTheCapIsAskedOnceForLoadsThatTakeNoMore) {
    test::FixtureServer server;
    server.serve_bytes("/declared.jpg", 64 * 1024, /*chunked=*/false);
    server.serve_bytes("/streamed.jpg", 64 * 1024, /*chunked=*/true);
    constexpr std::size_t kCap = 32 * 1024;
    const PixelSize thumbnail{160, 160};
    for (const char* path : {"/declared.jpg", "/streamed.jpg"}) {
        SCOPED_TRACE(path);
        const std::string url = server.url(path);
        for (const std::size_t cap : {kCap, kCap / 2, kCap})
            EXPECT_FALSE(RemoteImageCache::shared().load(url, thumbnail, cap));
        EXPECT_EQ(RemoteImageCache::refusal(url, thumbnail, kCap),
                  PictureDownloads::Refusal::TooLarge);
        EXPECT_EQ(server.request_count(path), 1);

        EXPECT_EQ(RemoteImageCache::refusal(url, thumbnail, 2 * kCap), std::nullopt);
        EXPECT_FALSE(RemoteImageCache::shared().load(url, thumbnail, 2 * kCap));
        EXPECT_EQ(server.request_count(path), 2);
    }
}

// Cells reused while their pictures download ask for one address from several loads at once:
// the address is downloaded once, and every load gets its picture.
TEST_F(RemoteImageCacheTest, LoadsOfOneAddressAtOnceShareOneDownload) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    server.serve_held("/photo.jpg", test::PictureBomb::jpeg(64, 64));
    const std::string url = server.url("/photo.jpg");
    constexpr int kLoads = 3;
    std::atomic<int> shown{0};
    for (int load = 0; load < kLoads; ++load) {
        DispatchQueue::blocking()->async([url, &shown] {
            shown += RemoteImageCache::shared().load(url, PixelSize{160, 160}) != nullptr;
        });
    }
    // Every load waits now: on the held reply, or for the download another load makes.
    ASSERT_TRUE(
        RunLoop::main().run_until([&] { return server.request_count("/photo.jpg") > 0; }, 30));
    ASSERT_TRUE(ThreadPool::blocking().wait_until_settled(30));
    server.release_held();
    ASSERT_TRUE(ThreadPool::blocking().wait_until_idle(30));
    EXPECT_EQ(shown.load(), kLoads);
    EXPECT_EQ(server.request_count("/photo.jpg"), 1);
}

// A picture too large for one view may still show in a smaller one: an 8192 x 8192 JPEG decoded
// whole is 256 MiB, shrunk for a thumbnail 4 MB. Its refusal holds for views of the size it was
// refused at, and its bytes stay on disk for the others.
TEST_F(RemoteImageCacheTest, ARefusalForOneSizeLeavesSmallerViewsTheirPicture) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    server.serve("/large.jpg", test::PictureBomb::jpeg(8192, 8192), 200, "image/jpeg");
    const std::string url = server.url("/large.jpg");
    const PixelSize whole{8192, 8192};
    const PixelSize thumbnail{160, 160};

    EXPECT_FALSE(RemoteImageCache::shared().load(url, whole));
    EXPECT_EQ(RemoteImageCache::refusal(url, whole), PictureDownloads::Refusal::TooLarge);
    EXPECT_EQ(RemoteImageCache::refusal(url, thumbnail), std::nullopt);
    const ImageRef small = RemoteImageCache::shared().load(url, thumbnail);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixel_width(), 160);
    EXPECT_FALSE(RemoteImageCache::shared().load(url, whole));
    EXPECT_EQ(server.request_count("/large.jpg"), 1);
}

// Holds the budget whole while the load runs on a thread of its own, then the decode budget
// once the load waits for the first: the body is held, its size, until it is decoded.
template <class Budget>
void expect_held_until_decoded(Budget& budget, const std::string& url, std::int64_t size) {
    auto& decodes = DecodeBudget::shared();
    RemoteImageCache::shared().clear_memory();
    auto held_bodies = std::make_optional(*budget.take(budget.capacity()));
    auto held_decodes = std::make_optional(*decodes.take(decodes.capacity()));
    ImageRef image;
    std::thread loader([&] { image = RemoteImageCache::shared().load(url); });
    EXPECT_TRUE(RunLoop::main().run_until([&] { return budget.waiting() == 1; }, 30));
    held_bodies.reset();
    EXPECT_TRUE(RunLoop::main().run_until([&] { return decodes.waiting() == 1; }, 30));
    EXPECT_EQ(budget.in_use(), size);
    held_decodes.reset();
    loader.join();
    EXPECT_TRUE(image);
    EXPECT_EQ(budget.in_use(), 0);
}

// Bodies count against a budget of their own while they download, and those read from the disk
// against another, until they are decoded: apart from the decode budget, so a decode that needs
// the whole decode budget never waits for its own body, and a stored picture never waits for
// the downloads.
TEST_F(RemoteImageCacheTest, ABodyIsHeldWithinTheBodyBudgetUntilItIsDecoded) {
    test::FixtureServer server;
    const std::string jpeg = test::PictureBomb::jpeg(64, 64);
    server.serve("/a.jpg", jpeg, 200, "image/jpeg");
    const auto size = static_cast<std::int64_t>(jpeg.size());
    expect_held_until_decoded(PictureDownloads::body_budget(), server.url("/a.jpg"), size);
    expect_held_until_decoded(PictureDownloads::stored_budget(), server.url("/a.jpg"), size);
    // Waited for its room where it was, never sent again, then read back from the disk.
    EXPECT_EQ(server.request_count("/a.jpg"), 1);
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

namespace lx {
namespace {

// Loads of one address join the download under way, holding no thread, and take its outcome:
// a failure of the server is one request, not one for each view that asked.
TEST_F(RemoteImageCacheTest, LoadsOfOneAddressShareItsDownloadAndItsFailure) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    server.serve_slow("/busy.jpg", "busy", std::chrono::milliseconds(300), 503);
    std::atomic<int> ended{0};
    std::atomic<int> pictures{0};
    for (int i = 0; i < 8; ++i)
        RemoteImageCache::shared().load_then(
            server.url("/busy.jpg"),
            {PixelSize{64, 64}, RemoteImageCache::kDefaultMaxBytes, nullptr, 0},
            [&](ImageRef image) {
                pictures += image != nullptr;
                ++ended;
            });
    ASSERT_TRUE(RunLoop::main().run_until([&] { return ended == 8; }, 30));
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(server.request_count("/busy.jpg"), 1);
}

// A body whose length is declared takes all of it before it comes in, and waits for room where
// it is when the bodies' budget is full: no byte is received twice for the budget.
TEST_F(RemoteImageCacheTest, NoBodyIsAskedTwiceForTheBudget) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    auto link = std::make_shared<test::SharedLink>(64 * 1024 * 1024);
    const std::string photo = test::PictureBomb::jpeg(64, 64) + std::string(6 * 1000 * 1000, '\0');
    constexpr int kPhotos = 12;
    std::atomic<int> ended{0};
    std::atomic<int> pictures{0};
    for (int i = 0; i < kPhotos; ++i) {
        const std::string path = "/photo" + std::to_string(i) + ".jpg";
        server.serve_on_link(path, photo, link);
        RemoteImageCache::shared().load_then(
            server.url(path), {PixelSize{64, 64}, RemoteImageCache::kDefaultMaxBytes, nullptr, 0},
            [&](ImageRef image) {
                pictures += image != nullptr;
                ++ended;
            });
    }
    ASSERT_TRUE(RunLoop::main().run_until([&] { return ended == kPhotos; }, 60));
    EXPECT_EQ(pictures, kPhotos);
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_EQ(server.request_count("/photo" + std::to_string(i) + ".jpg"), 1) << i;
    EXPECT_EQ(PictureDownloads::body_budget().in_use(), 0);
}

// On one link, a picture on screen goes first: a hidden view's download under way is held
// with what came while the picture on screen takes the link, then goes on from there.
TEST_F(RemoteImageCacheTest, AHiddenDownloadIsHeldWhileAPictureOnScreenTakesTheLink) {
    RemoteImageCache::shared().clear_memory();
    test::FixtureServer server;
    auto link = std::make_shared<test::SharedLink>(400 * 1024);
    const std::string thumbnail = test::PictureBomb::jpeg(64, 64) + std::string(1200 * 1024, '\0');
    const std::string photo = test::PictureBomb::jpeg(64, 64) + std::string(200 * 1024, '\0');
    server.serve_on_link("/thumbnail.jpg", thumbnail, link);
    server.serve_on_link("/photo.jpg", photo, link);
    auto list = std::make_shared<PictureDemand>();
    std::atomic<bool> thumbnail_came{false};
    std::atomic<bool> photo_came{false};
    std::atomic<bool> photo_first{false};
    RemoteImageCache::shared().load_then(
        server.url("/thumbnail.jpg"),
        {PixelSize{64, 64}, RemoteImageCache::kDefaultMaxBytes, list, 0},
        [&](ImageRef image) { thumbnail_came = image != nullptr; });
    ASSERT_TRUE(RunLoop::main().run_until(
        [&] { return server.bytes_sent("/thumbnail.jpg") > 100 * 1024; }, 30));
    // The player opens an article over the list.
    list->set_level(PictureDemand::Level::Hidden);
    RemoteImageCache::shared().load_then(
        server.url("/photo.jpg"),
        {PixelSize{64, 64}, RemoteImageCache::kDefaultMaxBytes, nullptr, 0}, [&](ImageRef image) {
            photo_first = !thumbnail_came;
            photo_came = image != nullptr;
        });
    ASSERT_TRUE(RunLoop::main().run_until([&] { return photo_came.load(); }, 30));
    EXPECT_TRUE(photo_first);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return thumbnail_came.load(); }, 30));
    EXPECT_EQ(server.request_count("/thumbnail.jpg"), 1);
    EXPECT_EQ(server.bytes_sent("/thumbnail.jpg"), thumbnail.size());
}

}  // namespace
}  // namespace lx
