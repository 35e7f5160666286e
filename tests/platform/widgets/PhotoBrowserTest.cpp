#include "platform/widgets/PhotoBrowser.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class ListDelegate : public PhotoBrowserDelegate {
public:
    explicit ListDelegate(std::vector<PhotoBrowserPhotoRef> photos) : photos(std::move(photos)) {}

    std::size_t numberOfPhotosInPhotoBrowser(PhotoBrowser&) override { return photos.size(); }
    PhotoBrowserPhotoRef photoBrowser_photoAtIndex(PhotoBrowser&, std::size_t index) override {
        return index < photos.size() ? photos[index] : nullptr;
    }

    std::vector<PhotoBrowserPhotoRef> photos;
};

ImageRef solid_picture(Color color) {
    ImageSurface surface({40, 30}, 1);
    surface.painter().fill_rect(Rect(0, 0, 40, 30), color);
    return surface.image();
}

// A window with a screen that presents browsers, in an app home of its own (the album).
class PhotoBrowserTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lingxi-photos-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        AppPaths::set_home(home_);
        opener_ = ViewController::make();
        window().set_root_view_controller(opener_);
        settle();
    }

    void TearDown() override {
        UiTest::TearDown();
        AppPaths::set_home({});
        FileSystem::remove_all(home_);
    }

    std::shared_ptr<PhotoBrowser> present(std::shared_ptr<ListDelegate> source,
                                          std::size_t first_page = 0) {
        delegate_ = std::move(source);
        auto browser = ViewController::make<PhotoBrowser>(delegate_);
        browser->set_back_button_image(solid_picture(Color::white()));
        browser->set_current_page_index(first_page);
        auto navigation = ViewController::make<NavigationController>(browser);
        EXPECT_TRUE(opener_->present(navigation, true));
        settle();
        return browser;
    }

    // Waits for the background loads to report to the main thread.
    void wait_for(const std::function<bool()>& done) {
        RunLoop::main().run_until(done, 10);
        ASSERT_TRUE(done());
    }

    // Saves the browser's page and waits for the answer: the file written, or nothing.
    std::optional<std::filesystem::path> save(PhotoBrowser& browser) {
        bool done = false;
        std::optional<std::filesystem::path> saved;
        EXPECT_TRUE(browser.save_current_photo([&](auto path) {
            saved = path;
            done = true;
        }));
        RunLoop::main().run_until([&] { return done; }, 10);
        EXPECT_TRUE(done);
        return saved;
    }

    std::filesystem::path home_;
    std::shared_ptr<ViewController> opener_;
    std::shared_ptr<ListDelegate> delegate_;
};

TEST_F(PhotoBrowserTest, PagesThroughThePhotosStartingAtTheGivenPage) {
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
                               PhotoBrowserPhoto::with_image(solid_picture(Color::red())),
                               PhotoBrowserPhoto::with_image(solid_picture(Color::green())),
                               PhotoBrowserPhoto::with_image(solid_picture(Color::blue()))}),
                           1);
    const double width = browser->view()->bounds().width();
    EXPECT_EQ(browser->photo_count(), 3u);
    EXPECT_EQ(browser->current_index(), 1u);
    EXPECT_EQ(browser->navigation_item().title(), "2 / 3");
    EXPECT_EQ(browser->scroll_view()->content_offset().x, width);
    EXPECT_EQ(browser->scroll_view()->content_size().width, 3 * width);
    EXPECT_TRUE(browser->image_view_at(1)->image());

    // A swipe to the left settles on the next page.
    driver().scroll(browser->scroll_view(), width * 0.7, 0);
    driver().advance(1);
    EXPECT_EQ(browser->current_index(), 2u);
    EXPECT_EQ(browser->scroll_view()->content_offset().x, 2 * width);
    EXPECT_EQ(browser->navigation_item().title(), "3 / 3");

    // Past the last page it springs back.
    driver().scroll(browser->scroll_view(), width * 0.7, 0);
    driver().advance(1);
    EXPECT_EQ(browser->scroll_view()->content_offset().x, 2 * width);
    EXPECT_EQ(browser->current_index(), 2u);

    browser->set_current_page_index(7);
    EXPECT_EQ(browser->current_index(), 2u);
    browser->set_current_page_index(0);
    EXPECT_EQ(browser->navigation_item().title(), "1 / 3");
    EXPECT_EQ(browser->scroll_view()->content_offset().x, 0);
}

