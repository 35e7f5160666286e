#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/host/Driver.h"
#include "platform/ui/Device.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/PictureFailures.h"
#include "platform/widgets/RemoteImageView.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/MissingPictureLook.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SerialProbe.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrickledBody.h"

namespace lx {
namespace {

class RemoteImageViewTest : public test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        RemoteImageCache::shared().clear_memory();
        placeholder = Image::solid(Color::gray());
        server.serve("/a.png", png(30, 20), 200, "image/png");
    }

    // PNG bytes of a picture of a size in pixels.
    std::string png(double w, double h) {
        ImageSurface surface({w, h}, 1);
        surface.painter().fill_rect({0, 0, w, h}, Color::red());
        const auto file = home() / "made.png";
        EXPECT_TRUE(surface.write_png(file.string()));
        return FileSystem::read_file(file, lx::test::kMaxTestFileBytes).value_or("");
    }

    // A view with the placeholder, recording what its loads reported.
    std::shared_ptr<RemoteImageView> make_view() {
        auto view = View::make<RemoteImageView>(Rect(0, 0, 90, 60));
        view->set_placeholder_image(placeholder);
        view->set_completion([this](RemoteImageView&, bool loaded) { outcomes.push_back(loaded); });
        return view;
    }

    // Runs the main loop until the view's load has ended.
    void wait(const RemoteImageView& view) {
        EXPECT_TRUE(RunLoop::main().run_until([&] { return !view.is_loading(); }, 15));
    }

    test::FixtureServer server;
    ImageRef placeholder;
    std::vector<bool> outcomes;
};

TEST_F(RemoteImageViewTest, ShowsThePlaceholderThenThePicture) {
    auto view = make_view();
    const std::string url = server.url("/a.png");
    view->set_image_url(url);
    EXPECT_TRUE(view->is_loading());
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(outcomes.empty());
    view->set_image_url(url);  // drawn again while loading: still one load

    wait(*view);
    ASSERT_TRUE(view->image());
    EXPECT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->size(), (Size{30, 20}));
    EXPECT_TRUE(view->shows_loaded_image());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(server.request_count("/a.png"), 1);
    EXPECT_TRUE(FileSystem::exists(RemoteImageCache::file_for(url)));
    EXPECT_TRUE(RemoteImageCache::file_for(url).string().starts_with(
        (home() / "Library" / "Caches").string()));
}

// A thumbnail holds its view's pixels, not the screen's: a list of them decoded for the whole
// screen would keep ten times the memory and decode each at its largest.
TEST_F(RemoteImageViewTest, APictureIsDecodedForTheViewNotTheScreen) {
    server.serve("/large.jpg", test::PictureBomb::jpeg(2048, 2048), 200, "image/jpeg");
    auto view = make_view();
    view->set_image_url(server.url("/large.jpg"));
    wait(*view);
    ASSERT_TRUE(view->shows_loaded_image());
    const PixelSize shown = Device::current().pixels_for(view->bounds().size);
    EXPECT_EQ(view->image()->pixel_width(), std::max(shown.width, shown.height));
    EXPECT_LT(view->image()->pixel_width(), Device::current().screen_pixels().width);
    EXPECT_EQ(view->image()->size(), (Size{2048, 2048}));
}

