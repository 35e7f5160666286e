/*
 * Tests the picture strip that lays out image tiles together with an add tile. In the forum layout
 * the add tile takes the first slot while it is shown, and tiles sit four to a row in rows 85
 * points apart. The strip grows from one to three rows, holds at most nine pictures and hides the
 * add tile when full. Badge taps delete a picture, renumber the rest and report through callbacks.
 * forum_strip() builds a strip configured like the post editor, and every callback appends to log
 * so the order of calls can be compared.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComActionDeleteView.h"
#include "community/editors/KXComAddedImageCellView.h"
#include "community/editors/KXComAddedImageView.h"
#include "community/foundation/KXComActionPickerAddView.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class KXComAddedImageViewTest : public UiTest {
protected:
    // The post editor's strip: forum layout, add tile shown, dashed, square badges, 80-point
    // items on a 375-point screen.
    std::shared_ptr<KXComAddedImageView> forum_strip(double height = 100) {
        auto view = View::make<KXComAddedImageView>(Rect(10, 100, 375, height));
        view->isUsingForumMethod = true;
        view->isAddImgViewShow = true;
        view->setIsDashWithBorder(true);
        view->deleteViewType = 1;
        view->setItemSize({80, 80});
        view->pickerAction = [this] { log.push_back("picker"); };
        view->imagesChangeFinish = [this] { log.push_back("change"); };
        view->imagesDeleteFinish = [this](long index) {
            log.push_back("delete " + std::to_string(index));
        };
        window().add_subview(view);
        return view;
    }
    // Every picture shares one solid image; only the count matters.
    static std::vector<ImageRef> images(int count) {
        return std::vector<ImageRef>(static_cast<size_t>(count), Image::solid(Color::red()));
    }
    static std::vector<Point> origins(const KXComAddedImageView& view) {
        std::vector<Point> out;
        for (const auto& tile : view.arrayImages())
            out.push_back(tile->frame().origin);
        return out;
    }

    std::vector<std::string> log;
};

TEST_F(KXComAddedImageViewTest, ForumLayoutsOfTheEdgeCases) {
    struct Case {
        int images;
        bool add_tile_shown;
        size_t tiles;
        double height;
    };
    // Item 80: one row is 80 + 10 = 90 high at least, three rows 3 x 80 + 20 = 260 at most; the
    // lone add tile stands centred in the 100-point strip, 5 points above its bottom edge.
    for (const Case c : {Case{0, true, 0, 95}, Case{3, true, 3, 90}, Case{9, false, 9, 260},
                         Case{12, false, 9, 260}}) {
        SCOPED_TRACE(c.images);
        auto view = forum_strip();
        view->addImages(images(c.images));
        // Twelve images yield nine tiles: pictures past the ninth are dropped.
        EXPECT_EQ(view->arrayImages().size(), c.tiles);
        EXPECT_EQ(!view->actionView()->is_hidden(), c.add_tile_shown);
        EXPECT_EQ(view->bounds().height(), c.height);
        // (375 - 30 - 320) / 3 = 8 points between items.
        EXPECT_EQ(view->imageSpace(), 8);
        // Each case's strip is removed so that the next one is the only strip in the window.
        view->remove_from_superview();
    }
    auto empty = forum_strip(120);
    empty->addImages({});
    // The lone add tile is centred in the 120-point strip: (120 - 80) / 2 = 20 from the top, at
    // the 15-point left margin.
    EXPECT_EQ(empty->actionView()->frame(), Rect(15, 20, 80, 80));

    auto three = forum_strip();
    three->addImages(images(3));
    // The add tile first, the pictures in slots 1 to 3.
    EXPECT_EQ(three->actionView()->frame().origin, Point(15, 5));
    // Slots step by item plus spacing, 80 + 8 = 88: 15, 103, 191, 279.
    EXPECT_EQ(origins(*three), (std::vector<Point>{{103, 5}, {191, 5}, {279, 5}}));

    auto nine = forum_strip();
    nine->addImages(images(9));
    // With the add tile hidden, pictures start in slot 0. Picture 8 is therefore slot 8 (row 2,
    // column 0), at y = 5 + 2 × 85 = 175, which also makes the strip 175 + 80 + 5 = 260 high.
    EXPECT_EQ(nine->arrayImages()[8]->frame().origin, Point(15, 175));
    // The strip's deleteViewType is handed on to each tile's badge.
    EXPECT_EQ(nine->arrayImages()[0]->deleteView()->deleteViewType(), 1);
}

TEST_F(KXComAddedImageViewTest, DeletesRenumberAndBringTheAddTileBack) {
    auto view = forum_strip();
    view->addImages(images(3));
    log.clear();
    auto second = view->arrayImages()[1];
    ASSERT_TRUE(driver().tap(view->arrayImages()[0]->deleteView()));
    // The delete callback comes first with the removed index, then the change callback.
    EXPECT_EQ(log, (std::vector<std::string>{"delete 0", "change"}));
    ASSERT_EQ(view->arrayImages().size(), 2u);
    EXPECT_EQ(second->curIndex(), 0u);
    // The remaining pictures move up one slot, after the add tile.
    EXPECT_EQ(origins(*view), (std::vector<Point>{{103, 5}, {191, 5}}));
    // The renumbered tile's badge deletes its current position.
    log.clear();
    ASSERT_TRUE(driver().tap(second->deleteView()));
    // The badge reports the tile's current index, not the index it was created with.
    EXPECT_EQ(log.front(), "delete 0");

    auto full = forum_strip();
    full->addImages(images(9));
    EXPECT_TRUE(full->actionView()->is_hidden());
    ASSERT_TRUE(driver().tap(full->arrayImages()[8]->deleteView()));
    EXPECT_FALSE(full->actionView()->is_hidden());
    // Deleting the ninth picture brings the add tile back into slot 0, so each picture shifts one
    // slot right: picture 7 lands in slot 8.
    EXPECT_EQ(full->arrayImages()[7]->frame().origin, full->forumSlotOrigin(8));

    log.clear();
    for (long bad : {-1L, 8L})
        full->deleteImageAtIndex(bad);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(driver().tap(full->actionView()));
    // A tap on the add tile calls only pickerAction.
    EXPECT_EQ(log, std::vector<std::string>{"picker"});
}

TEST_F(KXComAddedImageViewTest, AnIntrinsicHeightHoldsTheBoundsWhileTheContentScrolls) {
    auto view = forum_strip();
    view->addImages(images(9));
    view->setIntrinsicSize({375, 90});
    EXPECT_EQ(view->bounds().height(), 90);
    // The bounds keep the intrinsic 90, while the content keeps all three rows, 260 high, and
    // scrolls.
    EXPECT_EQ(view->content_size().height, 260);

    auto none = forum_strip();
    none->setItemSize({0, 0});
    none->addImages(images(2));
    // With a zero item size, no picture tile is made at all.
    EXPECT_TRUE(none->arrayImages().empty());
}

TEST_F(KXComAddedImageViewTest, TheDefaultLayoutPutsTheAddTileAfterThePictures) {
    auto view = View::make<KXComAddedImageView>(Rect(0, 0, 320, 100));
    view->setItemSize({60, 60});
    window().add_subview(view);
    view->addImages(images(2));
    // (320 - 240) / 5 = 16 apart.
    EXPECT_EQ(origins(*view), (std::vector<Point>{{16, 8}, {92, 8}}));
    // The add tile follows the pictures, in the third position at 16 + 2 × 76 = 168.
    EXPECT_EQ(view->actionView()->frame().origin, Point(168, 8));
    view->deleteImageAtIndex(0);
    EXPECT_EQ(origins(*view), (std::vector<Point>{{16, 8}}));
    // The picture that moves into position 0 is renumbered to index 0.
    EXPECT_EQ(view->arrayImages()[0]->curIndex(), 0u);
}

}  // namespace
}  // namespace lx::test
