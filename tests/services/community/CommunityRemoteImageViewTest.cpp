#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileSystem.h"
#include "platform/host/Driver.h"
#include "platform/ui/Device.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/PictureFailures.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/MissingPictureLook.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SharedLink.h"
#include "tests/support/TestFiles.h"

namespace {

struct Recorder : CommunityRemoteImageViewDelegate {
    std::vector<float> fractions;
    int loaded = 0;
    std::vector<lx::Error> failures;

    void imageViewLoadedImageSizePercent_imageView(float fraction,
                                                   CommunityRemoteImageView&) override {
        fractions.push_back(fraction);
    }
    void imageViewLoadedImage(CommunityRemoteImageView&) override { ++loaded; }
    void imageViewFailedToLoadImage_error(CommunityRemoteImageView&,
                                          const lx::Error& error) override {
        failures.push_back(error);
    }
};

class CommunityRemoteImageViewTest : public lx::test::CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        const auto file = home() / "picture.png";
        ASSERT_TRUE(lx::Image::solid(lx::Color{1, 0, 0, 1})->write_png(file.string()));
        png_ = *lx::FileSystem::read_file(file, lx::test::kMaxTestFileBytes);
    }

    std::shared_ptr<CommunityRemoteImageView> make_view(const std::shared_ptr<Recorder>& recorder) {
        auto view = lx::View::make<CommunityRemoteImageView>(lx::Rect(0, 0, 40, 40));
        view->setPlaceholderImage(placeholder_);
        view->delegate = recorder;
        return view;
    }

    lx::test::FixtureServer server_;
    std::string png_;
    lx::ImageRef placeholder_ = lx::Image::solid(lx::Color{0.5, 0.5, 0.5, 1});
};

TEST_F(CommunityRemoteImageViewTest, APictureLoadsOnceAndThenShowsAtOnce) {
    server_.serve("/a.png", png_, 200, "image/png");
    auto recorder = std::make_shared<Recorder>();
    auto view = make_view(recorder);
    const std::string url = server_.url("/a.png");
    EXPECT_FALSE(view->isCacheImage());
    view->setImageURL(url);
    EXPECT_EQ(view->image(), placeholder_);  // until the picture comes
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1; }));
    EXPECT_NE(view->image(), placeholder_);
    ASSERT_FALSE(recorder->fractions.empty());
    EXPECT_FLOAT_EQ(recorder->fractions.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(recorder->fractions.begin(), recorder->fractions.end()));
    EXPECT_TRUE(view->isCacheImage());
    EXPECT_TRUE(lx::FileSystem::exists(CommunityImageCache::file_for(url)));

    // Another view of the same address: at once, without a request; a start reports "loaded"
    // on the next turn.
    auto again = make_view(recorder);
    again->setAutoStart(false);
    again->setImageURL(url);
    EXPECT_EQ(again->image(), view->image());
    again->startImageLoad();
    EXPECT_EQ(recorder->loaded, 1);
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 2; }));
    EXPECT_EQ(server_.request_count("/a.png"), 1);
}

// A post's picture or an avatar holds its view's pixels, not the screen's: a list of them
// decoded for the whole screen would keep ten times the memory and decode each at its largest.
TEST_F(CommunityRemoteImageViewTest, APictureIsDecodedForTheViewNotTheScreen) {
    server_.serve("/large.jpg", lx::test::PictureBomb::jpeg(2048, 2048), 200, "image/jpeg");
    auto recorder = std::make_shared<Recorder>();
    auto view = make_view(recorder);
    view->setImageURL(server_.url("/large.jpg"));
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1; }));
    const lx::PixelSize shown = lx::Device::current().pixels_for(view->bounds().size);
    EXPECT_EQ(view->image()->pixel_width(), shown.width);
    EXPECT_LT(view->image()->pixel_width(), lx::Device::current().screen_pixels().width);
    EXPECT_EQ(view->image()->size(), (lx::Size{2048, 2048}));
}

