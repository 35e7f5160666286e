#include <gtest/gtest.h>

#include <vector>

#include "community/foundation/KXComProgressView.h"
#include "community/foundation/KXImageProgressView.h"
#include "community/foundation/KXZoomScrollView.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/ToastView.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/PictureTest.h"
#include "tests/support/ProgressiveJpeg.h"

namespace {

class KXImageProgressViewTest : public lx::test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        page_ = lx::View::make<KXZoomScrollView>(lx::Rect(0, 0, 300, 400));
        page_->setImageView(lx::View::make<KXImageProgressView>(lx::Rect(0, 0, 300, 400)));
        window().add_subview(page_);
    }
    void TearDown() override {
        page_->remove_from_superview();
        page_.reset();
        PictureTest::TearDown();
    }

    const KXImageProgressView& picture() const { return *page_->imageView(); }
    // Gives the page a large picture and its thumbnail, and starts the load.
    void show(const std::string& large, const std::string& small) {
        page_->imageView()->setImageURL(large);
        page_->imageView()->setThumImageViewUrl(small);
        page_->startDownload();
    }

    std::shared_ptr<KXZoomScrollView> page_;
};

TEST_F(KXImageProgressViewTest, ThumbnailAndRingShowUntilThePictureIsFittedAndZoomable) {
    const std::string small = serve_picture("/s.png", lx::Color::blue(), {10, 10});
    server().serve_slow("/l.png", png_bytes(lx::Color::red(), {60, 40}),
                        std::chrono::milliseconds(150), 200, "image/png");
    show(server().url("/l.png"), small);
    ASSERT_NE(picture().thumImageView(), nullptr);
    EXPECT_FALSE(picture().thumImageView()->is_hidden());
    EXPECT_FALSE(picture().progressView()->is_hidden());
    EXPECT_EQ(picture().thumImageView()->center(), (lx::Point{150, 160}));
    EXPECT_EQ(picture().progressView()->center(), (lx::Point{150, 240}));
    EXPECT_EQ(page_->maximumZoomScale(), 1);

    ASSERT_TRUE(wait_until([&] { return picture().loadedImage() != nullptr; }));
    EXPECT_TRUE(picture().thumImageView()->is_hidden());
    EXPECT_TRUE(picture().progressView()->is_hidden());
    EXPECT_FLOAT_EQ(picture().progressView()->progress(), 1.0f);
    EXPECT_EQ(picture().frame(), lx::Rect(0, 0, 300, 400));
    EXPECT_EQ(picture().content_mode(), lx::ContentMode::ScaleAspectFit);
    EXPECT_EQ(page_->maximumZoomScale(), KXZoomScrollView::kMaximumZoom);

    // Shown again, it is cached: neither thumbnail nor ring comes up.
    show(server().url("/l.png"), small);
    EXPECT_TRUE(picture().thumImageView()->is_hidden());
    EXPECT_TRUE(picture().progressView()->is_hidden());
}

TEST_F(KXImageProgressViewTest, AZoomedPageKeepsItsZoomWhenThePictureArrives) {
    const std::string large = serve_picture("/z.png", lx::Color::red(), {40, 40});
    show(large, large);
    ASSERT_TRUE(wait_until([&] { return picture().loadedImage() != nullptr; }));
    page_->setZoomScale(2);
    EXPECT_EQ(picture().frame().size, (lx::Size{600, 800}));
    EXPECT_EQ(page_->content_size(), (lx::Size{600, 800}));
    page_->imageView()->kxcomImageViewLoadedImage(*page_->imageView());
    EXPECT_EQ(page_->zoomScale(), 2);
    EXPECT_EQ(picture().frame().size, (lx::Size{600, 800}));
    EXPECT_EQ(page_->content_size(), (lx::Size{600, 800}));

    // Back at zoom 1 the picture fills the page again, centred.
    page_->setZoomScale(1);
    EXPECT_EQ(picture().frame(), lx::Rect(0, 0, 300, 400));
    // The zoom stays within its range.
    page_->setZoomScale(9);
    EXPECT_EQ(page_->zoomScale(), KXZoomScrollView::kMaximumZoom);
}