TEST_F(PhotoBrowserTest, LoadsPicturesFromAddressesAndShowsWhichFailed) {
    FixtureServer server;
    const std::string png_path = (home_ / "picture.png").string();
    ASSERT_TRUE(solid_picture(Color::red())->write_png(png_path));
    // Slow enough that the first look finds it still loading.
    server.serve_slow("/a.png", *FileSystem::read_file(png_path, lx::test::kMaxTestFileBytes),
                      std::chrono::milliseconds(800), 200, "image/png");
    server.serve("/not-a-picture", "hello");

    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        PhotoBrowserPhoto::with_url(server.url("/a.png")),
        PhotoBrowserPhoto::with_url(server.url("/missing.png")),
        PhotoBrowserPhoto::with_url(server.url("/not-a-picture")),
        PhotoBrowserPhoto::with_url("file:///etc/passwd"), nullptr}));

    // The shown page and the next load at once; the others wait until they come near.
    EXPECT_EQ(browser->status_label_at(0)->text(), PhotoBrowser::kLoadingText);
    EXPECT_EQ(delegate_->photos[2]->state(), PhotoBrowserPhoto::State::Waiting);
    wait_for([&] { return browser->image_view_at(0)->image() != nullptr; });
    EXPECT_EQ(browser->image_view_at(0)->image()->size(), Size(40, 30));
    EXPECT_EQ(browser->status_label_at(0)->text(), "");
    wait_for([&] { return delegate_->photos[1]->state() == PhotoBrowserPhoto::State::Failed; });
    EXPECT_EQ(browser->status_label_at(1)->text(), PhotoBrowser::kLoadFailedText);

    // A body that came and is no picture says so: the network worked.
    const char* failed[] = {PictureDownloads::kNotAPictureText, PhotoBrowser::kLoadFailedText,
                            PhotoBrowser::kLoadFailedText};
    for (std::size_t page = 2; page < 5; ++page) {
        browser->set_current_page_index(page);
        wait_for([&] {
            auto photo = delegate_->photos[page];
            return !photo || photo->state() == PhotoBrowserPhoto::State::Failed;
        });
        EXPECT_EQ(browser->status_label_at(page)->text(), failed[page - 2]) << page;
        EXPECT_FALSE(browser->image_view_at(page)->image());
    }
    EXPECT_EQ(server.request_count("/a.png"), 1);
}

// A skin's address can answer a PNG of 8192 x 8192, 64 KB here and 256 MiB decoded. A photo is
// decoded no larger than the screen: one no budget allows fails as a body that is no picture
// does, and a JPEG shrinks to the screen.
TEST_F(PhotoBrowserTest, PhotosAreDecodedNoLargerThanTheScreen) {
    FixtureServer server;
    server.serve("/bomb.png", PictureBomb::png(8192, 8192), 200, "image/png");
    server.serve("/bomb.jpg", PictureBomb::jpeg(8192, 8192), 200, "image/jpeg");
    const auto bomb = PhotoBrowserPhoto::with_url(server.url("/bomb.png"));
    const auto jpeg = PhotoBrowserPhoto::with_url(server.url("/bomb.jpg"));
    bomb->load();
    jpeg->load();
    const auto loading = [](const PhotoBrowserPhotoRef& photo) {
        return photo->state() == PhotoBrowserPhoto::State::Loading;
    };
    wait_for([&] { return !loading(bomb) && !loading(jpeg); });
    EXPECT_EQ(bomb->state(), PhotoBrowserPhoto::State::Failed);
    EXPECT_EQ(bomb->refusal(), PictureDownloads::Refusal::TooLarge);
    ASSERT_EQ(jpeg->state(), PhotoBrowserPhoto::State::Loaded);
    // A page fits its picture within the screen: a square one keeps the screen's width.
    const PixelSize screen = Device::current().screen_pixels();
    EXPECT_EQ(jpeg->image()->pixel_width(), std::min(screen.width, screen.height));
    EXPECT_EQ(jpeg->image()->pixel_height(), std::min(screen.width, screen.height));
}