// A picture that will not come looks so, in the tree as on the screen: the box of a missing
// picture saying why (refused, or failed), in place of the placeholder a loading picture shows.
// Only a view that names no picture keeps the placeholder.
TEST_F(RemoteImageViewTest, FailedLoadsShowWhy) {
    server.serve("/text", "not a picture");
    server.serve_bytes("/huge.png", 64 * 1024, true);
    struct Case {
        std::string url;
        const char* missing;
    };
    const Case cases[] = {
        {server.url("/text"), PictureDownloads::kNotAPictureText},
        {server.url("/huge.png"), PictureDownloads::kTooLargeText},
        {server.url("/missing.png"), PictureDownloads::kFailedText},  // 404
        {"", nullptr},
        {"not an address", PictureDownloads::kFailedText},
        {"ftp://127.0.0.1/a.png", PictureDownloads::kFailedText},
        {"file:///etc/passwd", PictureDownloads::kFailedText},
        {"http://127.0.0.1:1/a.png", PictureDownloads::kFailedText},  // nothing listens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Shown twice, as a list shows it on each pass.
        for (int pass = 0; pass < 2; ++pass) {
            outcomes.clear();
            auto view = make_view();
            view->set_max_bytes(32 * 1024);
            view->set_image_url(c.url);
            wait(*view);
            EXPECT_FALSE(view->shows_loaded_image());
            EXPECT_EQ(outcomes, std::vector<bool>{false});
            EXPECT_FALSE(RemoteImageCache::shared().is_cached(c.url));
            if (c.missing) {
                EXPECT_EQ(view->image(), nullptr);
                EXPECT_STREQ(view->missing_text(), c.missing);
                EXPECT_NE(Driver::dump_tree(*view).find(std::string("\"") + c.missing + "\""),
                          std::string::npos);
                EXPECT_TRUE(test::shows_missing_picture(*view, c.missing));
            } else {
                EXPECT_EQ(view->image(), placeholder);
                EXPECT_EQ(view->missing_text(), nullptr);
            }
        }
    }
    for (const char* path : {"/text", "/huge.png", "/missing.png"})
        EXPECT_EQ(server.request_count(path), 1) << path;
    EXPECT_FALSE(FileSystem::exists(RemoteImageCache::folder()));
}

// A server that failed (a 503 while it restarts) may answer the next time. The views of a list
// remember the failure for their passes over the address (the list drawn again, its rows
// handed to other cells), showing it failed at once; a view made anew (a new cell, a screen
// opened again) asks, and so does every view of the list once the player asks for it anew (a
// pull to refresh clears the list's memory).
TEST_F(RemoteImageViewTest, ANetworkFailureIsRememberedByTheViewsOfAListUntilAskedAgain) {
    server.serve("/flaky.png", "", 503, "image/png");
    const std::string url = server.url("/flaky.png");
    auto list = std::make_shared<PictureFailures>();
    auto view = make_view();
    auto other_cell = make_view();
    view->set_failures(list);
    other_cell->set_failures(list);
    view->set_image_url(url);
    wait(*view);
    EXPECT_STREQ(view->missing_text(), PictureDownloads::kFailedText);
    server.serve("/flaky.png", png(30, 20), 200, "image/png");
    for (const auto& pass : {view, other_cell, view}) {
        pass->set_image_url(url);
        EXPECT_FALSE(pass->is_loading());
        EXPECT_STREQ(pass->missing_text(), PictureDownloads::kFailedText);
    }
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(server.request_count("/flaky.png"), 1);

    auto made_anew = make_view();
    made_anew->set_image_url(url);
    wait(*made_anew);
    EXPECT_TRUE(made_anew->shows_loaded_image());
    EXPECT_EQ(server.request_count("/flaky.png"), 2);

    RemoteImageCache::shared().clear_memory();
    FileSystem::remove_all(RemoteImageCache::folder());
    view->set_image_url(url);
    EXPECT_STREQ(view->missing_text(), PictureDownloads::kFailedText);
    list->clear();
    view->set_image_url(url);
    wait(*view);
    EXPECT_TRUE(view->shows_loaded_image());
    EXPECT_EQ(view->missing_text(), nullptr);
    EXPECT_EQ(server.request_count("/flaky.png"), 3);
}