// A tile or an avatar fills its view and crops what does not fit: a long picture keeps only
// the view's own pixels, the middle of it, and lays out at that part's size. A view that shows
// the whole picture keeps the column its width decides, from the same download.
TEST_F(CommunityRemoteImageViewTest, ACroppingViewKeepsOnlyItsOwnPixels) {
    server_.serve("/long.jpg", lx::test::PictureBomb::jpeg(1080, 8000), 200, "image/jpeg");
    const std::string url = server_.url("/long.jpg");
    auto recorder = std::make_shared<Recorder>();
    auto tile = make_view(recorder);
    tile->setNeedCutOff(true);
    tile->setImageURL(url);
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1; }));
    const lx::PixelSize shown = lx::Device::current().pixels_for(tile->bounds().size);
    EXPECT_EQ(tile->image()->pixel_width(), shown.width);
    EXPECT_EQ(tile->image()->pixel_height(), shown.height);
    EXPECT_NEAR(tile->image()->size().width, 1080, 0.01);
    EXPECT_NEAR(tile->image()->size().height, 1080, 0.01);

    auto whole = make_view(recorder);
    whole->setImageURL(url);
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 2; }));
    EXPECT_EQ(whole->image()->pixel_width(), shown.width);
    EXPECT_GT(whole->image()->pixel_height(), shown.height * 7);
    EXPECT_EQ(server_.request_count("/long.jpg"), 1);
}

// A cell scrolled away or a screen left takes its views out of the window: no picture is decoded
// for a view that left before its turn, though the bytes are kept, and the view loads its
// picture again, from the disk, once back in the window.
TEST_F(CommunityRemoteImageViewTest, NoPictureIsDecodedForAViewThatLeftTheWindow) {
    server_.serve("/a.jpg", lx::test::PictureBomb::jpeg(2048, 2048), 200, "image/jpeg");
    const std::string url = server_.url("/a.jpg");
    auto window = lx::View::make<lx::Window>(lx::Rect(0, 0, 375, 667));
    auto gone_recorder = std::make_shared<Recorder>();
    auto stayed_recorder = std::make_shared<Recorder>();
    auto gone = make_view(gone_recorder);
    auto stayed = make_view(stayed_recorder);
    stayed->set_frame(lx::Rect(0, 0, 60, 60));
    window->add_subview(gone);
    window->add_subview(stayed);
    auto& bodies = lx::PictureDownloads::body_budget();
    auto held = std::make_optional(*bodies.take(bodies.capacity()));
    gone->setImageURL(url);
    stayed->setImageURL(url);
    ASSERT_TRUE(wait_for([&] { return bodies.waiting() == 1; }));
    gone->remove_from_superview();
    held.reset();
    ASSERT_TRUE(wait_for([&] { return stayed_recorder->loaded == 1; }));

    const lx::PixelSize gone_pixels = lx::Device::current().pixels_for(gone->bounds().size);
    EXPECT_FALSE(CommunityImageCache::shared().cached(url, gone_pixels));
    EXPECT_TRUE(lx::FileSystem::exists(CommunityImageCache::file_for(url)));
    EXPECT_EQ(gone_recorder->loaded, 0);
    EXPECT_EQ(gone->image(), placeholder_);

    window->add_subview(gone);
    ASSERT_TRUE(wait_for([&] { return gone_recorder->loaded == 1; }));
    EXPECT_EQ(gone->image()->pixel_width(), gone_pixels.width);
}

// A tile under a screen the player opened over 秀秀 keeps what came: its download is held while
// the screen on top takes the link, and goes on from there once the player comes back, never
// asked again from its first byte.
TEST_F(CommunityRemoteImageViewTest, AViewThatLeavesItsWindowKeepsWhatCame) {
    auto link = std::make_shared<lx::test::SharedLink>(400 * 1024);
    const std::string tile = lx::test::PictureBomb::jpeg(64, 64) + std::string(600 * 1024, '\0');
    server_.serve_on_link("/tile.jpg", tile, link);
    server_.serve_on_link("/post.jpg", lx::test::PictureBomb::jpeg(64, 64), link);
    auto window = lx::View::make<lx::Window>(lx::Rect(0, 0, 375, 667));
    auto tile_recorder = std::make_shared<Recorder>();
    auto post_recorder = std::make_shared<Recorder>();
    auto tile_view = make_view(tile_recorder);
    auto post_view = make_view(post_recorder);
    window->add_subview(tile_view);
    tile_view->setImageURL(server_.url("/tile.jpg"));
    ASSERT_TRUE(wait_for([&] { return server_.bytes_sent("/tile.jpg") > 100 * 1024; }));

    tile_view->remove_from_superview();
    window->add_subview(post_view);
    post_view->setImageURL(server_.url("/post.jpg"));
    ASSERT_TRUE(wait_for([&] { return post_recorder->loaded == 1; }));
    EXPECT_EQ(tile_recorder->loaded, 0);

    post_view->remove_from_superview();
    window->add_subview(tile_view);
    ASSERT_TRUE(wait_for([&] { return tile_recorder->loaded == 1; }));
    EXPECT_EQ(server_.request_count("/tile.jpg"), 1);
    EXPECT_EQ(server_.bytes_sent("/tile.jpg"), tile.size());
}

