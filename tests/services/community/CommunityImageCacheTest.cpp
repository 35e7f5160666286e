#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sha256.h"
#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/Image.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/PictureLink.h"
#include "services/community/CommunityImageCache.h"
#include "services/community/CommunityService.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/SharedLink.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrickledBody.h"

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

struct Outcome {
    bool done = false;
    lx::ImageRef image;
    std::optional<lx::Error> error;
};

CommunityImageCache::Ticket load(const std::string& url, lx::PixelSize shown, Outcome& outcome) {
    return CommunityImageCache::shared().load(
        url, shown, 3600, nullptr, [&outcome](lx::ImageRef image, std::optional<lx::Error> error) {
            outcome = {true, std::move(image), std::move(error)};
        });
}

// Anyone who can post can make every reader's app fetch a PNG of 8192 x 8192, 64 KB here and
// 256 MiB decoded. Each picture is decoded for the views waiting for it: a PNG no budget allows
// fails as a body that is no picture does and is not kept; a JPEG shrinks while it decodes and
// comes at each view's size, from one download.
TEST_F(CommunityImageCacheTest, DecodesEachPictureForItsViewsWithinTheBudget) {
    lx::test::FixtureServer server;
    server.serve("/bomb.png", lx::test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/bomb.jpg", lx::test::PictureBomb::jpeg(8192, 8192), 200, "image/jpeg");
    const std::string png = server.url("/bomb.png");
    const std::string jpeg = server.url("/bomb.jpg");
    Outcome bomb, avatar, picture;
    load(png, {160, 160}, bomb);
    load(jpeg, {160, 160}, avatar);
    load(jpeg, {750, 1334}, picture);
    ASSERT_TRUE(wait_for([&] { return bomb.done && avatar.done && picture.done; }));

    EXPECT_FALSE(bomb.image);
    ASSERT_TRUE(bomb.error);
    EXPECT_EQ(bomb.error->domain, lx::PictureDownloads::error_domain);
    EXPECT_EQ(bomb.error->code, lx::PictureDownloads::TooLargeCode);
    EXPECT_EQ(bomb.error->message, "图片过大");
    EXPECT_FALSE(lx::FileSystem::exists(CommunityImageCache::file_for(png)));

    ASSERT_TRUE(avatar.image);
    EXPECT_EQ(avatar.image->pixel_width(), 160);
    EXPECT_EQ(static_cast<int>(avatar.image->size().width), 8192);
    ASSERT_TRUE(picture.image);
    EXPECT_EQ(picture.image->pixel_height(), 1334);
    EXPECT_EQ(CommunityImageCache::shared().cached(jpeg, {160, 160}), avatar.image);
    EXPECT_EQ(server.request_count("/bomb.jpg"), 1);
}

// A post of bombs scrolled past ten times must not download them ten times: an address whose
// body came and gave no picture, or was over the download's cap, fails at once from then on,
// saying why. One that did not answer is not asked again for a while either.
TEST_F(CommunityImageCacheTest, ARefusedAddressIsDownloadedOnce) {
    lx::test::FixtureServer server;
    server.serve("/bomb.png", lx::test::PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/junk.png", "no picture", 200, "image/png");
    server.serve_bytes("/huge.jpg", CommunityImageCache::max_download_bytes + 1, false);
    server.serve("/missing.png", "", 404, "image/png");
    struct Failure {
        const char* domain;
        int code;
    };
    const Failure too_large{lx::PictureDownloads::error_domain, lx::PictureDownloads::TooLargeCode};
    const Failure not_a_picture{lx::PictureDownloads::error_domain,
                                lx::PictureDownloads::NotAPictureCode};
    struct Case {
        const char* path;
        Failure first;
        Failure later;
    };
    for (const Case& c :
         {Case{"/bomb.png", too_large, too_large}, Case{"/junk.png", not_a_picture, not_a_picture},
          Case{"/huge.jpg", too_large, too_large},
          Case{"/missing.png",
               {CommunityService::urlErrorDomain, -1011},
               {lx::PictureDownloads::error_domain, lx::PictureDownloads::FailedCode}}}) {
        for (int time = 0; time < 3; ++time) {
            Outcome outcome;
            load(server.url(c.path), {160, 160}, outcome);
            ASSERT_TRUE(wait_for([&] { return outcome.done; })) << c.path;
            ASSERT_TRUE(outcome.error) << c.path;
            const Failure& expected = time == 0 ? c.first : c.later;
            EXPECT_EQ(outcome.error->domain, expected.domain) << c.path;
            EXPECT_EQ(outcome.error->code, expected.code) << c.path;
        }
        EXPECT_EQ(server.request_count(c.path), 1) << c.path;
    }
}

// A 20-megapixel progressive photo holds 62 MB of coefficients while it decodes: with a
// screen's pixels beside them it is over the budget, with an avatar's it fits. Refused to the
// screen, its bytes are kept, and it still shows as an avatar, from the disk.
TEST_F(CommunityImageCacheTest, ARefusalForOneSizeLeavesSmallerViewsTheirPicture) {
    lx::test::FixtureServer server;
    server.serve("/photo.jpg", lx::test::ProgressiveJpeg{5200, 4000, 2}.bytes(), 200, "image/jpeg");
    const std::string url = server.url("/photo.jpg");
    const lx::PixelSize avatar{80, 80};
    const lx::PixelSize screen{750, 1334};

    Outcome full, small;
    load(url, screen, full);
    ASSERT_TRUE(wait_for([&] { return full.done; }));
    load(url, avatar, small);
    ASSERT_TRUE(wait_for([&] { return small.done; }));
    EXPECT_FALSE(full.image);
    ASSERT_TRUE(full.error);
    EXPECT_EQ(full.error->code, lx::PictureDownloads::TooLargeCode);
    ASSERT_TRUE(small.image);
    EXPECT_EQ(small.image->pixel_height(), 80);
    EXPECT_EQ(server.request_count("/photo.jpg"), 1);
}

// A download every view left goes no further: a picture nobody will see holds no connection,
// and no room, on a slow link; a view that asks again starts it anew.
TEST_F(CommunityImageCacheTest, ADownloadNoViewWaitsForIsCancelled) {
    lx::test::TrickledBody slow(4 * 1024 * 1024, true, 1024, std::chrono::milliseconds(20));
    lx::test::FixtureServer server;
    server.handle("/slow.jpg",
                  [&slow](const auto& request, auto& response) { slow.handle(request, response); });
    Outcome gone;
    const auto ticket = load(server.url("/slow.jpg"), {64, 64}, gone);
    ASSERT_TRUE(wait_for([&] { return slow.sent() > 0; }));
    CommunityImageCache::shared().cancel(ticket);
    EXPECT_TRUE(slow.wait_until_dropped(10));
    slow.finish();
    settle_background_work();
    EXPECT_FALSE(gone.done);
}

// A phone has one link that every picture shares: more transfers at once only slow each. A
// screen of tiles goes a few at a time, each asked once, and every tile comes.
TEST_F(CommunityImageCacheTest, TilesOnOneSharedLinkGoInBoundedTurns) {
    lx::test::FixtureServer server;
    auto link = std::make_shared<lx::test::SharedLink>(2 * 1024 * 1024);
    const std::string tile = lx::test::PictureBomb::jpeg(64, 64) + std::string(80 * 1024, '\0');
    constexpr int kTiles = 16;
    lx::PictureLink::shared().reset_most();
    std::vector<Outcome> outcomes(kTiles);
    for (int i = 0; i < kTiles; ++i) {
        const std::string path = "/tile" + std::to_string(i) + ".jpg";
        server.serve_on_link(path, tile, link);
        load(server.url(path), {64, 64}, outcomes[i]);
    }
    ASSERT_TRUE(wait_for([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.done; });
    }));
    for (int i = 0; i < kTiles; ++i) {
        EXPECT_TRUE(outcomes[i].image) << i;
        EXPECT_EQ(server.request_count("/tile" + std::to_string(i) + ".jpg"), 1) << i;
    }
    // Counted by the link: the server's count of bodies being sent overlaps a reply's last
    // pieces with the next transfer's first.
    EXPECT_LE(lx::PictureLink::shared().most_in_flight(), lx::PictureLink::kTurns);
}

