/*
 * Tests a picture view that loads from an address: the placeholder while loading, progress and
 * completion reports to the delegate and blocks in order, reuse from memory and from a disk cache
 * bounded by a cache time, failure errors and looks, a registrable view factory and gender
 * placeholders. Journal records every report in order; the fixture base supplies a local server,
 * png_bytes, wait_until and the driver.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/foundation/KXComImageView.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/widgets/PictureDownloads.h"
#include "services/community/CommunityImageCache.h"
#include "services/community/CommunityService.h"
#include "tests/support/PictureTest.h"

namespace {

// Writes down every report, from the delegate and from the blocks, in order.
struct Journal : KXComImageViewDelegate {
    // Every report in arrival order, alongside the progress fractions and the errors passed to the
    // delegate.
    std::vector<std::string> events;
    std::vector<float> fractions;
    std::vector<lx::Error> failures;

    void kxcomImageViewLoadedImageSizePercent_imageView(float fraction, KXComImageView&) override {
        fractions.push_back(fraction);
        events.push_back("progress");
    }
    void kxcomImageViewLoadedImage(KXComImageView&) override { events.push_back("loaded"); }
    void kxcomImageViewFailedToLoadImage_error(KXComImageView&, const lx::Error& e) override {
        failures.push_back(e);
        events.push_back("failed");
    }
    // True once a report other than progress has arrived, meaning a load or failure was announced.
    bool done() const { return !events.empty() && events.back() != "progress"; }
};

class KXComImageViewTest : public lx::test::PictureTest {
protected:
    std::shared_ptr<KXComImageView> make_view() {
        // imageViewClassName returns a factory that is then called with the frame.
        auto view = KXComImageView::imageViewClassName()(lx::Rect(0, 0, 40, 40));
        view->imageLoaderDelegate = journal_;
        // The blocks write into the same journal as the delegate, so their order relative to the
        // delegate's calls can be checked.
        view->loadedImageBlock = [this](KXComImageView&) { journal_->events.push_back("block"); };
        view->loadImageFailedBlock = [this](KXComImageView&, const lx::Error&) {
            journal_->events.push_back("failed block");
        };
        return view;
    }

    std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
    lx::ImageRef placeholder_ = lx::Image::solid(lx::Color::gray());
};

TEST_F(KXComImageViewTest, LoadsBehindThePlaceholderThenShowsTheCachedPictureAtOnce) {
    const std::string url = serve_picture("/a.png", lx::Color::red());
    auto view = make_view();
    // The placeholder shows at once, and autoStart is off.
    view->setImageURL_placeHolderImage(url, placeholder_);
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_FALSE(view->autoStart());
    ASSERT_TRUE(wait_until([&] { return journal_->done(); }));

    // Progress rises to 1 before the delegate hears of the picture, and the block comes last.
    ASSERT_FALSE(journal_->fractions.empty());
    EXPECT_TRUE(std::is_sorted(journal_->fractions.begin(), journal_->fractions.end()));
    EXPECT_FLOAT_EQ(journal_->fractions.back(), 1.0f);
    ASSERT_GE(journal_->events.size(), 3u);
    // The last three entries must be the final progress, then the delegate's load report, then the
    // block.
    EXPECT_EQ(journal_->events[journal_->events.size() - 3], "progress");
    EXPECT_EQ(journal_->events[journal_->events.size() - 2], "loaded");
    EXPECT_EQ(journal_->events.back(), "block");
    ASSERT_NE(view->loadedImage(), nullptr);

    // The same address again: the picture shows at once, the placeholder never comes back, and
    // nothing is fetched a second time.
    auto again = make_view();
    again->setImageURL_placeHolderImage(url, lx::Image::solid(lx::Color::blue()));
    EXPECT_EQ(again->image(), view->image());
    driver().drain();
    EXPECT_EQ(server().request_count("/a.png"), 1);
}

TEST_F(KXComImageViewTest, APictureOnDiskCountsOnlyWithinTheCacheTime) {
    // A picture on disk from an earlier run, not yet in memory.
    const std::string url = server().url("/disk.png");
    // A green picture is written where the cache looks for this address while the server would
    // send red; a request count of 0 shows the disk copy was used.
    const auto file = CommunityImageCache::file_for(url);
    ASSERT_TRUE(lx::FileSystem::create_directories(file.parent_path()));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(file, png_bytes(lx::Color::green(), {8, 8})));
    server().serve("/disk.png", png_bytes(lx::Color::red(), {8, 8}), 200, "image/png");

    auto expired = make_view();
    // A cache time of 0 makes the file on disk too old to count, so it is not treated as a cached
    // picture.
    expired->setCacheSeconds(0);
    expired->setImageURL(url);
    EXPECT_FALSE(expired->isCacheImage());
    auto fresh = make_view();
    fresh->setImageURL_placeHolderImage(url, placeholder_);
    EXPECT_TRUE(fresh->isCacheImage());
    EXPECT_NE(fresh->image(), placeholder_);  // a cached picture is not hidden behind it
    ASSERT_TRUE(wait_until([&] { return journal_->done(); }));
    EXPECT_EQ(server().request_count("/disk.png"), 0);
    EXPECT_NE(fresh->loadedImage(), nullptr);
}

TEST_F(KXComImageViewTest, FailuresLookFailedAndABadAddressIsNeverFetched) {
    server().serve("/missing.png", "", 404, "image/png");
    struct Case {
        std::string address;
        int code;
        bool named;
    };
    // Three cases: a 404 reply gives code −1011, an unparsable string gives −1000, and a
    // javascript address gives −1000; named says whether the view keeps the address and shows the
    // failed look.
    for (const Case& c :
         {Case{server().url("/missing.png"), -1011, true}, Case{"not an address", -1000, false},
          Case{"javascript:alert(1)", -1000, true}}) {
        // A fresh journal per case, so each case must produce exactly one failure.
        journal_ = std::make_shared<Journal>();
        auto view = make_view();
        view->setImageURL_placeHolderImage(c.address, placeholder_);
        EXPECT_EQ(view->image(), placeholder_) << c.address;
        ASSERT_TRUE(wait_until([&] { return journal_->done(); })) << c.address;
        ASSERT_EQ(journal_->failures.size(), 1u) << c.address;
        EXPECT_EQ(journal_->failures[0].domain, CommunityService::urlErrorDomain);
        EXPECT_EQ(journal_->failures[0].code, c.code) << c.address;
        EXPECT_EQ(journal_->events.back(), "failed block");
        // A picture named that did not come looks failed; one that is no address at all names
        // none (the view's address is left empty) and keeps the placeholder.
        EXPECT_EQ(view->image(), c.named ? nullptr : placeholder_) << c.address;
        EXPECT_EQ(view->missingText(), c.named ? lx::PictureDownloads::kFailedText : "");
        EXPECT_EQ(view->loadedImage(), nullptr);
    }
    // Only the 404 case reached the server, and only once.
    EXPECT_EQ(server().request_count("/missing.png"), 1);
}

TEST_F(KXComImageViewTest, NoAddressSetsOnlyThePlaceholder) {
    auto view = make_view();
    // Without an address only the placeholder is set, the address stays empty, and nothing is
    // reported even after draining.
    view->setImageURL_placeHolderImage(std::nullopt, placeholder_);
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_TRUE(view->imageURL().empty());
    driver().drain();
    EXPECT_TRUE(journal_->events.empty());
}

TEST_F(KXComImageViewTest, ADelegateThatTakesOnlyTheLoadHearsOnlyThat) {
    // Overrides only the load callback; the other delegate methods fall back to the base class's
    // versions, and the load is still reported once.
    struct OnlyLoaded : KXComImageViewDelegate {
        int loaded = 0;
        void kxcomImageViewLoadedImage(KXComImageView&) override { ++loaded; }
    };
    auto only = std::make_shared<OnlyLoaded>();
    auto view = KXComImageView::imageViewClassName()(lx::Rect(0, 0, 40, 40));
    view->imageLoaderDelegate = only;
    view->setImageURL_placeHolderImage(serve_picture("/b.png", lx::Color::blue()), placeholder_);
    ASSERT_TRUE(wait_until([&] { return only->loaded == 1; }));
}

TEST_F(KXComImageViewTest, RegisteredClassAndGenderPlaceholders) {
    struct Framed : KXComImageView {
        using KXComImageView::KXComImageView;
        const char* class_name() const override { return "Framed"; }
    };
    // Registering a factory makes imageViewClassName return it; registering an empty one restores
    // the default class.
    KXComImageView::registerImageViewClass(
        [](lx::Rect frame) { return lx::View::make<Framed>(frame); });
    EXPECT_STREQ(KXComImageView::imageViewClassName()(lx::Rect())->class_name(), "Framed");
    KXComImageView::registerImageViewClass({});
    EXPECT_STREQ(KXComImageView::imageViewClassName()(lx::Rect())->class_name(), "KXComImageView");

    // Male and female pictures get different widths, 4 and 6, so the checks can tell which file
    // was loaded.
    const auto resources = home() / "resources";
    const auto images = resources / "KXComSDKResources.bundle" / "images";
    ASSERT_TRUE(lx::FileSystem::create_directories(images));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(images / "male.png",
                                                  png_bytes(lx::Color::blue(), {4, 4})));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(images / "female.png",
                                                  png_bytes(lx::Color::red(), {6, 6})));
    // The resource directory is swapped only around the two lookups and put back before any
    // assertion can stop the test.
    const auto previous = lx::AppPaths::resource_dir();
    lx::AppPaths::set_resource_dir(resources);
    // Gender 2 loads male.png and gender 0 loads female.png, as the pixel widths below confirm.
    auto male = KXComImageView::placeHolderImageGender(2);
    auto female = KXComImageView::placeHolderImageGender(0);
    lx::AppPaths::set_resource_dir(previous);
    ASSERT_TRUE(male && female);
    EXPECT_EQ(male->pixel_width(), 4);
    EXPECT_EQ(female->pixel_width(), 6);
}

}  // namespace
