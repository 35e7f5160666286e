#include <gtest/gtest.h>

#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXImageProgressView.h"
#include "community/foundation/KXZoomScrollView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "tests/support/PictureTest.h"

namespace {

// A viewer of one loaded picture, pinched on its page the way the host and scripts pinch.
class KXZoomScrollViewTest : public lx::test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        root_ = lx::ViewController::make();
        window().set_root_view_controller(root_);
        serve_picture("/l.png", lx::Color::red(), {40, 30});
        viewer_ = std::make_shared<KXComGridViewerController>(
            std::vector<CommunityImageUrl>{{server().url("/s.png"), {}, server().url("/l.png")}},
            0);
        ASSERT_TRUE(root_->present(viewer_, false));
        settle();
        page_ = viewer_->contentViews()[KXComGridViewerController::kCurrentPlace];
        ASSERT_TRUE(wait_until([&] { return page_->imageView()->loadedImage() != nullptr; }));
    }
    void TearDown() override {
        root_->dismiss(false);
        settle();
        page_.reset();
        viewer_.reset();
        root_.reset();
        PictureTest::TearDown();
    }

    void pinch(lx::Point at, double scale) {
        using lx::TouchPhase;
        ASSERT_TRUE(lx::PinchGestureRecognizer::send_pinch(window(), at, 1, TouchPhase::Began, 0));
        lx::PinchGestureRecognizer::send_pinch(window(), at, scale, TouchPhase::Moved, 0.1);
        lx::PinchGestureRecognizer::send_pinch(window(), at, scale, TouchPhase::Ended, 0.2);
    }

    std::shared_ptr<lx::ViewController> root_;
    std::shared_ptr<KXComGridViewerController> viewer_;
    std::shared_ptr<KXZoomScrollView> page_;
};

// The part of the picture under the fingers stays under them as it grows and shrinks, as far
// as the picture's edges allow; back at zoom 1 the picture sits in the page again.
TEST_F(KXZoomScrollViewTest, APinchZoomsAboutWhereItIs) {
    pinch({300, 200}, 2);
    EXPECT_EQ(page_->zoomScale(), 2);
    EXPECT_EQ(page_->content_offset(), lx::Point(300, 200));

    // From (400, 300) of the picture at 2, which is (200, 150) at 1: at 3 it is (600, 450).
    pinch({100, 100}, 1.5);
    EXPECT_EQ(page_->zoomScale(), 3);
    EXPECT_EQ(page_->content_offset(), lx::Point(500, 350));

    // (510, 360) at 3 is (255, 180) at 1.5, but the picture's right edge stops it first.
    pinch({10, 10}, 0.5);
    EXPECT_EQ(page_->zoomScale(), 1.5);
    EXPECT_EQ(page_->content_offset(), lx::Point(187.5, 170));

    pinch({200, 300}, 0.1);
    EXPECT_EQ(page_->zoomScale(), 1);
    EXPECT_EQ(page_->content_offset(), lx::Point(0, 0));
    EXPECT_EQ(page_->imageView()->frame(), page_->bounds());
}

// The picture is drawn larger as the fingers move and decoded again, sharper, once they are
// lifted: a pinch moved in many steps used to decode the whole photo again at every step.
TEST_F(KXZoomScrollViewTest, APinchAsksItsSharperPictureOnceItEnds) {
    page_->imageView()->setImageURL(serve_picture("/big.png", lx::Color::red(), {2000, 1500}));
    page_->startDownload();
    ASSERT_TRUE(wait_until([&] { return page_->imageView()->loadedImage() != nullptr; }));
    const int fitted_width = page_->imageView()->loadedImage()->pixel_width();
    int loads = 0;
    page_->imageView()->loadedImageBlock = [&](KXComImageView&) { ++loads; };

    using lx::TouchPhase;
    const lx::Point at{100, 100};
    ASSERT_TRUE(lx::PinchGestureRecognizer::send_pinch(window(), at, 1, TouchPhase::Began, 0));
    for (int step = 1; step <= 10; ++step) {
        lx::PinchGestureRecognizer::send_pinch(window(), at, 1 + 0.1 * step, TouchPhase::Moved,
                                               0.02 * step);
        EXPECT_FALSE(wait_until([&] { return loads > 0; }, 0.1)) << "step " << step;
    }
    EXPECT_EQ(page_->zoomScale(), 2);
    lx::PinchGestureRecognizer::send_pinch(window(), at, 2, TouchPhase::Ended, 0.3);
    ASSERT_TRUE(wait_until([&] { return loads > 0; }));
    EXPECT_GT(page_->imageView()->loadedImage()->pixel_width(), fitted_width);
    settle();
    EXPECT_EQ(loads, 1);
}

}  // namespace