// A picture on disk never waits behind the network: with every turn on the link held by
// downloads that hang, a tile stored earlier shows as soon as its view asks.
TEST_F(CommunityImageCacheTest, AStoredPictureShowsWhileEveryTurnIsTaken) {
    lx::test::FixtureServer server;
    const std::string stored = server.url("/stored.jpg");
    ASSERT_TRUE(
        lx::FileSystem::create_directories(CommunityImageCache::file_for(stored).parent_path()));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(CommunityImageCache::file_for(stored),
                                                  lx::test::PictureBomb::jpeg(64, 64)));
    std::vector<Outcome> hanging(lx::PictureLink::kTurns + 2);
    for (std::size_t i = 0; i < hanging.size(); ++i) {
        const std::string path = "/hang" + std::to_string(i) + ".jpg";
        server.serve_held(path, lx::test::PictureBomb::jpeg(64, 64));
        load(server.url(path), {64, 64}, hanging[i]);
    }
    ASSERT_TRUE(wait_for(
        [&] { return lx::PictureLink::shared().turns_taken() == lx::PictureLink::kTurns; }));
    Outcome outcome;
    load(stored, {64, 64}, outcome);
    EXPECT_TRUE(wait_for([&] { return outcome.done; }));
    EXPECT_TRUE(outcome.image);
    EXPECT_EQ(server.request_count("/stored.jpg"), 0);
    server.release_held();
    ASSERT_TRUE(wait_for([&] {
        return std::all_of(hanging.begin(), hanging.end(), [](const auto& o) { return o.done; });
    }));
}