TEST_F(CommunityRemoteImageViewTest, AReusedViewIgnoresTheEarlierAddress) {
    server_.serve_slow("/slow.png", png_, std::chrono::milliseconds(300), 200, "image/png");
    server_.serve("/fast.png", png_, 200, "image/png");
    auto recorder = std::make_shared<Recorder>();
    auto view = make_view(recorder);
    view->setImageURL(server_.url("/slow.png"));
    view->setImageURL(server_.url("/fast.png"));
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1; }));
    // The slow one arrives later and must not count.
    auto other = make_view(std::make_shared<Recorder>());
    other->setImageURL(server_.url("/slow.png"));
    ASSERT_TRUE(wait_for([&] { return other->image() != placeholder_; }));
    lx::RunLoop::main().drain();
    EXPECT_EQ(recorder->loaded, 1);
    EXPECT_EQ(view->imageURL(), server_.url("/fast.png"));
}

TEST_F(CommunityRemoteImageViewTest, FailuresAreReportedAndTheBadAddressIsNeverRequested) {
    server_.serve("/page.html", "<html></html>", 200, "text/html");
    server_.serve("/missing.png", "", 404, "image/png");
    struct Case {
        std::string url;
        int code;
    };
    for (const Case& c :
         {Case{"ftp://example.com/a.png", -1000}, Case{"not an address", -1000},
          Case{server_.url("/page.html"), -1011}, Case{server_.url("/missing.png"), -1011}}) {
        auto recorder = std::make_shared<Recorder>();
        auto view = make_view(recorder);
        view->setImageURL(c.url);
        ASSERT_TRUE(wait_for([&] { return !recorder->failures.empty(); })) << c.url;
        EXPECT_EQ(recorder->failures.front().code, c.code) << c.url;
        EXPECT_EQ(recorder->failures.front().domain, CommunityService::urlErrorDomain);
        // A picture named that will not come looks failed, not still loading.
        EXPECT_EQ(view->image(), nullptr);
        EXPECT_EQ(view->missingText(), lx::PictureDownloads::kFailedText);
    }
    auto idle = make_view(std::make_shared<Recorder>());
    idle->setAutoStart(false);
    idle->setImageURL(server_.url("/never.png"));
    lx::RunLoop::main().drain();
    EXPECT_EQ(server_.request_count("/never.png"), 0);
    EXPECT_FALSE(idle->isCacheImage());

    idle->setNeedCutOff(true);
    EXPECT_EQ(idle->content_mode(), lx::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(idle->clips_to_bounds());
}

// A picture refused to the view will not come, and looks so, in the tree as on the screen: the
// box of a missing picture saying why, in place of the placeholder a loading picture shows. A
// cell shown again asks nothing more; given another address it loads as any view does.
TEST_F(CommunityRemoteImageViewTest, ARefusedPictureShowsWhyInPlaceOfThePlaceholder) {
    server_.serve("/junk.png", "no picture", 200, "image/png");
    server_.serve_bytes("/huge.jpg", CommunityImageCache::max_download_bytes + 1, false);
    struct Case {
        const char* path;
        const char* missing;
    };
    for (const Case& c : {Case{"/junk.png", lx::PictureDownloads::kNotAPictureText},
                          Case{"/huge.jpg", lx::PictureDownloads::kTooLargeText}}) {
        SCOPED_TRACE(c.path);
        auto recorder = std::make_shared<Recorder>();
        auto view = make_view(recorder);
        for (int pass = 0; pass < 2; ++pass) {
            view->setImageURL(server_.url(c.path));
            ASSERT_TRUE(wait_for([&] { return recorder->failures.size() == size_t(pass) + 1; }));
            EXPECT_EQ(view->image(), nullptr);
            EXPECT_EQ(view->missingText(), c.missing);
            EXPECT_NE(lx::Driver::dump_tree(*view).find(std::string("\"") + c.missing + "\""),
                      std::string::npos);
            EXPECT_TRUE(lx::test::shows_missing_picture(*view, c.missing));
        }
        EXPECT_EQ(server_.request_count(c.path), 1);

        const std::string other = std::string("/other") + c.path;
        server_.serve(other, png_, 200, "image/png");
        view->setImageURL(server_.url(other));
        EXPECT_EQ(view->missingText(), "");
        EXPECT_EQ(view->image(), placeholder_);
        ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1; }));
        EXPECT_NE(view->image(), placeholder_);
    }
}