TEST_F(PhotoBrowserTest, SavesTheShownPictureToTheAlbumWithItsMessages) {
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        PhotoBrowserPhoto::with_image(solid_picture(Color::red())),
        PhotoBrowserPhoto::with_url("http://127.0.0.1:9/never.png")}));

    std::vector<std::optional<std::filesystem::path>> saved;
    auto record = [&](std::optional<std::filesystem::path> path) { saved.push_back(path); };
    ASSERT_TRUE(browser->save_current_photo(record));
    EXPECT_FALSE(browser->message_label()->is_hidden());
    EXPECT_EQ(browser->message_label()->text(), PhotoBrowser::kSavingText);
    wait_for([&] { return saved.size() == 1; });
    ASSERT_TRUE(saved[0]);
    EXPECT_EQ(*saved[0], PhotoBrowser::photo_album_dir() / "IMG_0001.png");
    EXPECT_EQ(PhotoBrowser::photo_album_dir(), home_ / "Photos");
    auto written = Image::from_file(saved[0]->string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), Size(40, 30));
    EXPECT_EQ(browser->message_label()->text(), PhotoBrowser::kSavedText);
    driver().advance(PhotoBrowser::kMessageDuration + 0.1);
    EXPECT_TRUE(browser->message_label()->is_hidden());

    // A second save takes the next name; only finished files are in the album.
    ASSERT_TRUE(browser->save_current_photo(record));
    wait_for([&] { return saved.size() == 2; });
    EXPECT_EQ(FileSystem::list_directory(PhotoBrowser::photo_album_dir()),
              (std::vector<std::string>{"IMG_0001.png", "IMG_0002.png"}));
    driver().advance(PhotoBrowser::kMessageDuration + 0.1);

    // A picture that has not loaded is not saved, and nothing is shown.
    browser->set_current_page_index(1);
    EXPECT_FALSE(browser->save_current_photo(record));
    EXPECT_TRUE(browser->message_label()->is_hidden());
}

// A page keeps its picture fitted to the screen (a 1600 x 900 skin 750 pixels wide, a long
// picture a sliver); the album gets the picture as it came, the body's own bytes in their own
// kind, whatever a decode of them would cost: a photo turned upright by its Exif tag, a picture
// no budget lets anyone decode whole.
TEST_F(PhotoBrowserTest, APictureFromAnAddressIsSavedAsItCame) {
    FixtureServer server;
    struct Case {
        std::string path;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/skin.jpg", PictureBomb::jpeg(1600, 900)},
        {"/skin.png", PictureBomb::png(1600, 900)},
        {"/long.jpg", PictureBomb::jpeg(1080, 8000)},
        {"/turned.jpg", ExifJpeg::with_orientation(PictureBomb::jpeg(4032, 3024), 6)},
        // 86 MB decoded whole, over the 64 MiB budget.
        {"/longer.jpg", PictureBomb::jpeg(1080, 20000)},
    };
    std::vector<PhotoBrowserPhotoRef> photos;
    for (const Case& c : cases) {
        server.serve(c.path, c.body, 200, c.path.ends_with(".png") ? "image/png" : "image/jpeg");
        photos.push_back(PhotoBrowserPhoto::with_url(server.url(c.path)));
    }
    auto browser = present(std::make_shared<ListDelegate>(photos));
    for (std::size_t page = 0; page < cases.size(); ++page) {
        const Case& c = cases[page];
        browser->set_current_page_index(page);
        wait_for([&] { return photos[page]->state() == PhotoBrowserPhoto::State::Loaded; });
        const auto saved = save(*browser);
        ASSERT_TRUE(saved) << c.path;
        // Compared whole, not printed: the bodies are megabytes.
        EXPECT_TRUE(FileSystem::read_file(*saved, 64 << 20) == c.body) << c.path;
        EXPECT_EQ(saved->extension(), c.path.substr(c.path.rfind('.'))) << c.path;
    }
    EXPECT_EQ(FileSystem::list_directory(PhotoBrowser::photo_album_dir()).size(), cases.size());
}