// Bodies count against a budget of their own while they download and until they are decoded,
// apart from the decode budget, so a decode that needs the whole decode budget never waits for
// its own body.
TEST_F(CommunityImageCacheTest, ABodyIsHeldWithinTheBodyBudgetUntilItIsDecoded) {
    lx::test::FixtureServer server;
    const std::string jpeg = lx::test::PictureBomb::jpeg(64, 64);
    server.serve("/a.jpg", jpeg, 200, "image/jpeg");
    auto& bodies = lx::PictureDownloads::body_budget();
    auto& decodes = lx::DecodeBudget::shared();
    auto held_bodies = std::make_optional(*bodies.take(bodies.capacity()));
    auto held_decodes = std::make_optional(*decodes.take(decodes.capacity()));
    Outcome outcome;
    load(server.url("/a.jpg"), {64, 64}, outcome);
    ASSERT_TRUE(wait_for([&] { return bodies.waiting() == 1; }));
    held_bodies.reset();
    ASSERT_TRUE(wait_for([&] { return decodes.waiting() == 1; }));
    EXPECT_EQ(bodies.in_use(), static_cast<int64_t>(jpeg.size()));
    held_decodes.reset();
    ASSERT_TRUE(wait_for([&] { return outcome.done; }));
    EXPECT_TRUE(outcome.image);
    EXPECT_TRUE(wait_for([&] { return bodies.in_use() == 0; }));
}

// Each size is decoded in its turn, for the views still waiting then: a view that goes while
// the size before its own decodes has nothing decoded for it, and the bytes stay on disk for
// the view that asks again.
TEST_F(CommunityImageCacheTest, ASizeWhoseViewsWentMeanwhileIsNotDecoded) {
    lx::test::FixtureServer server;
    server.serve("/a.jpg", lx::test::PictureBomb::jpeg(256, 256), 200, "image/jpeg");
    const std::string url = server.url("/a.jpg");
    const lx::PixelSize small{64, 64};
    const lx::PixelSize large{128, 128};
    auto& bodies = lx::PictureDownloads::body_budget();
    auto& decodes = lx::DecodeBudget::shared();
    auto held_bodies = std::make_optional(*bodies.take(bodies.capacity()));
    auto held_decodes = std::make_optional(*decodes.take(decodes.capacity()));
    // Both views wait before the body comes; the first size's decode then waits for room.
    Outcome first, gone;
    load(url, small, first);
    const auto ticket = load(url, large, gone);
    ASSERT_TRUE(wait_for([&] { return bodies.waiting() == 1; }));
    held_bodies.reset();
    ASSERT_TRUE(wait_for([&] { return decodes.waiting() == 1; }));
    CommunityImageCache::shared().cancel(ticket);
    held_decodes.reset();
    ASSERT_TRUE(wait_for([&] { return first.done; }));
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->pixel_width(), 64);
    EXPECT_FALSE(gone.done);
    EXPECT_FALSE(CommunityImageCache::shared().cached(url, large));
    const int requests = server.request_count("/a.jpg");

    Outcome again;
    load(url, large, again);
    ASSERT_TRUE(wait_for([&] { return again.done; }));
    ASSERT_TRUE(again.image);
    EXPECT_EQ(again.image->pixel_width(), 128);
    EXPECT_EQ(server.request_count("/a.jpg"), requests);
}