// The page says why its picture is not there, on itself, and toasts the error as it fails (a
// page on its own is on screen); the toast goes, the page's words stay. A download that failed
// says so; a picture that came but is refused says why, not that the network failed: a header
// that promises more than any decode budget, or a body that is no picture. The next picture that
// comes takes the words away.
TEST_F(KXImageProgressViewTest, AFailedLoadStopsTheRingForbidsZoomAndSaysWhyOnThePage) {
    server().serve("/gone.png", "", 404, "image/png");
    server().serve("/bomb.png", lx::test::PictureBomb::png(8192, 8192), 200, "image/png");
    server().serve("/junk.png", "<html>no picture</html>", 200, "image/png");
    const std::string small = serve_picture("/small.png", lx::Color::blue(), {10, 10});
    struct Case {
        const char* path;
        const char* text;
        const char* toast;
    };
    for (const Case& c : {Case{"/gone.png", "图片加载失败", "网络请求失败"},
                          Case{"/bomb.png", "图片过大", "图片过大"},
                          Case{"/junk.png", "图片无法显示", "图片无法显示"}}) {
        page_->setMaximumZoomScale(KXZoomScrollView::kMaximumZoom);
        show(server().url(c.path), small);
        bool failed = false;
        page_->imageView()->loadImageFailedBlock = [&](KXComImageView&, const lx::Error&) {
            failed = true;
        };
        ASSERT_TRUE(wait_until([&] { return failed; })) << c.path;
        EXPECT_TRUE(picture().progressView()->is_hidden()) << c.path;
        EXPECT_TRUE(picture().thumImageView()->is_hidden()) << c.path;
        EXPECT_EQ(page_->maximumZoomScale(), 1) << c.path;
        page_->setZoomScale(3);
        EXPECT_EQ(page_->zoomScale(), 1) << c.path;
        EXPECT_EQ(picture().visible_text(), c.text) << c.path;
        EXPECT_EQ(picture().failureBox(), lx::Rect(50, 125, 200, 150)) << c.path;
        ASSERT_TRUE(lx::ToastView::current()) << c.path;
        EXPECT_EQ(lx::ToastView::current()->text(), c.toast) << c.path;
        driver().advance(5);  // the toast goes
        EXPECT_EQ(lx::ToastView::current(), nullptr) << c.path;
        EXPECT_EQ(picture().visible_text(), c.text) << c.path;
    }

    show(small, small);
    ASSERT_TRUE(wait_until([&] { return picture().loadedImage() != nullptr; }));
    EXPECT_EQ(picture().visible_text(), "");
}

// A 20-megapixel progressive photo fits the page, but its coefficients leave the decode budget no
// room for the fully zoomed page's sharper picture: the one shown stays, with no word and no
// toast, and a smaller copy that has room, still sharper than the one shown, takes its place.
TEST_F(KXImageProgressViewTest, AZoomWhoseSharperPictureIsRefusedAsksASmallerOne) {
    server().serve("/p.jpg", lx::test::ProgressiveJpeg{5472, 3648, 2, 1}.bytes(), 200,
                   "image/jpeg");
    show(server().url("/p.jpg"), server().url("/p.jpg"));
    ASSERT_TRUE(wait_until([&] { return picture().loadedImage() != nullptr; }));
    const lx::ImageRef fitted = picture().loadedImage();
    std::vector<lx::ImageRef> shown_at_refusal;
    page_->imageView()->loadImageFailedBlock = [&](KXComImageView&, const lx::Error& error) {
        EXPECT_EQ(error.code, lx::PictureDownloads::TooLargeCode);
        shown_at_refusal.push_back(picture().loadedImage());
    };
    page_->setZoomScale(KXZoomScrollView::kMaximumZoom);
    ASSERT_TRUE(wait_until([&] { return picture().loadedImage() != fitted; }));
    EXPECT_EQ(shown_at_refusal, std::vector<lx::ImageRef>{fitted});
    EXPECT_GT(picture().loadedImage()->pixel_width(), fitted->pixel_width());
    EXPECT_LT(picture().loadedImage()->pixel_width(), 5472);
    EXPECT_EQ(picture().visible_text(), "");
    EXPECT_EQ(lx::ToastView::current(), nullptr);
    EXPECT_EQ(page_->zoomScale(), KXZoomScrollView::kMaximumZoom);
    EXPECT_EQ(page_->maximumZoomScale(), KXZoomScrollView::kMaximumZoom);
}

TEST_F(KXImageProgressViewTest, AnAddressThatCannotLoadNeverShowsTheRing) {
    show("not an address", "not an address either");
    EXPECT_TRUE(picture().progressView()->is_hidden());
    bool failed = false;
    page_->imageView()->loadImageFailedBlock = [&](KXComImageView&, const lx::Error&) {
        failed = true;
    };
    ASSERT_TRUE(wait_until([&] { return failed; }));
    EXPECT_TRUE(picture().progressView()->is_hidden());
}

}  // namespace
