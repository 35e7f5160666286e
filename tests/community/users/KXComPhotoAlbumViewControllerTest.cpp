/*
 * Drives the photo album screen against the seeded community, using one user whose pictures fill
 * more than a page and one user with none. The show helper makes the album the root of a
 * navigation stack for a given uid and waits until the loading indicator stops, so each test
 * starts after the first page has loaded. The tests check paging and refresh through
 * imageModelsArray, the placeholder grid for an empty album, opening the viewer from a picture,
 * and the static flattening of album entries into image models.
 */
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComPhotoAlbumCollectionCell.h"
#include "community/users/KXComPhotoAlbumViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/CollectionView.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "services/community/CommunityAlbum.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// 月下剑仙 posted more than a page of pictures; 野区小霸王 none.
constexpr const char* kPhotographer = "5c7a20000000000000000012";
constexpr const char* kNoPictures = "5c7a20000000000000000014";

class KXComPhotoAlbumViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        // Set before any album is made, so the album's first request already sees it.
        Settings::shared().set("community_seed", "1");
    }

    std::shared_ptr<KXComPhotoAlbumViewController> show(const std::string& uid) {
        auto album = ViewController::make<KXComPhotoAlbumViewController>();
        album->user = std::make_shared<CommunityUser>();
        album->user->uid = uid;
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(album));
        settle();
        // The first settle lets the first request start, and the wait covers its reply. The second
        // settle lays out the grid with the loaded page, which the tests read at once.
        EXPECT_TRUE(wait_for([&] { return !album->indicatorView()->is_animating(); }));
        settle();
        return album;
    }
};

TEST_F(KXComPhotoAlbumViewControllerTest, PagesAppendAndARefreshReplaces) {
    auto album = show(kPhotographer);
    const auto first = album->imageModelsArray().size();
    EXPECT_GT(first, 20u);  // 20 posts of one to three pictures
    EXPECT_TRUE(album->haveNextPage());
    EXPECT_TRUE(album->emptyView()->is_hidden());
    auto grid = album->albumCollectionView();
    EXPECT_EQ(grid->number_of_items_in_section(0), static_cast<int>(first));
    // Three columns fill a 375-point width less 8 points of spacing, so each cell is (375 - 8) /
    // 3, about 122.33 points wide.
    EXPECT_NEAR(grid->frame_for_item_at({0, 0}).width(), (375 - 8) / 3.0, 0.01);

    bool done = false;
    // The callback's arguments are ignored; it only signals that the second page has arrived
    // before the counts are read.
    album->fecthNextPage([&](const auto&, const auto&) { done = true; });
    ASSERT_TRUE(wait_for([&] { return done; }));
    const auto both = album->imageModelsArray().size();
    EXPECT_GT(both, first);
    // This user's pictures fit in two pages, so after the second page no further page is reported.
    EXPECT_FALSE(album->haveNextPage());

    done = false;
    // A refresh fetches the first page again and replaces the list, so the count falls back to the
    // first page's size instead of growing.
    album->fecthRemoteImageUrlList([&](const auto&, const auto&) { done = true; });
    ASSERT_TRUE(wait_for([&] { return done; }));
    EXPECT_EQ(album->imageModelsArray().size(), first);
}

TEST_F(KXComPhotoAlbumViewControllerTest, AnEmptyAlbumShowsTwentyBlankCellsAndItsTip) {
    auto album = show(kNoPictures);
    EXPECT_TRUE(album->imageModelsArray().empty());
    EXPECT_FALSE(album->emptyView()->is_hidden());
    auto grid = album->albumCollectionView();
    // Twenty placeholder cells fill the grid even though imageModelsArray is empty.
    EXPECT_EQ(grid->number_of_items_in_section(0), 20);
    // A blank cell opens nothing.
    ASSERT_TRUE(driver().tap(grid->cell_for_item_at({0, 0})));
    settle();
    EXPECT_FALSE(album->presented_view_controller());
}

TEST_F(KXComPhotoAlbumViewControllerTest, APictureOpensTheViewerOnIt) {
    auto album = show(kPhotographer);
    auto grid = album->albumCollectionView();
    // Tapping a loaded picture presents the grid viewer modally over the album.
    ASSERT_TRUE(driver().tap(grid->cell_for_item_at({0, 1})));
    settle();
    auto viewer =
        std::dynamic_pointer_cast<KXComGridViewerController>(album->presented_view_controller());
    ASSERT_TRUE(viewer);
}

TEST_F(KXComPhotoAlbumViewControllerTest, EntriesWithoutPicturesAddNothing) {
    auto with = std::make_shared<CommunityAlbum>();
    with->image_urls = {{"a", "", ""}, {"b", "", ""}};
    auto without = std::make_shared<CommunityAlbum>();
    // Entries are flattened in order: two pictures from the first entry, none from the empty one
    // and two from the third. So index 2 is the third entry's first picture, "a".
    auto images = KXComPhotoAlbumViewController::imageModelsWithData({with, without, with});
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[2].small_url_string, "a");
}

}  // namespace
}  // namespace lx::test