// When the cache could not keep the body (its write failed), saving fetches it again rather
// than write the page's fitted copy; when the disk has no room for the body, nothing is saved,
// though the page's small copy would fit, and the browser says the save failed.
TEST_F(PhotoBrowserTest, APictureTheCacheKeptNoFileOfIsFetchedAgainOrNotSaved) {
    FixtureServer server;
    const std::string body = PictureBomb::jpeg(1080, 8000);
    server.serve("/long.jpg", body, 200, "image/jpeg");
    server.serve("/other.jpg", body, 200, "image/jpeg");
    // A file where the cache's folder should be: the load keeps its picture in memory only.
    const auto cache = RemoteImageCache::folder();
    ASSERT_TRUE(FileSystem::create_directories(cache.parent_path()));
    ASSERT_TRUE(FileSystem::write_file_atomic(cache, "x"));
    // The last page loads only once it is near.
    const auto photo = PhotoBrowserPhoto::with_url(server.url("/long.jpg"));
    const auto other = PhotoBrowserPhoto::with_url(server.url("/other.jpg"));
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        photo, PhotoBrowserPhoto::with_image(solid_picture(Color::red())), other}));
    wait_for([&] { return photo->state() == PhotoBrowserPhoto::State::Loaded; });
    const auto saved = save(*browser);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(FileSystem::read_file(*saved, 64 << 20) == body);
    EXPECT_EQ(server.request_count("/long.jpg"), 2);
    ASSERT_TRUE(FileSystem::remove_all(cache));

    // Files may grow to 16 KB only: the page's PNG of 181 x 1334 fits, the body does not.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    tight.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    browser->set_current_page_index(2);
    RunLoop::main().run_until([&] { return other->state() == PhotoBrowserPhoto::State::Loaded; },
                              10);
    const bool loaded = other->state() == PhotoBrowserPhoto::State::Loaded;
    const auto unsaved = loaded ? save(*browser) : std::nullopt;
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_TRUE(loaded);
    EXPECT_FALSE(unsaved);
    EXPECT_EQ(browser->message_label()->text(), PhotoBrowser::kSaveFailedText);
    EXPECT_EQ(FileSystem::list_directory(PhotoBrowser::photo_album_dir()),
              std::vector<std::string>{saved->filename().string()});
}

TEST_F(PhotoBrowserTest, AFailedSaveSaysSo) {
    // A file where the album folder should be: nothing can be written.
    ASSERT_TRUE(FileSystem::write_file_atomic(PhotoBrowser::photo_album_dir(), "x"));
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        PhotoBrowserPhoto::with_image(solid_picture(Color::red()))}));
    bool failed = false;
    ASSERT_TRUE(browser->save_current_photo(
        [&](std::optional<std::filesystem::path> path) { failed = !path; }));
    wait_for([&] { return failed; });
    EXPECT_EQ(browser->message_label()->text(), PhotoBrowser::kSaveFailedText);
}