TEST_F(RemoteImageViewTest, CachedPicturesComeFromMemoryThenDisk) {
    const std::string url = server.url("/a.png");
    auto first = make_view();
    first->set_image_url(url);
    wait(*first);
    ASSERT_EQ(server.request_count("/a.png"), 1);

    // In memory: shown and reported before set_image_url returns.
    auto second = make_view();
    second->set_image_url(url);
    EXPECT_FALSE(second->is_loading());
    EXPECT_EQ(second->image(), first->image());
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));

    // From the disk cache once memory is cleared.
    RemoteImageCache::shared().clear_memory();
    EXPECT_TRUE(RemoteImageCache::shared().is_cached(url));
    auto third = make_view();
    third->set_image_url(url);
    wait(*third);
    EXPECT_TRUE(third->shows_loaded_image());
    EXPECT_EQ(server.request_count("/a.png"), 1);

    // A file past its age is fetched again.
    RemoteImageCache::shared().clear_memory();
    std::filesystem::last_write_time(
        RemoteImageCache::file_for(url),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    EXPECT_FALSE(RemoteImageCache::shared().is_cached(url));
    auto fourth = make_view();
    fourth->set_image_url(url);
    wait(*fourth);
    EXPECT_TRUE(fourth->shows_loaded_image());
    EXPECT_EQ(server.request_count("/a.png"), 2);
}

TEST_F(RemoteImageViewTest, OnlyTheNewestAddressShows) {
    server.serve_slow("/slow.png", png(50, 50), std::chrono::milliseconds(300), 200, "image/png");
    auto view = make_view();
    view->set_image_url(server.url("/slow.png"));
    view->set_image_url(server.url("/a.png"));
    wait(*view);
    EXPECT_EQ(view->image()->size(), (Size{30, 20}));
    // The slow load ends later, and what it brings is dropped.
    EXPECT_TRUE(ThreadPool::blocking().wait_until_idle(10));
    RunLoop::main().drain();
    EXPECT_EQ(view->image()->size(), (Size{30, 20}));
    EXPECT_EQ(outcomes, std::vector<bool>{true});

    // A cancelled load shows nothing when it ends.
    RemoteImageCache::shared().clear_memory();
    FileSystem::remove_all(RemoteImageCache::folder());
    view->set_placeholder_image(placeholder);
    view->set_image_url(server.url("/slow.png"));
    view->cancel();
    EXPECT_FALSE(view->is_loading());
    EXPECT_TRUE(ThreadPool::blocking().wait_until_idle(10));
    RunLoop::main().drain();
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

// A picture nobody will see is not downloaded on: the view released (its screen closed), given
// another address (its cell reused) or cancelled drops its download, which a slow link would
// otherwise keep going for minutes.
TEST_F(RemoteImageViewTest, ALoadNoViewWantsIsCancelled) {
    const std::function<void(std::shared_ptr<RemoteImageView>&)> leaves[] = {
        [](auto& view) { view.reset(); },
        [this](auto& view) { view->set_image_url(server.url("/a.png")); },
        [](auto& view) { view->cancel(); },
    };
    for (std::size_t i = 0; i < std::size(leaves); ++i) {
        SCOPED_TRACE(i);
        test::TrickledBody slow(4 * 1024 * 1024, true, 1024, std::chrono::milliseconds(20));
        // Stopped before the body it sends goes.
        test::FixtureServer slow_server;
        slow_server.handle("/slow.jpg", [&slow](const auto& request, auto& response) {
            slow.handle(request, response);
        });
        auto view = make_view();
        view->set_image_url(slow_server.url("/slow.jpg"));
        ASSERT_TRUE(RunLoop::main().run_until([&] { return slow.sent() > 0; }, 30));
        leaves[i](view);
        EXPECT_TRUE(slow.wait_until_dropped(10));
        slow.finish();
        EXPECT_TRUE(ThreadPool::blocking().wait_until_idle(30));
    }
}

TEST_F(RemoteImageViewTest, HangingLoadsHoldNoSerialTaskBack) {
    std::vector<std::shared_ptr<RemoteImageView>> views;
    for (int i = 0; i < 32; ++i) {
        const std::string path = "/slow" + std::to_string(i) + ".png";
        server.serve_held(path, "late");
        views.push_back(make_view());
        views.back()->set_image_url(server.url(path));
    }

    EXPECT_TRUE(test::serial_task_runs_within(30));

    server.release_held();
    for (const auto& view : views)
        wait(*view);
    EXPECT_EQ(outcomes, std::vector<bool>(views.size(), false));
}

}  // namespace
}  // namespace lx
