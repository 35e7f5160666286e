#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/PhotoBrowserDelegate.h"
#include "platform/widgets/PhotoBrowserPhoto.h"

namespace lx {

class Button;
class ImageView;
class Label;
class ScrollView;
class View;

// A full-screen browser over the pictures its delegate names, one page each, swiped sideways.
// The pages on either side of the shown one load ahead. Meant to be the root of a navigation
// controller presented modally: its bar shows "n / count", a close button on the left (when it
// is the first screen of its stack; pushed onto a stack it keeps the standard back button) and
// "保存相册" on the right, which saves the shown picture to the photo album.
//
// The photo album is the photo library's camera roll, the folder "Photos" in the app home
// (AssetsLibrary, CameraRoll): pictures are written there named in sequence, each written whole
// or not at all. A picture loaded from an address is saved as it came, its own bytes and never
// the page's fitted copy (write_body_to_photo_album).
class PhotoBrowser : public ViewController, public ScrollViewDelegate {
public:
    using SaveCompletion = std::function<void(std::optional<std::filesystem::path> saved)>;
    // Fetches the body of a picture from an address again: its bytes, or nothing. Blocks.
    using BodyFetch = std::function<std::optional<std::string>()>;

    explicit PhotoBrowser(std::weak_ptr<PhotoBrowserDelegate> delegate);
    ~PhotoBrowser() override;

    const char* class_name() const override { return "PhotoBrowser"; }

    std::shared_ptr<PhotoBrowserDelegate> delegate() const { return delegate_.lock(); }

    // Asks the delegate again for the count and the photos.
    void reload_data();
    std::size_t photo_count() const { return photos_.size(); }
    PhotoBrowserPhotoRef photo_at(std::size_t index) const;

    // The page shown; set before the view loads, it is the first page.
    std::size_t current_index() const { return current_; }
    void set_current_page_index(std::size_t index);

    // The picture of the close button shown when the browser is the first screen of its stack.
    void set_back_button_image(ImageRef image);
    // Puts the "保存相册" button on the right of the bar.
    void setup_right_btn();

    // Writes the shown picture to the photo album when it has loaded (one from an address as it
    // came: write_body_to_photo_album), showing "正在保存..."
    // meanwhile and "已保存到相册" or "保存失败" afterwards; answers false, and does nothing,
    // when it has not loaded. The completion runs on the main thread.
    bool save_current_photo(SaveCompletion completion = {});

    // The message shown over the picture (saving, saved, failed); hidden when there is none.
    const std::shared_ptr<Label>& message_label() const { return message_; }
    // The page views, for tests: the image view and status label of a page.
    std::shared_ptr<ImageView> image_view_at(std::size_t index) const;
    std::shared_ptr<Label> status_label_at(std::size_t index) const;
    const std::shared_ptr<ScrollView>& scroll_view() const { return scroll_; }

    // The photo album folder, and the writers behind save_current_photo, each handing the new
    // file's path to the completion on the main thread (nothing on failure): the image as a
    // PNG file; or the body of `shown`, a picture from an address, as it came
    // (CameraRoll::write_body): the file its cache keeps of it (`body`), else, when the cache
    // holds none that is the picture shown (CameraRoll::is_body_of), the body fetched again on
    // the blocking lane. Never the page's copy: a body that is not at hand is not saved.
    static std::filesystem::path photo_album_dir();
    static void write_to_photo_album(ImageRef image, SaveCompletion completion);
    static void write_body_to_photo_album(std::filesystem::path body,
                                          BodyFetch fetch,
                                          ImageRef shown,
                                          SaveCompletion completion);

    static constexpr const char* kSaveTitle = "保存相册";
    static constexpr const char* kSavingText = "正在保存...";
    static constexpr const char* kSavedText = "已保存到相册";
    static constexpr const char* kSaveFailedText = "保存失败";
    static constexpr const char* kLoadingText = "加载中...";
    // A picture that did not come; one that came and was refused says why instead
    // (PictureDownloads::text).
    static constexpr const char* kLoadFailedText = PictureDownloads::kFailedText;
    // The largest stored body read to be saved: as large as a picture cache keeps.
    static constexpr std::size_t kMaxBodyBytes = RemoteImageCache::kDefaultMaxBytes;
    // How long the saved and failed messages stay, in seconds.
    static constexpr double kMessageDuration = 1.5;

    void scroll_view_did_scroll(ScrollView& scroll_view) override;

protected:
    void load_view() override;
    void view_did_load() override;
    void view_will_appear(bool animated) override;

private:
    struct Page {
        std::shared_ptr<View> view;
        std::shared_ptr<ImageView> image;
        std::shared_ptr<Label> status;
    };

    void build_pages();
    void layout_pages();
    void show_page(std::size_t index);
    void load_around_current();
    void update_page(std::size_t index);
    void update_title();
    void setup_left_btn();
    void show_message(const std::string& text, double duration);

    std::weak_ptr<PhotoBrowserDelegate> delegate_;
    std::vector<PhotoBrowserPhotoRef> photos_;
    std::vector<Page> pages_;
    std::size_t current_ = 0;
    ImageRef back_image_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Label> message_;
    // Counts messages, so that the timer of an older one leaves a newer one standing.
    unsigned message_serial_ = 0;
    double laid_out_width_ = 0;
};

}  // namespace lx