// A save is reported only once the picture and its name in the album are on the disk: a power
// cut after "已保存" must not leave an empty or missing file.
TEST_F(PhotoBrowserTest, ASavedPictureAndItsAlbumAreFlushedBeforeTheSaveIsReported) {
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        PhotoBrowserPhoto::with_image(solid_picture(Color::red()))}));
    SyncRecorder::reset();
    std::optional<std::filesystem::path> saved;
    ASSERT_TRUE(browser->save_current_photo([&](auto path) { saved = path; }));
    wait_for([&] { return saved.has_value(); });
    ASSERT_TRUE(saved);

    const auto album = std::filesystem::weakly_canonical(PhotoBrowser::photo_album_dir());
    bool file_synced = false;
    bool album_synced = false;
    for (const auto& path : SyncRecorder::synced_paths()) {
        // The picture is flushed under its temporary name, before it takes its own.
        if (path.parent_path() == album &&
            path.filename().string().find(saved->filename().string()) != std::string::npos)
            file_synced = true;
        if (path == album)
            album_synced = true;
    }
    EXPECT_TRUE(file_synced);
    EXPECT_TRUE(album_synced);
}

TEST_F(PhotoBrowserTest, ASaveCutShortLeavesNoPartOfAFileInTheAlbum) {
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        PhotoBrowserPhoto::with_image(solid_picture(Color::red()))}));
    ASSERT_TRUE(FileSystem::create_directories(PhotoBrowser::photo_album_dir()));

    // Files may grow to 16 bytes only, as on a disk that fills up during the write.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    bool failed = false;
    const bool started = browser->save_current_photo(
        [&](std::optional<std::filesystem::path> path) { failed = !path; });
    if (started)
        RunLoop::main().run_until([&] { return failed; }, 10);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_TRUE(started);
    EXPECT_TRUE(failed);
    EXPECT_EQ(browser->message_label()->text(), PhotoBrowser::kSaveFailedText);
    EXPECT_TRUE(FileSystem::list_directory(PhotoBrowser::photo_album_dir()).empty());
}

TEST_F(PhotoBrowserTest, TheBarClosesOrSavesAndAPushedBrowserKeepsTheBackButton) {
    auto browser = present(std::make_shared<ListDelegate>(std::vector<PhotoBrowserPhotoRef>{
        PhotoBrowserPhoto::with_image(solid_picture(Color::red()))}));
    ASSERT_EQ(browser->navigation_item().right_items().size(), 1u);
    EXPECT_EQ(browser->navigation_item().right_items()[0]->title(), PhotoBrowser::kSaveTitle);
    ASSERT_EQ(browser->navigation_item().left_items().size(), 1u);
    auto close = std::dynamic_pointer_cast<Button>(driver().find_accessibility_label("close"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->superview(), browser->navigation_item().left_items()[0]->custom_view());
    EXPECT_EQ(close->convert_rect_to(close->bounds(), nullptr).size, Size(30, 30));
    EXPECT_EQ(close->convert_rect_to(close->bounds(), nullptr).y(), 7);
    EXPECT_TRUE(close->current_background_image());

    ASSERT_TRUE(driver().tap_text(PhotoBrowser::kSaveTitle));
    wait_for([&] { return browser->message_label()->text() == PhotoBrowser::kSavedText; });

    ASSERT_TRUE(driver().tap(close));
    settle();
    EXPECT_FALSE(opener_->presented_view_controller());

    // Pushed above another screen, the browser keeps the standard back button.
    auto below = ViewController::make();
    auto navigation = ViewController::make<NavigationController>(below);
    window().set_root_view_controller(navigation);
    auto pushed = ViewController::make<PhotoBrowser>(delegate_);
    navigation->push(pushed, false);
    settle();
    EXPECT_TRUE(pushed->navigation_item().left_items().empty());
    EXPECT_EQ(pushed->navigation_item().right_items().size(), 1u);
}

}  // namespace
}  // namespace lx::test
