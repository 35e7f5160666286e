/*
 * Tests KXComGridView, which shows a post's pictures as thumbnails in up to three rows of three
 * within a fixed width. Setting its images changes only the grid's height, rebuilds every
 * thumbnail and loads each one's small URL. A tap on a thumbnail hands the caller a viewer opened
 * on that picture with the full list. The fixture hosts a 300-point-wide grid at (10, 20) in the
 * window and serves distinctly named pictures from the local test server.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "community/foundation/KXComGridView.h"
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComImageView.h"
#include "tests/support/PictureTest.h"

namespace {

class KXComGridViewTest : public lx::test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        grid_ = lx::View::make<KXComGridView>(lx::Rect(10, 20, 300, 50));
        window().add_subview(grid_);
    }
    void TearDown() override {
        grid_->remove_from_superview();
        grid_.reset();
        PictureTest::TearDown();
    }

    // Names carry the post prefix and the index, so pictures from a refill differ from the ones
    // they replace.
    std::vector<CommunityImageUrl> pictures(int count, const std::string& post = "a") {
        std::vector<CommunityImageUrl> list;
        for (int k = 0; k < count; ++k) {
            const std::string name = "/" + post + std::to_string(k);
            list.push_back({server().url(name + "s.png"), server().url(name + "m.png"),
                            server().url(name + "l.png")});
        }
        return list;
    }
    // The grid keeps more image views than it shows; only those placed in it count as shown.
    std::vector<std::shared_ptr<KXComImageView>> shown() const {
        std::vector<std::shared_ptr<KXComImageView>> in_grid;
        for (const auto& thumbnail : grid_->arrayImageView()) {
            if (thumbnail->superview() == grid_)
                in_grid.push_back(thumbnail);
        }
        return in_grid;
    }

    std::shared_ptr<KXComGridView> grid_;
    lx::ImageRef placeholder_ = lx::Image::solid(lx::Color::light_gray());
};

TEST_F(KXComGridViewTest, LaysOutUpToNineThumbnailsInAtMostThreeRows) {
    // The column width is (300 − 2·2) / 3 ≈ 98.67 with a pad of 2. For example, 12 pictures give
    // min(4, 3) = 3 rows, 9 thumbnails and a height of 2 + 100.67·3 ≈ 304.
    const double delta = (300 - 2 * 2) / 3.0;
    for (int count = 1; count <= 12; ++count) {
        SCOPED_TRACE(count);
        // Reset on each pass, because setting images changes the grid's height.
        grid_->set_frame(lx::Rect(10, 20, 300, 50));
        grid_->setImages_placeholder_cellPad(pictures(count), placeholder_, 2);
        EXPECT_NEAR(grid_->imageDeltaWidth(), delta, 1e-4);
        const int rows = std::min((count - 1) / 3 + 1, 3);
        EXPECT_EQ(grid_->frame().origin, (lx::Point{10, 20}));
        EXPECT_EQ(grid_->frame().width(), 300);
        EXPECT_NEAR(grid_->frame().height(), 2 + (2 + delta) * rows, 1e-4);
        const auto in_grid = shown();
        ASSERT_EQ(in_grid.size(), static_cast<size_t>(std::min(count, 9)));
        for (size_t k = 0; k < in_grid.size(); ++k) {
            const auto& thumbnail = in_grid[k];
            EXPECT_EQ(thumbnail->tag(), 100 + static_cast<int>(k));
            // Thumbnails are 98-point squares on a 100-point step, in column k % 3 and row k / 3.
            EXPECT_EQ(thumbnail->frame(), lx::Rect(100.0 * static_cast<double>(k % 3),
                                                   100.0 * static_cast<double>(k / 3), 98, 98));
            EXPECT_TRUE(thumbnail->needCutOff());
            EXPECT_EQ(thumbnail->cacheSeconds(), 604800);
            EXPECT_EQ(thumbnail->imageURL(), grid_->imageModels()[k].small_url_string);
        }
    }
}

TEST_F(KXComGridViewTest, AGridMadeWithItsPicturesLaysThemOutForItsWidth) {
    auto grid = KXComGridView::initWithArray_placeholder_cellPad(pictures(4), placeholder_, 2,
                                                                 lx::Rect(0, 0, 300, 10));
    ASSERT_EQ(grid->arrayImageView().size(), 9u);
    EXPECT_EQ(grid->placeholder(), placeholder_);
    // Four pictures take two rows: 2 + (2 + 98.67)·2 ≈ 203.3.
    EXPECT_NEAR(grid->frame().height(), 2 + (2 + (300 - 4) / 3.0) * 2, 1e-4);
    const auto& thumbnails = grid->arrayImageView();
    for (size_t k = 0; k < thumbnails.size(); ++k) {
        EXPECT_EQ(thumbnails[k]->tag(), 100 + static_cast<int>(k));
        EXPECT_EQ(thumbnails[k]->cacheSeconds(), 604800);
        // All nine image views exist, but only the first four are placed in the grid.
        EXPECT_EQ(thumbnails[k]->superview() == grid, k < 4) << k;
    }
    EXPECT_EQ(thumbnails[3]->frame(), lx::Rect(0, 100, 98, 98));
    EXPECT_EQ(thumbnails[3]->imageURL(), grid->imageModels()[3].small_url_string);

    // Without a width the thumbnails are empty squares, not negative ones.
    auto narrow =
        KXComGridView::initWithArray_placeholder_cellPad(pictures(1), placeholder_, 2, lx::Rect());
    // With zero width, the column width stops at 0 rather than (0 − 4) / 3.
    EXPECT_EQ(narrow->imageDeltaWidth(), 0);
    EXPECT_EQ(narrow->arrayImageView()[0]->frame(), lx::Rect(0, 0, 0, 0));
}

TEST_F(KXComGridViewTest, AnEmptyListCollapsesAndARefillReplacesEveryThumbnail) {
    grid_->setImages_placeholder_cellPad(pictures(5), placeholder_, 2);
    const auto before = grid_->arrayImageView();
    grid_->setImages_placeholder_cellPad(pictures(2, "b"), placeholder_, 2);
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_NE(grid_->arrayImageView()[k], before[k]);
        // Every old thumbnail leaves the grid, not just those past the new count.
        EXPECT_EQ(before[k]->superview(), nullptr);
    }
    EXPECT_EQ(shown()[1]->imageURL(), server().url("/b1s.png"));
    grid_->setArray({});
    // An empty list collapses the whole frame, origin included, to an empty Rect.
    EXPECT_EQ(grid_->frame(), lx::Rect());
}

TEST_F(KXComGridViewTest, ATapOpensTheViewerOnThatPictureWithTheWholeList) {
    grid_->setImages_placeholder_cellPad(pictures(12), placeholder_, 2);
    std::shared_ptr<KXComGridViewerController> handed;
    lx::ImageView* tapped = nullptr;
    grid_->setTapInImage(
        [&](std::shared_ptr<KXComGridViewerController> viewer, lx::ImageView& thumbnail) {
            handed = std::move(viewer);
            tapped = &thumbnail;
        });
    // Window point (260, 270) is grid point (250, 250): column 2, row 2, so index 8.
    driver().tap_at(lx::Point{10 + 250, 20 + 250});  // the ninth thumbnail
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed, grid_->viewerController());
    EXPECT_EQ(tapped, grid_->arrayImageView()[8].get());
    EXPECT_EQ(handed->currentPageIndex(), 8);
    // The viewer gets all twelve pictures, even though only nine have thumbnails.
    EXPECT_EQ(handed->imageModels().size(), 12u);
    EXPECT_EQ(handed->modal_transition_style(), lx::ModalTransitionStyle::CrossDissolve);

    // The gap between thumbnails is no thumbnail.
    handed.reset();
    // Grid x 99 falls between the first thumbnail's right edge at 98 and the second's start at
    // 100.
    driver().tap_at(lx::Point{10 + 99, 20 + 50});
    EXPECT_EQ(handed, nullptr);
}

}  // namespace
