#include <gtest/gtest.h>

#include <functional>

#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComProgressView.h"
#include "community/foundation/KXImageProgressView.h"
#include "community/foundation/KXZoomScrollView.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Device.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/widgets/PhotoBrowser.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityImageCache.h"
#include "tests/support/BackgroundWork.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/PictureTest.h"
#include "tests/support/ProgressiveJpeg.h"

namespace {

class KXComGridViewerControllerTest : public lx::test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        root_ = lx::ViewController::make();
        window().set_root_view_controller(root_);
    }
    void TearDown() override {
        if (viewer_ && root_->presented_view_controller())
            root_->dismiss(false);
        settle();
        viewer_.reset();
        root_.reset();
        PictureTest::TearDown();
    }

    std::vector<CommunityImageUrl> pictures(int count) {
        std::vector<CommunityImageUrl> list;
        for (int k = 0; k < count; ++k) {
            const std::string name = "/p" + std::to_string(k);
            list.push_back({server().url(name + "s.png"), {}, server().url(name + "l.png")});
        }
        return list;
    }
    void open(int count, long index) {
        viewer_ = std::make_shared<KXComGridViewerController>(pictures(count), index);
        viewer_->setCacheSecondes(604800);
        ASSERT_TRUE(root_->present(viewer_, false));
        settle();
    }
    // The picture number a place (0 previous, 1 current, 2 next) shows.
    int picture_at(int place) const {
        const std::string url =
            viewer_->contentViews()[static_cast<size_t>(place)]->imageView()->imageURL();
        for (size_t k = 0; k < viewer_->imageModels().size(); ++k) {
            if (viewer_->imageModels()[k].large_url_string == url)
                return static_cast<int>(k);
        }
        return -1;
    }
    std::vector<int> places() const { return {picture_at(0), picture_at(1), picture_at(2)}; }
    // A swipe of one page: +1 onto the next picture, -1 onto the previous one.
    void swipe(int direction) {
        const double w = viewer_->scrollView()->frame().width();
        viewer_->scrollView()->set_content_offset(lx::Point{w + direction * w, 0});
    }
    int dot() const { return viewer_->pageControl()->current_page(); }
    // Saves the page's picture through its sheet, as a long press and 保存图片到相册 do, and
    // waits for the toast, then for it to go: whether it said the picture was saved.
    bool save(KXZoomScrollView& page) {
        const lx::Point middle{187, 333};
        driver().drag(middle, middle, 0.8);
        auto sheet = page.actionSheet();
        if (!sheet || !sheet->is_visible())
            return false;
        page.action_sheet_clicked_button_at_index(*sheet, sheet->destructive_button_index());
        sheet->dismiss_with_clicked_button_index(sheet->cancel_button_index(), false);
        const auto said = [] {
            auto toast = lx::ToastView::current();
            return toast ? toast->text() : std::string();
        };
        EXPECT_TRUE(wait_until([&] { return !said().empty(); }));
        const std::string text = said();
        driver().advance(5);
        EXPECT_EQ(lx::ToastView::current(), nullptr);
        return text == "保存图片成功";
    }

    std::shared_ptr<lx::ViewController> root_;
    std::shared_ptr<KXComGridViewerController> viewer_;
};