// A view that joins a load once its pictures are decoded, for a size nobody asked for, gets a
// decode of its own from the disk copy rather than another view's size.
TEST_F(CommunityImageCacheTest, AViewJoiningAfterTheDecodeGetsItsOwnSize) {
    lx::test::FixtureServer server;
    server.serve("/a.jpg", lx::test::PictureBomb::jpeg(2048, 2048), 200, "image/jpeg");
    const std::string url = server.url("/a.jpg");
    Outcome first, second;
    load(url, {100, 100}, first);
    // Decoded and kept, its answer not yet handed over: the main loop does not run meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!CommunityImageCache::shared().cached(url, {100, 100}) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_TRUE(CommunityImageCache::shared().cached(url, {100, 100}));
    load(url, {400, 400}, second);
    ASSERT_TRUE(wait_for([&] { return first.done && second.done; }));
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->pixel_width(), 100);
    ASSERT_TRUE(second.image);
    EXPECT_EQ(second.image->pixel_width(), 400);
    EXPECT_EQ(server.request_count("/a.jpg"), 1);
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

// The disk cache keeps to its room by removing the oldest of its own pictures: a file of any
// other name stays, however old and large, and through a link at the cache folder's name
// nothing goes, not even a file of a name the cache gives.
TEST_F(CommunityImageCacheTest, TheDiskTrimRemovesOnlyTheCachesOwnPictures) {
    namespace fs = std::filesystem;
    lx::test::FixtureServer server;
    const std::string png = *lx::Image::solid(lx::Color{0, 1, 0, 1})->png_data();
    server.serve("/new.png", png, 200, "image/png");
    server.serve("/again.png", png, 200, "image/png");
    const std::string url = server.url("/new.png");
    const auto folder = CommunityImageCache::file_for(url).parent_path();
    const lx::test::ForeignFolder among(folder);
    // Two of the cache's own, 150 MB each (sparse): with the new one, over its 200 MB.
    const auto own = [](const std::string& address, std::chrono::hours age) {
        const auto path = CommunityImageCache::file_for(address);
        EXPECT_TRUE(lx::FileSystem::write_file_atomic(path, "x"));
        fs::resize_file(path, 150 << 20);
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
        return path;
    };
    const auto oldest = own("http://127.0.0.1:9/oldest.png", std::chrono::hours(2));
    const auto older = own("http://127.0.0.1:9/older.png", std::chrono::hours(1));
    Outcome loaded;
    load(url, {100, 100}, loaded);
    ASSERT_TRUE(wait_for([&] { return loaded.done; }));
    ASSERT_TRUE(loaded.image);
    EXPECT_FALSE(lx::FileSystem::exists(oldest));
    EXPECT_TRUE(lx::FileSystem::exists(older));
    EXPECT_TRUE(lx::FileSystem::exists(CommunityImageCache::file_for(url)));
    EXPECT_TRUE(among.untouched());

    ASSERT_TRUE(lx::FileSystem::remove_all(folder));
    const lx::test::ForeignFolder outside(home() / "outside");
    const auto named_as_own = outside.path() / CommunityImageCache::file_for(url).filename();
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(named_as_own, "x"));
    fs::resize_file(named_as_own, 300 << 20);
    fs::create_directory_symlink(outside.path(), folder);
    Outcome through_link;
    load(server.url("/again.png"), {100, 100}, through_link);
    ASSERT_TRUE(wait_for([&] { return through_link.done; }));
    EXPECT_TRUE(outside.untouched());
    EXPECT_TRUE(lx::FileSystem::exists(named_as_own));
    // Where no trim can reach, nothing is written: the picture is kept in memory only, so the
    // cache cannot grow without end in the folder the link leads to.
    EXPECT_TRUE(through_link.image);
    EXPECT_FALSE(lx::FileSystem::exists(
        outside.path() / CommunityImageCache::file_for(server.url("/again.png")).filename()));
}

}  // namespace