// A server that failed (a 503 while it restarts) may answer the next time. A tile or an avatar
// looks failed, and the views of its list remember it for their passes (the list drawn again,
// its rows handed to other cells); a view made anew (a new cell, a screen opened again) asks,
// and so does every view of the list once the player pulls it to refresh (its memory cleared).
TEST_F(CommunityRemoteImageViewTest, ANetworkFailureLooksFailedAndIsAskedAgainWhenAsked) {
    server_.serve("/flaky.png", "", 503, "image/png");
    const std::string url = server_.url("/flaky.png");
    auto recorder = std::make_shared<Recorder>();
    auto list = std::make_shared<lx::PictureFailures>();
    auto tile = make_view(recorder);
    tile->setFailures(list);
    tile->setNeedCutOff(true);
    tile->setImageURL(url);
    ASSERT_TRUE(wait_for([&] { return recorder->failures.size() == 1; }));
    EXPECT_EQ(tile->image(), nullptr);
    EXPECT_EQ(tile->missingText(), lx::PictureDownloads::kFailedText);
    EXPECT_NE(lx::Driver::dump_tree(*tile).find(lx::PictureDownloads::kFailedText),
              std::string::npos);
    EXPECT_TRUE(lx::test::shows_missing_picture(*tile, lx::PictureDownloads::kFailedText));

    server_.serve("/flaky.png", png_, 200, "image/png");
    auto other_cell = make_view(recorder);
    other_cell->setFailures(list);
    for (const auto& pass : {tile, other_cell}) {
        pass->setImageURL(url);
        EXPECT_EQ(pass->missingText(), lx::PictureDownloads::kFailedText);
        EXPECT_TRUE(lx::test::shows_missing_picture(*pass, lx::PictureDownloads::kFailedText));
    }
    ASSERT_TRUE(wait_for([&] { return recorder->failures.size() == 3; }));
    EXPECT_EQ(server_.request_count("/flaky.png"), 1);

    auto made_anew = make_view(recorder);
    made_anew->setImageURL(url);
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1; }));
    EXPECT_EQ(server_.request_count("/flaky.png"), 2);

    list->clear();
    tile->setImageURL(url);
    EXPECT_EQ(tile->missingText(), "");
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 2; }));
    EXPECT_NE(tile->image(), nullptr);
}

TEST_F(CommunityRemoteImageViewTest, EmbeddedPicturesComeFromTheBackend) {
    login_guest("摄影师");
    CommunityFeedDraft draft;
    draft.text = "带图的帖子";
    draft.images = {lx::Image::solid(lx::Color{0, 0, 1, 1})};
    std::shared_ptr<CommunityFeed> feed;
    wait_done([&](auto done) {
        CommunityWriteRequests::postFeed(draft, [&, done](auto items, auto error) {
            done(error);
            ASSERT_TRUE(items);
            feed = std::dynamic_pointer_cast<CommunityFeed>(items->front());
        });
    });
    ASSERT_TRUE(feed);
    auto recorder = std::make_shared<Recorder>();
    auto view = make_view(recorder);
    view->setImageURL(feed->image_urls.front().small_url_string);
    ASSERT_TRUE(wait_for([&] { return recorder->loaded == 1 || !recorder->failures.empty(); }));
    EXPECT_EQ(recorder->loaded, 1);
}

}  // namespace