TEST_F(KXComGridViewerControllerTest, OnePictureFillsEveryPageAndDoesNotScroll) {
    open(1, 0);
    EXPECT_EQ(viewer_->pageControl()->number_of_pages(), 1);
    EXPECT_EQ(dot(), 0);
    EXPECT_FALSE(viewer_->scrollView()->is_scroll_enabled());
    EXPECT_EQ(places(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(viewer_->view()->background_color(), lx::Color::black());
}

TEST_F(KXComGridViewerControllerTest, PagingWrapsAroundBothWays) {
    open(2, 0);
    EXPECT_EQ(places(), (std::vector<int>{1, 0, 1}));
    swipe(+1);
    EXPECT_EQ(places(), (std::vector<int>{0, 1, 0}));
    swipe(-1);
    EXPECT_EQ(places(), (std::vector<int>{1, 0, 1}));

    viewer_->setArray_index(pictures(5), 4);
    EXPECT_EQ(viewer_->pageControl()->number_of_pages(), 5);
    EXPECT_EQ(dot(), 4);
    EXPECT_EQ(places(), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(viewer_->scrollView()->content_offset().x, viewer_->scrollView()->frame().width());
    swipe(+1);
    EXPECT_EQ(viewer_->currentPageIndex(), 0);
    EXPECT_EQ(dot(), 0);
    swipe(-1);
    EXPECT_EQ(viewer_->currentPageIndex(), 4);
    EXPECT_EQ(dot(), 4);

    // A finger does the same: the zoom pages inside leave the swipe to the paging view, which
    // settles on its page as the clock moves (settle() waits for animations only).
    driver().drag(lx::Point{330, 333}, lx::Point{40, 333});
    driver().advance(1);
    EXPECT_EQ(viewer_->currentPageIndex(), 0);
    EXPECT_EQ(places(), (std::vector<int>{4, 0, 1}));
    driver().drag(lx::Point{40, 333}, lx::Point{330, 333});
    driver().advance(1);
    EXPECT_EQ(viewer_->currentPageIndex(), 4);
    EXPECT_EQ(dot(), 4);
}

TEST_F(KXComGridViewerControllerTest, TwelvePicturesPageThroughAllWithNoDotsLeftOver) {
    open(5, 2);
    ASSERT_EQ(viewer_->pageControl()->number_of_pages(), 5);
    viewer_->setArray_index(pictures(12), 0);
    EXPECT_EQ(viewer_->pageControl()->number_of_pages(), 0);
    std::vector<long> seen;
    for (int k = 0; k < 12; ++k) {
        seen.push_back(viewer_->currentPageIndex());
        swipe(+1);
    }
    EXPECT_EQ(seen, (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(viewer_->currentPageIndex(), 0);
}

TEST_F(KXComGridViewerControllerTest, IndexesOutOfRangeAreCheckedNotThrown) {
    open(5, 20);
    EXPECT_EQ(viewer_->currentPageIndex(), 4);
    struct Case {
        long in, out;
    };
    for (const Case& c : {Case{-1, 4}, Case{-7, 0}, Case{5, 0}, Case{9, 4}, Case{3, 3}})
        EXPECT_EQ(viewer_->getValidNextPageIndexWithPageIndext(c.in), c.out) << c.in;
    EXPECT_NE(viewer_->zoomScrollViewWithPageIndex_imageLocation(-3, 7), nullptr);
    viewer_->setArray_index({}, 0);
    EXPECT_TRUE(viewer_->contentViews().empty());
    EXPECT_EQ(viewer_->zoomScrollViewWithPageIndex_imageLocation(0, 1), nullptr);
}

TEST_F(KXComGridViewerControllerTest, AZoomedPictureComesBackAtZoomOneAndATapCloses) {
    serve_picture("/p0l.png", lx::Color::red(), {40, 30});
    serve_picture("/p1l.png", lx::Color::blue(), {40, 30});
    open(3, 0);
    auto middle = viewer_->contentViews()[1];
    ASSERT_TRUE(wait_until([&] { return middle->imageView()->loadedImage() != nullptr; }));
    EXPECT_EQ(middle->maximumZoomScale(), KXZoomScrollView::kMaximumZoom);
    middle->setZoomScale(3);
    swipe(+1);
    swipe(-1);
    EXPECT_EQ(viewer_->contentViews()[1]->zoomScale(), 1);

    viewer_->contentViews()[1]->setZoomScale(2);
    driver().tap_at(lx::Point{100, 100});
    settle();
    EXPECT_EQ(root_->presented_view_controller(), nullptr);
    for (const auto& page : viewer_->arrayImageView())
        EXPECT_EQ(page->zoomScale(), 1);
}

// A page fits a long picture within it: the picture keeps what the page shows, and more only
// as far as the page is zoomed, loaded again while the page stays zoomed where it is.
TEST_F(KXComGridViewerControllerTest, ALongPictureKeepsWhatThePageShowsAndMoreWhenZoomed) {
    server().serve("/p0l.png", lx::test::PictureBomb::jpeg(1080, 8000), 200, "image/jpeg");
    open(1, 0);
    auto page = viewer_->contentViews()[1];
    const auto picture = [&] { return page->imageView()->loadedImage(); };
    ASSERT_TRUE(wait_until([&] { return picture() != nullptr; }));
    const lx::PixelSize shown = lx::Device::current().pixels_for(page->bounds().size);
    ASSERT_LE(shown.height * 3, 8000);
    EXPECT_EQ(picture()->pixel_height(), shown.height);
    EXPECT_LT(picture()->pixel_width(), shown.width / 4);
    EXPECT_EQ(static_cast<int>(picture()->size().height), 8000);

    page->setZoomScale(3);
    page->set_content_offset(lx::Point{10, 500});
    ASSERT_TRUE(wait_until([&] { return picture()->pixel_height() == shown.height * 3; }));
    EXPECT_EQ(static_cast<int>(picture()->size().height), 8000);
    EXPECT_EQ(page->zoomScale(), 3);
    EXPECT_EQ(page->content_offset(), (lx::Point{10, 500}));
}

// The album gets the picture as it came, its own bytes, not the sliver the page keeps of a long
// one, whatever a decode of it would cost: a phone's photo turned upright by its Exif tag, a
// progressive photo whose coefficients alone fill most of the decode budget, a picture no
// budget lets anyone decode whole.
TEST_F(KXComGridViewerControllerTest, APictureIsSavedAsItCameNotAsThePagesSliver) {
    const std::string cases[] = {
        lx::test::PictureBomb::jpeg(1080, 8000),
        lx::test::ExifJpeg::with_orientation(lx::test::PictureBomb::jpeg(4032, 3024), 6),
        lx::test::ProgressiveJpeg{.width = 5120, .height = 3840, .luma_sampling = 2}.bytes(),
        // 86 MB decoded whole, over the 64 MiB budget.
        lx::test::PictureBomb::jpeg(1080, 20000),
    };
    const int count = static_cast<int>(std::size(cases));
    for (int k = 0; k < count; ++k)
        server().serve("/p" + std::to_string(k) + "l.png", cases[k], 200, "image/jpeg");
    open(count, 0);
    for (int k = 0; k < count; ++k) {
        auto page = viewer_->contentViews()[1];
        ASSERT_TRUE(wait_until([&] { return page->imageView()->loadedImage() != nullptr; })) << k;
        ASSERT_TRUE(save(*page)) << k;
        const auto file =
            lx::PhotoBrowser::photo_album_dir() / ("IMG_000" + std::to_string(k + 1) + ".jpg");
        // Compared whole, not printed: the bodies are megabytes.
        EXPECT_TRUE(lx::FileSystem::read_file(file, 64 << 20) == cases[k]) << k;
        swipe(+1);
    }
}

// Where the cache keeps no file of a picture (its folder a link, so pictures stay in memory
// only), saving fetches the body again rather than write the page's fitted copy; when the
// address no longer gives it, nothing is saved and the toast says so.
TEST_F(KXComGridViewerControllerTest, APictureTheCacheKeepsNoFileOfIsFetchedAgainToBeSaved) {
    const lx::test::ForeignFolder outside(home() / "outside");
    const auto cache = CommunityImageCache::file_for(server().url("/p0l.png")).parent_path();
    ASSERT_TRUE(lx::FileSystem::create_directories(cache.parent_path()));
    std::filesystem::create_directory_symlink(outside.path(), cache);
    const std::string body = lx::test::PictureBomb::jpeg(1080, 8000);
    server().serve("/p0l.png", body, 200, "image/jpeg");
    open(1, 0);
    auto page = viewer_->contentViews()[1];
    ASSERT_TRUE(wait_until([&] { return page->imageView()->loadedImage() != nullptr; }));
    ASSERT_FALSE(lx::FileSystem::exists(CommunityImageCache::file_for(server().url("/p0l.png"))));

    ASSERT_TRUE(save(*page));
    EXPECT_TRUE(lx::FileSystem::read_file(lx::PhotoBrowser::photo_album_dir() / "IMG_0001.jpg",
                                          64 << 20) == body);
    EXPECT_EQ(server().request_count("/p0l.png"), 2);
    EXPECT_TRUE(outside.untouched());

    server().serve("/p0l.png", "gone", 404, "text/plain");
    EXPECT_FALSE(save(*page));
    EXPECT_EQ(lx::FileSystem::list_directory(lx::PhotoBrowser::photo_album_dir()),
              std::vector<std::string>{"IMG_0001.jpg"});
}

// A page whose picture failed says why on itself, once, in a box that stays while the page
// shows it (the small picture and the ring leave it): a download that failed, and a body the
// viewer refuses. Only the page on screen toasts the error as well, for a while: the pages beside
// it fail unseen and say nothing over the photo shown, nor does a reply that comes after the
// viewer has closed.
TEST_F(KXComGridViewerControllerTest, APageSaysWhyItsPictureFailedOnceInSight) {
    serve_picture("/okl.png", lx::Color::red(), {40, 30});
    serve_picture("/bombs.png", lx::Color::blue(), {40, 30});
    server().serve("/bombl.png", lx::test::PictureBomb::png(8192, 8192), 200, "image/png");
    server().serve("/pagel.png", "<html>no picture</html>", 200, "image/png");
    server().serve("/gonel.png", "gone", 404, "text/plain");
    struct Case {
        std::string name;
        std::string says;
    };
    // The toast says what the box says: the download that failed was the page beside's, and an
    // address that failed is not asked again for a while.
    const std::vector<Case> cases = {
        {"/bomb", "图片过大"}, {"/page", "图片无法显示"}, {"/gone", "图片加载失败"}};
    std::vector<CommunityImageUrl> list{{server().url("/oks.png"), {}, server().url("/okl.png")}};
    for (const Case& c : cases)
        list.push_back({server().url(c.name + "s.png"), {}, server().url(c.name + "l.png")});
    viewer_ = std::make_shared<KXComGridViewerController>(list, 0);
    ASSERT_TRUE(root_->present(viewer_, false));
    settle();
    const auto loads_ended = [&] {
        for (const auto& page : viewer_->contentViews()) {
            if (!page->imageView()->progressView()->is_hidden())
                return false;
        }
        return true;
    };
    // The views of the viewer in sight that say the text; toasts sit on the window, apart.
    const auto on_pages = [&](const std::string& text) {
        int count = 0;
        std::function<void(const lx::View&)> walk = [&](const lx::View& view) {
            if (view.visible_text() == text && driver().is_visible(view))
                ++count;
            for (const auto& subview : view.subviews())
                walk(*subview);
        };
        walk(*viewer_->view());
        return count;
    };
    ASSERT_TRUE(wait_until(loads_ended));
    EXPECT_NE(viewer_->contentViews()[1]->imageView()->loadedImage(), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(on_pages(c.says), 0) << c.says;
    EXPECT_EQ(lx::ToastView::current(), nullptr);

    for (const Case& c : cases) {
        swipe(+1);
        ASSERT_TRUE(wait_until(loads_ended)) << c.name;
        const auto& page = viewer_->contentViews()[1]->imageView();
        ASSERT_EQ(page->imageURL(), server().url(c.name + "l.png"));
        EXPECT_EQ(on_pages(c.says), 1) << c.name;
        EXPECT_EQ(page->visible_text(), c.says) << c.name;
        EXPECT_TRUE(driver().is_visible(*page)) << c.name;
        if (page->thumImageView())
            EXPECT_FALSE(driver().is_visible(*page->thumImageView())) << c.name;
        EXPECT_FALSE(driver().is_visible(*page->progressView())) << c.name;
        // One toast, the page on screen's: the pages beside it, refilled and failing too, wait
        // behind it with none.
        ASSERT_TRUE(lx::ToastView::current()) << c.name;
        EXPECT_EQ(lx::ToastView::current()->text(), c.says) << c.name;
        EXPECT_EQ(lx::ToastView::waiting_count(), 0u) << c.name;
        // The toast goes; the page's box stays.
        driver().advance(5);
        EXPECT_EQ(lx::ToastView::current(), nullptr) << c.name;
        EXPECT_EQ(on_pages(c.says), 1) << c.name;
    }

    server().serve_held("/held.png", "<html>no picture</html>");
    list[1].large_url_string = server().url("/held.png");
    viewer_->setArray_index(list, 1);
    driver().tap_at(lx::Point{100, 100});
    settle();
    ASSERT_EQ(root_->presented_view_controller(), nullptr);
    // The closed viewer's pages have left the window and dropped their loads; the held reply
    // still arrives, and whatever it leads to has run once the pools are idle.
    server().release_held();
    ASSERT_TRUE(lx::test::await_background_work());
    EXPECT_EQ(lx::ToastView::current(), nullptr);
}

TEST_F(KXComGridViewerControllerTest, SavesOnlyALoadedPictureToTheAlbum) {
    server().serve_slow("/p0l.png", png_bytes(lx::Color::green(), {30, 30}),
                        std::chrono::milliseconds(300), 200, "image/png");
    open(1, 0);
    auto page = viewer_->contentViews()[1];
    const auto album_files = [] {
        size_t count = 0;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(lx::PhotoBrowser::photo_album_dir(), error)) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    };

    // A long press offers the sheet; a second one while it shows changes nothing.
    const lx::Point middle{187, 333};
    driver().drag(middle, middle, 0.8);
    auto sheet = page->actionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->is_visible());
    EXPECT_EQ(sheet->button_title_at_index(sheet->destructive_button_index()), "保存图片到相册");
    page->saveImageToAssest(*page->gesture_recognizers().front());
    EXPECT_EQ(page->actionSheet(), sheet);

    // Before the picture has come, saving does nothing.
    page->action_sheet_clicked_button_at_index(*sheet, sheet->destructive_button_index());
    driver().drain();
    EXPECT_EQ(album_files(), 0u);

    ASSERT_TRUE(wait_until([&] { return page->imageView()->loadedImage() != nullptr; }));
    page->action_sheet_clicked_button_at_index(*sheet, sheet->cancel_button_index());
    page->action_sheet_clicked_button_at_index(*sheet, sheet->destructive_button_index());
    ASSERT_TRUE(wait_until([&] { return album_files() == 1; }));
    ASSERT_TRUE(wait_until([] {
        auto toast = lx::ToastView::current();
        return toast && toast->text() == "保存图片成功";
    }));
    EXPECT_EQ(album_files(), 1u);  // the early press wrote nothing
}

}  // namespace
