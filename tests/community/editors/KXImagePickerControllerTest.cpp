/*
 * Exercises the photo picker against albums made of real files in the photos folder: the camera
 * roll is the folder's own photos, and each subfolder holding photos is an album. SetUp puts an
 * empty root controller in the window. open presents the picker over it inside a navigation
 * controller, wires finishHandle to count calls and record the cancel flag and assets, and waits
 * for the album list. open_album taps an album row and returns the grid pushed on top, and tile
 * finds a photo's tile by row and tag. TearDown drops any authorization override.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "community/editors/KXAssetsCollectionCell.h"
#include "community/editors/KXAssetsCollectionController.h"
#include "community/editors/KXAssetsCollectionGrid.h"
#include "community/editors/KXImageCropViewController.h"
#include "community/editors/KXImagePickerController.h"
#include "community/editors/KXImagePickerGroupCell.h"
#include "community/editors/KXImagePickerThumbnailView.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

class KXImagePickerControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        root = ViewController::make();
        window().set_root_view_controller(root);
        settle();
    }
    void TearDown() override {
        AssetsLibrary::set_authorization_status(std::nullopt);
        KXComUiTest::TearDown();
    }

    // `count` PNG photos in an album folder, photo i written i seconds after photo 0, so the
    // last is the newest.
    static void fill(const fs::path& folder, int count, const std::string& prefix = "p") {
        ASSERT_TRUE(FileSystem::create_directories(folder));
        // Times start an hour back, so a file written later in a test without a set time, such as
        // bomb.png, is newer than all of them and sorts first.
        const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (int i = 0; i < count; ++i) {
            const fs::path path = folder / (prefix + std::to_string(i) + ".png");
            ImageSurface surface({8, 8}, 1);
            // The red channel steps by 20 per photo, wrapping at 256, so neighbouring photos
            // differ in colour.
            surface.painter().fill_rect(Rect(0, 0, 8, 8), Color::rgb255(i * 20 % 256, 80, 120));
            ASSERT_TRUE(surface.write_png(path.string()));
            fs::last_write_time(path, base + std::chrono::seconds(i));
        }
    }

    // With an editor the picker lets the one photo be cropped and tells the editor.
    std::shared_ptr<KXImagePickerController> open(
        unsigned long minimum,
        unsigned long maximum,
        std::shared_ptr<KXImagePickerControllerDelegate> editor = nullptr) {
        picker = ViewController::make<KXImagePickerController>();
        // Editing is on only when a delegate is given, and then a single pick goes through the
        // crop screen before finishing.
        picker->allowsEditing = editor != nullptr;
        picker->delegate = editor;
        picker->minimumNumberOfSelection = minimum;
        picker->maximumNumberOfSelection = maximum;
        picker->finishHandle = [this](bool cancelled, const std::vector<AssetRef>& assets) {
            ++finishes;
            this->cancelled = cancelled;
            picked = assets;
        };
        // The picker is presented without animation, and the album list loads asynchronously,
        // hence the wait on assetsGroups.
        root->present(std::make_shared<KXComNavigationController>(picker), false);
        settle();
        wait_for([&] { return !picker->assetsGroups().empty(); });
        settle();
        return picker;
    }
    std::vector<std::string> album_names() const {
        std::vector<std::string> names;
        for (const auto& group : picker->assetsGroups())
            names.push_back(group->name());
        return names;
    }
    std::shared_ptr<KXAssetsCollectionController> open_album(const std::string& name) {
        EXPECT_TRUE(driver().tap_text(name));
        settle();
        auto grid = std::dynamic_pointer_cast<KXAssetsCollectionController>(
            picker->navigation_controller()->top_view_controller());
        EXPECT_TRUE(grid);
        return grid;
    }
    // The tile of album position `position` on screen.
    std::shared_ptr<KXAssetsCollectionGrid> tile(KXAssetsCollectionController& grid,
                                                 long position) {
        // There are four tiles per row, so position p sits in row p / 4 at tag kGridTagBase + p %
        // 4; position 6, for example, is row 1 at tag kGridTagBase + 2. A row that is not laid out
        // gives no cell, and then nullptr.
        auto cell = std::static_pointer_cast<KXAssetsCollectionCell>(
            grid.tableView()->cell_for_row_at(IndexPath::for_row(position / 4, 0)));
        if (!cell)
            return nullptr;
        return std::static_pointer_cast<KXAssetsCollectionGrid>(
            cell->view_with_tag(KXAssetsCollectionCell::kGridTagBase + position % 4));
    }
    std::shared_ptr<AlertView> alert() const {
        // window() is not const, hence the cast on this.
        return shown_alert(const_cast<KXImagePickerControllerTest*>(this)->window());
    }
    void close_alert() {
        ASSERT_TRUE(alert());
        // The OK button's label comes from the resource strings, with 好的 as the fallback.
        ASSERT_TRUE(driver().tap_text(KXComResources::string("kx_com_ok", "好的")));
        settle();
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<KXImagePickerController> picker;
    int finishes = 0;
    bool cancelled = false;
    std::vector<AssetRef> picked;
};

TEST_F(KXImagePickerControllerTest, AlbumsListTheCameraRollFirstAndNoEmptyAlbum) {
    const fs::path photos = AssetsLibrary::photos_dir();
    fill(photos, 5);
    fill(photos / "旅行", 2);
    fill(photos / "空的", 0);
    // A folder holding only a video yields no album, just like the empty folder.
    FileSystem::write_file_atomic(photos / "视频" / "clip.mov", "video only");
    fill(photos / "战绩", 1);
    open(1, 9);
    // The camera roll leads, and the empty and video-only folders are left out.
    EXPECT_EQ(album_names(), (std::vector<std::string>{"相机胶卷", "战绩", "旅行"}));

    auto cell = std::static_pointer_cast<KXImagePickerGroupCell>(
        picker->tableView()->cell_for_row_at(IndexPath::for_row(0, 0)));
    ASSERT_TRUE(cell);
    // The camera roll counts only the five top-level photos, not those in subfolders. Its
    // thumbnail strip shows three of the five, while the one-photo album shows one.
    EXPECT_EQ(cell->countLabel()->text(), "5");
    EXPECT_EQ(cell->thumbnailView()->thumbnailImages().size(), 3u);
    auto one = std::static_pointer_cast<KXImagePickerGroupCell>(
        picker->tableView()->cell_for_row_at(IndexPath::for_row(1, 0)));
    EXPECT_EQ(one->thumbnailView()->thumbnailImages().size(), 1u);

    // Cancel calls finishHandle once with cancelled set and no assets, and dismisses the picker.
    ASSERT_TRUE(driver().tap_text("取消"));
    settle();
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(picked.empty());
    EXPECT_FALSE(root->presented_view_controller());
}

TEST_F(KXImagePickerControllerTest, SortingKeepsTheKindOrderAndTheArrivalOrderWithinAKind) {
    auto album = [](const std::string& name, AssetsGroup::Type type) {
        return std::make_shared<AssetsGroup>(name, type, std::vector<AssetRef>{});
    };
    // Groups are ordered by their type's place in groupTypesOrder: SavedPhotos, then PhotoStream,
    // then Album here. The two Albums keep their given order b, a rather than being sorted by
    // name.
    const auto sorted = KXImagePickerController::sortAssetsGroups_typesOrder(
        {album("b", AssetsGroup::Album), album("stream", AssetsGroup::PhotoStream),
         album("a", AssetsGroup::Album), album("roll", AssetsGroup::SavedPhotos)},
        KXImagePickerController::groupTypesOrder());
    std::vector<std::string> names;
    for (const auto& group : sorted)
        names.push_back(group->name());
    EXPECT_EQ(names, (std::vector<std::string>{"roll", "stream", "b", "a"}));
}

TEST_F(KXImagePickerControllerTest, PhotosComeBackInTheOrderTappedAndStayUsable) {
    fill(AssetsLibrary::photos_dir(), 9);
    open(1, 3);
    auto grid = open_album("相机胶卷");
    ASSERT_EQ(grid->assets().size(), 9u);
    // Newest first: position 0 is the last photo written.
    EXPECT_EQ(grid->assets()[0]->path().filename(), "p8.png");
    // 9 photos at 4 per row make 3 rows.
    EXPECT_EQ(grid->tableView()->number_of_rows_in_section(0), 3);
    EXPECT_EQ(grid->tableView()->rect_for_row_at(IndexPath::for_row(0, 0)).height(), 90);
    // Row 0 is 90 high with 80-high tiles, while row 1's tiles are 75 high, so the first row's
    // tiles differ from the later rows'.
    EXPECT_EQ(tile(*grid, 0)->frame().height(), 80);
    EXPECT_EQ(tile(*grid, 4)->frame().height(), 75);

    // Newest first means position k holds p(8 − k). The taps on 5, 2, 7, 2 tick 5, tick and untick
    // 2, and tick 7. The next tap on 2 ticks it again, so the order becomes 5, 7, 2.
    for (long position : {5, 2, 7, 2})
        ASSERT_TRUE(driver().tap(tile(*grid, position)));
    EXPECT_TRUE(tile(*grid, 5)->isSelected());
    EXPECT_FALSE(tile(*grid, 2)->isSelected());
    ASSERT_TRUE(driver().tap(tile(*grid, 2)));
    // A fourth photo passes the maximum of 3: the alert says so and nothing changes.
    ASSERT_TRUE(driver().tap(tile(*grid, 0)));
    // With three ticked and a maximum of 3, the fourth tap only shows the alert.
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "当前最多选择3张图片");
    close_alert();
    EXPECT_FALSE(tile(*grid, 0)->isSelected());
    // The tap order is kept: positions 5, 7, 2 are p3, p1, p6, as picked shows below.
    EXPECT_EQ(grid->assetsSelectionArray(), (std::vector<long>{5, 7, 2}));

    ASSERT_TRUE(driver().tap_text("完成"));
    settle();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0]->path().filename(), "p3.png");
    EXPECT_EQ(picked[1]->path().filename(), "p1.png");
    EXPECT_EQ(picked[2]->path().filename(), "p6.png");
    EXPECT_FALSE(root->presented_view_controller());
    // The picker is gone; the assets still give their pictures.
    std::weak_ptr<KXImagePickerController> gone = picker;
    picker.reset();
    grid.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(picked[0]->full_screen_image());
}

TEST_F(KXImagePickerControllerTest, ConfirmingTooFewShowsTheMinimumAlert) {
    fill(AssetsLibrary::photos_dir(), 2);
    open(1, 1);
    auto grid = open_album("相机胶卷");
    // With a minimum of 1 and nothing ticked, 完成 shows the warning, leaves finishHandle uncalled
    // and keeps the grid on top.
    ASSERT_TRUE(driver().tap_text("完成"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "警告");
    EXPECT_EQ(alert()->message(), "当前至少选择1张图片");
    close_alert();
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(picker->navigation_controller()->top_view_controller(), grid);
}

TEST_F(KXImagePickerControllerTest, AReusedLastRowHidesTheTilesPastTheAlbumsEnd) {
    // 41 photos fill rows 0 to 9 with four each and leave one in row 10. That row's cell must hide
    // its tiles at places 1 to 3.
    fill(AssetsLibrary::photos_dir(), 41);
    open(1, 9);
    auto grid = open_album("相机胶卷");
    // Selected, scrolled away and back: the check mark is still there.
    ASSERT_TRUE(driver().tap(tile(*grid, 1)));
    auto table = grid->tableView();
    // Scrolling to the bottom lays out the last row; scrolling back redraws row 0, and its tile at
    // position 1 still shows the tick while assetsSelection keeps one asset.
    table->set_content_offset({0, table->content_size().height - table->bounds().height()});
    table->layout_if_needed();
    auto last_row = std::static_pointer_cast<KXAssetsCollectionCell>(
        table->cell_for_row_at(IndexPath::for_row(10, 0)));
    ASSERT_TRUE(last_row);
    ASSERT_EQ(last_row->assets().size(), 1u);
    for (int place = 1; place < 4; ++place) {
        auto stale = last_row->view_with_tag(KXAssetsCollectionCell::kGridTagBase + place);
        // The last row's cell may lack a tile at a place, hence the null check.
        if (stale) {
            EXPECT_TRUE(stale->is_hidden());
        }
    }
    table->set_content_offset({0, 0});
    table->layout_if_needed();
    EXPECT_TRUE(tile(*grid, 1)->isSelected());
    EXPECT_EQ(grid->assetsSelection().size(), 1u);
}

// A picture bomb (a PNG header of 8192 x 8192) is refused from its header: its tile says so,
// and its neighbours show their photos.
TEST_F(KXImagePickerControllerTest, APictureTooLargeSaysSoOnItsTile) {
    const fs::path photos = AssetsLibrary::photos_dir();
    fill(photos, 2);
    ImageSurface surface({8, 8}, 1);
    auto png = surface.image()->png_data();
    ASSERT_TRUE(png);
    // The width and height words of the IHDR header sit at offsets 16 and 20, and 00 00 20 00 in
    // each is the 8192 claimed.
    for (int offset : {16, 20}) {
        (*png)[offset] = 0;
        (*png)[offset + 1] = 0;
        (*png)[offset + 2] = 0x20;
        (*png)[offset + 3] = 0;
    }
    FileSystem::write_file_atomic(photos / "bomb.png", *png);
    open(1, 9);
    auto grid = open_album("相机胶卷");
    // Written after fill's back-dated photos, the bomb is the newest and takes position 0.
    ASSERT_EQ(grid->assets().at(0)->path().filename(), "bomb.png");
    wait_for([&] {
        return tile(*grid, 0)->imageView()->image() == KXAssetsCollectionGrid::tooLargeImage();
    });
    EXPECT_EQ(tile(*grid, 0)->imageView()->image(), KXAssetsCollectionGrid::tooLargeImage());
    // The neighbour's thumbnail replaces the blank image asynchronously, and it is
    // Asset::kThumbnailSide * 2 pixels wide.
    wait_for([&] { return tile(*grid, 1)->imageView()->image() != tile(*grid, 1)->blankImage(); });
    EXPECT_EQ(tile(*grid, 1)->imageView()->image()->pixel_width(), Asset::kThumbnailSide * 2);
}

// A photo the editor would leave out is refused at the tap: a picture bomb says "图片过大" and a
// file that is no picture "无法读取这张图片", and neither is ticked, so 完成 hands on only what
// the post will carry.
TEST_F(KXImagePickerControllerTest, ATapOnARefusedPhotoSaysWhyAndTicksNothing) {
    const fs::path photos = AssetsLibrary::photos_dir();
    fill(photos, 2);
    ImageSurface surface({8, 8}, 1);
    auto bomb = surface.image()->png_data();
    ASSERT_TRUE(bomb);
    for (int offset : {16, 20}) {  // 8192 x 8192 in the header
        (*bomb)[offset] = 0;
        (*bomb)[offset + 1] = 0;
        (*bomb)[offset + 2] = 0x20;
        (*bomb)[offset + 3] = 0;
    }
    ASSERT_TRUE(FileSystem::write_file_atomic(photos / "bomb.png", *bomb));
    ASSERT_TRUE(FileSystem::write_file_atomic(photos / "broken.png", "not a picture"));
    open(1, 9);
    auto grid = open_album("相机胶卷");
    // The test waits with a bound of 10 for the pool's loading work, then runs queued main-thread
    // work, so the tiles are settled before any tap.
    ThreadPool::shared().wait_until_idle(10);
    driver().drain();
    // Positions are looked up by file name rather than taken from write order; a missing name
    // fails the test and yields 0.
    auto position_of = [&](const std::string& name) {
        const auto& assets = grid->assets();
        for (size_t k = 0; k < assets.size(); ++k) {
            if (assets[k]->path().filename() == name)
                return static_cast<long>(k);
        }
        ADD_FAILURE() << name;
        return 0L;
    };
    struct Case {
        const char* name;
        const char* says;
    };
    for (const Case& c : {Case{"bomb.png", "图片过大"}, Case{"broken.png", "无法读取这张图片"}}) {
        ASSERT_TRUE(driver().tap(tile(*grid, position_of(c.name)))) << c.name;
        EXPECT_EQ(toast_text(), c.says);
        EXPECT_FALSE(tile(*grid, position_of(c.name))->isSelected()) << c.name;
        driver().advance(5);  // the toast goes
    }
    EXPECT_TRUE(grid->assetsSelection().empty());

    // A readable photo ticks with no toast, and 完成 returns it alone.
    ASSERT_TRUE(driver().tap(tile(*grid, position_of("p1.png"))));
    EXPECT_EQ(toast_text(), "");
    ASSERT_TRUE(driver().tap_text("完成"));
    settle();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0]->path().filename(), "p1.png");
}

// Tiles whose photos give no thumbnail all show the blank square: drawn, it is scaled once
// for each tile size, not once for each tile.
TEST_F(KXImagePickerControllerTest, BlankTilesShareOneScaledSquare) {
    const fs::path photos = AssetsLibrary::photos_dir();
    ASSERT_TRUE(FileSystem::create_directories(photos));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(FileSystem::write_file_atomic(photos / ("broken" + std::to_string(i) + ".png"),
                                                  "not a picture"));
    open(1, 9);
    auto grid = open_album("相机胶卷");
    ASSERT_EQ(grid->assets().size(), 12u);
    ThreadPool::shared().wait_until_idle(10);
    driver().drain();
    // Clearing the shared cache first makes its count reflect only this render.
    ScaledImageCache::shared().clear();
    // Rendering the grid's whole view draws every visible tile, so each blank square is requested
    // at its own tile size.
    ImageSurface surface(grid->view()->bounds().size, 2);
    ViewRenderer::render_into(*grid->view(), surface);
    // The first row's tiles are shorter than the others: two sizes, two copies.
    EXPECT_EQ(ScaledImageCache::shared().count(), 2u);
}

// Records each media info the picker hands its delegate once a crop is chosen.
struct MediaRecorder : KXImagePickerControllerDelegate {
    void imagePickerController_didFinishPickingMediaWithInfo(
        const ImagePickerMediaInfo& info) override {
        media.push_back(info);
    }
    std::vector<ImagePickerMediaInfo> media;
};

TEST_F(KXImagePickerControllerTest, WithEditingOnePhotoGoesThroughTheSquareCrop) {
    fill(AssetsLibrary::photos_dir(), 2);
    auto recorder = std::make_shared<MediaRecorder>();
    open(1, 1, recorder);
    auto grid = open_album("相机胶卷");
    // Position 0 is p1, the newer of the two photos.
    ASSERT_TRUE(driver().tap(tile(*grid, 0)));
    ASSERT_TRUE(driver().tap_text("完成"));
    settle();
    // Not done yet: the crop screen comes first, and back returns to the grid.
    EXPECT_EQ(finishes, 0);
    auto crop = std::dynamic_pointer_cast<KXImageCropViewController>(
        picker->navigation_controller()->top_view_controller());
    ASSERT_TRUE(crop);
    ASSERT_TRUE(wait_for([&] { return crop->image() != nullptr; }));
    settle();
    ASSERT_TRUE(driver().tap_text("选取"));
    settle();
    // 选取 finishes the whole pick: finishHandle gets the asset, and the delegate gets the edited
    // image, 8 wide because the square of an 8 x 8 photo is all of it. The picker is then
    // dismissed.
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0]->path().filename(), "p1.png");
    ASSERT_EQ(recorder->media.size(), 1u);
    ASSERT_TRUE(recorder->media[0].editedImage);
    EXPECT_EQ(recorder->media[0].editedImage->image->pixel_width(), 8);
    EXPECT_FALSE(root->presented_view_controller());
}

// Backing out of the crop screen takes the pick back: the photo that led there is no longer
// ticked, and another one can be taken within the maximum of one.
TEST_F(KXImagePickerControllerTest, BackingOutOfTheCropUndoesItsTick) {
    fill(AssetsLibrary::photos_dir(), 2);
    auto recorder = std::make_shared<MediaRecorder>();
    open(1, 1, recorder);
    auto grid = open_album("相机胶卷");
    ASSERT_TRUE(driver().tap(tile(*grid, 0)));
    ASSERT_TRUE(driver().tap_text("完成"));
    settle();
    auto crop = std::dynamic_pointer_cast<KXImageCropViewController>(
        picker->navigation_controller()->top_view_controller());
    ASSERT_TRUE(crop);
    ASSERT_FALSE(crop->navigation_item().left_items().empty());
    // The crop screen's first left bar item is its back control, and tapping it pops back to the
    // grid.
    ASSERT_TRUE(driver().tap(crop->navigation_item().left_items().front()->custom_view()));
    settle();
    ASSERT_EQ(picker->navigation_controller()->top_view_controller(), grid);
    // Both selection stores are emptied, so the maximum of one is free again and the next tap
    // raises no alert.
    EXPECT_TRUE(grid->assetsSelection().empty());
    EXPECT_TRUE(grid->assetsSelectionArray().empty());
    EXPECT_FALSE(tile(*grid, 0)->isSelected());

    ASSERT_TRUE(driver().tap(tile(*grid, 1)));
    settle();
    EXPECT_FALSE(alert());
    EXPECT_TRUE(tile(*grid, 1)->isSelected());
    ASSERT_TRUE(driver().tap_text("完成"));
    settle();
    crop = std::dynamic_pointer_cast<KXImageCropViewController>(
        picker->navigation_controller()->top_view_controller());
    ASSERT_TRUE(crop);
    ASSERT_TRUE(wait_for([&] { return crop->image() != nullptr; }));
    ASSERT_TRUE(driver().tap_text("选取"));
    settle();
    ASSERT_EQ(picked.size(), 1u);
    // Position 1 is p0, the older photo.
    EXPECT_EQ(picked[0]->path().filename(), "p0.png");
}

TEST_F(KXImagePickerControllerTest, ARefusedLibraryListsNoAlbum) {
    fill(AssetsLibrary::photos_dir(), 2);
    // With library access Denied the picker lists no album even though photos exist. drain runs
    // the pending main-thread work before the check.
    AssetsLibrary::set_authorization_status(AuthorizationStatus::Denied);
    picker = ViewController::make<KXImagePickerController>();
    root->present(std::make_shared<KXComNavigationController>(picker), false);
    settle();
    driver().drain();
    EXPECT_TRUE(picker->assetsGroups().empty());
}

}  // namespace
}  // namespace lx::test
