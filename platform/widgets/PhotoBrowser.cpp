/*
 * Shows a delegate's photos, one per screen, in a horizontally paging scroll view. It loads the
 * shown photo and its neighbours as their pages come into view, and saves the shown photo to the
 * photo album. reload_data copies the photos from the delegate. build_pages makes one page per
 * photo, each an image view and a status label, and layout_pages places page i at i view widths;
 * the custom root view calls layout_pages on every layout pass. Scrolling updates current_, which
 * drives loading, the title and saving. Loads and timed messages call back through weak references
 * and check the browser still wants their result.
 */
#include "platform/widgets/PhotoBrowser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CameraRoll.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace lx {
namespace {

// The browser's view: lays the pages out again whenever its size changes.
class PhotoBrowserView : public ControllerView {
public:
    PhotoBrowserView(std::weak_ptr<ViewController> controller,
                     Rect frame,
                     std::function<void()> on_layout)
        : ControllerView(std::move(controller), frame), on_layout_(std::move(on_layout)) {}

    // Runs the browser's page layout on each layout pass, without calling the base class's layout.
    void layout_subviews() override {
        if (on_layout_)
            on_layout_();
    }

private:
    // The callback given at construction, run on every layout pass.
    std::function<void()> on_layout_;
};

constexpr double kMessageWidth = 160;
constexpr double kMessageHeight = 40;

// Views a string's bytes as unsigned bytes without copying them, for CameraRoll's checks and
// writes.
std::span<const std::uint8_t> bytes_of(const std::string& bytes) {
    return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The body at the photo's address downloaded again, as its load downloads it.
std::optional<std::string> download_body(const std::string& url) {
    // The download is capped at the same byte limit as a photo's own load.
    HttpOptions options;
    options.max_body_bytes = PhotoBrowserPhoto::kMaxBytes;
    return std::move(PictureDownloads::get(url, options).result).body_if_ok();
}

// Writes the body of the picture shown as it came: the cache's file of it, else the body
// fetched again. The cache's file may be gone, or be another picture's by now (the address
// answered anew); a body fetched again may no longer be the picture either.
std::optional<std::filesystem::path> write_body(const std::filesystem::path& file,
                                                const PhotoBrowser::BodyFetch& fetch,
                                                const Image& shown) {
    // The cached file is used only when its bytes match the picture on screen, as
    // CameraRoll::is_body_of judges.
    if (const auto stored = PictureDownloads::read(file, PhotoBrowser::kMaxBodyBytes);
        stored && CameraRoll::is_body_of(bytes_of(stored->bytes), shown))
        return CameraRoll::write_body(bytes_of(stored->bytes));
    // An empty fetch function means there is no second try.
    const auto fetched = fetch ? fetch() : std::nullopt;
    if (fetched && CameraRoll::is_body_of(bytes_of(*fetched), shown))
        return CameraRoll::write_body(bytes_of(*fetched));
    // Neither source matched the shown picture, so nothing is written and the caller reports
    // failure.
    return std::nullopt;
}

}  // namespace

PhotoBrowser::PhotoBrowser(std::weak_ptr<PhotoBrowserDelegate> delegate)
    : delegate_(std::move(delegate)) {
    set_prefers_status_bar_hidden(true);
}

PhotoBrowser::~PhotoBrowser() = default;

void PhotoBrowser::load_view() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The root view fills the screen and calls layout_pages on each layout. It reaches the browser
    // through a weak reference, so the view does not keep the browser alive.
    set_view(View::make<PhotoBrowserView>(weak, Screen::bounds(), [weak] {
        if (auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock()))
            self->layout_pages();
    }));
}

void PhotoBrowser::view_did_load() {
    auto root = view();
    root->set_background_color(Color::black());

    // Paging makes each swipe settle on a whole page, one view width wide.
    scroll_ = View::make<ScrollView>(root->bounds());
    scroll_->set_paging_enabled(true);
    scroll_->set_always_bounce_horizontal(true);
    scroll_->set_shows_horizontal_scroll_indicator(false);
    scroll_->set_shows_vertical_scroll_indicator(false);
    auto self = std::static_pointer_cast<PhotoBrowser>(shared_from_this());
    // The scroll view reports to the browser, which tracks the page shown in
    // scroll_view_did_scroll.
    scroll_->set_delegate(std::static_pointer_cast<ScrollViewDelegate>(self));
    root->add_subview(scroll_);

    message_ = View::make<Label>();
    message_->set_background_color(Color::black().with_alpha(0.75));
    message_->set_corner_radius(8);
    message_->set_clips_to_bounds(true);
    message_->set_text_color(Color::white());
    message_->set_font(Font::system(15));
    message_->set_text_alignment(TextAlignment::Center);
    // The message label stays hidden until show_message is called.
    message_->set_hidden(true);
    root->add_subview(message_);

    // Pages are built here because the scroll view now exists; before the view loads, reload_data
    // only copies the photos.
    reload_data();
}

void PhotoBrowser::view_will_appear(bool /*animated*/) {
    if (auto navigation = navigation_controller()) {
        auto bar = navigation->navigation_bar();
        bar->set_background_color(Color::black().with_alpha(0.8));
        bar->set_tint_color(Color::white());
        bar->set_title_color(Color::white());
        // Only a browser at the bottom of its navigation stack gets the close button.
        auto stack = navigation->view_controllers();
        if (!stack.empty() && stack.front().get() == this)
            setup_left_btn();
    }
    setup_right_btn();
    update_title();
}

void PhotoBrowser::reload_data() {
    // Photos are asked of the delegate afresh on each reload, and with no delegate the list stays
    // empty.
    photos_.clear();
    if (auto source = delegate()) {
        const std::size_t count = source->numberOfPhotosInPhotoBrowser(*this);
        photos_.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            photos_.push_back(source->photoBrowser_photoAtIndex(*this, i));
    }
    // current_ is clamped to the new list: index 5 with 3 photos becomes 2.
    if (!photos_.empty())
        current_ = std::min(current_, photos_.size() - 1);
    else
        current_ = 0;
    // Before the view loads only the list and index change, and view_did_load builds the pages
    // later.
    if (!is_view_loaded())
        return;
    build_pages();
    layout_pages();
    load_around_current();
    update_title();
}

PhotoBrowserPhotoRef PhotoBrowser::photo_at(std::size_t index) const {
    // An index past the end gives null instead of failing.
    return index < photos_.size() ? photos_[index] : nullptr;
}

void PhotoBrowser::set_current_page_index(std::size_t index) {
    // An index past the end goes to the last photo. With no photos the index is kept as given.
    if (!photos_.empty())
        index = std::min(index, photos_.size() - 1);
    current_ = index;
    if (!is_view_loaded())
        return;
    show_page(index);
    load_around_current();
    update_title();
}

void PhotoBrowser::set_back_button_image(ImageRef image) {
    back_image_ = std::move(image);
}

void PhotoBrowser::setup_left_btn() {
    auto close = View::make<Button>(Rect(0, 0, 30, 30));
    close->set_background_image(back_image_);
    close->set_accessibility_label("close");
    std::weak_ptr<ViewController> weak = weak_from_this();
    close->add_action(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->dismiss(true);
    });
    // The bar stretches a button item to its own height; a plain holder keeps the 30 points.
    auto holder = View::make(Rect(0, 0, 30, 30));
    holder->add_subview(close);
    navigation_item().set_left_item(BarButtonItem::with_custom_view(holder));
}

void PhotoBrowser::setup_right_btn() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The save item reaches the browser weakly, so a tap after the browser is gone does nothing.
    navigation_item().set_right_item(BarButtonItem::with_title(kSaveTitle, [weak] {
        if (auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock()))
            self->save_current_photo();
    }));
}

bool PhotoBrowser::save_current_photo(SaveCompletion completion) {
    auto photo = photo_at(current_);
    // Only a loaded photo can be saved. Otherwise the call returns false and shows no message.
    if (!photo || photo->state() != PhotoBrowserPhoto::State::Loaded)
        return false;
    // A duration of 0 keeps the saving message up until the result replaces it.
    show_message(kSavingText, 0);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // done runs on the main queue and shows the outcome for kMessageDuration. It then passes the
    // result on to the caller's completion, which runs even when the browser is gone.
    SaveCompletion done =
        [weak, completion = std::move(completion)](std::optional<std::filesystem::path> saved) {
            if (auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock()))
                self->show_message(saved ? kSavedText : kSaveFailedText, kMessageDuration);
            if (completion)
                completion(std::move(saved));
        };
    // The page keeps the picture fitted to the screen; the album gets the picture itself.
    if (auto body = photo->body_file(); !body.empty())
        write_body_to_photo_album(
            std::move(body), [url = photo->url()] { return download_body(url); }, photo->image(),
            std::move(done));
    else
        write_to_photo_album(photo->image(), std::move(done));
    return true;
}

std::filesystem::path PhotoBrowser::photo_album_dir() {
    return AssetsLibrary::photos_dir();
}

void PhotoBrowser::write_to_photo_album(ImageRef image, SaveCompletion completion) {
    // The write runs on the blocking queue and reports back on the main queue; a null image
    // reports failure.
    DispatchQueue::blocking()->async(
        [image = std::move(image), completion = std::move(completion)]() mutable {
            std::optional<std::filesystem::path> saved;
            if (image)
                saved = CameraRoll::write(*image);
            main_async([completion = std::move(completion), saved = std::move(saved)] {
                if (completion)
                    completion(saved);
            });
        });
}

void PhotoBrowser::write_body_to_photo_album(std::filesystem::path body,
                                             BodyFetch fetch,
                                             ImageRef shown,
                                             SaveCompletion completion) {
    DispatchQueue::blocking()->async([body = std::move(body), fetch = std::move(fetch),
                                      shown = std::move(shown),
                                      completion = std::move(completion)]() mutable {
        // With no shown image there is nothing to check the body against, so the save reports
        // failure.
        const auto saved = shown ? write_body(body, fetch, *shown) : std::nullopt;
        main_async([completion = std::move(completion), saved] {
            if (completion)
                completion(saved);
        });
    });
}

std::shared_ptr<ImageView> PhotoBrowser::image_view_at(std::size_t index) const {
    // Returns null for an index with no page, for example before the view loads.
    return index < pages_.size() ? pages_[index].image : nullptr;
}

std::shared_ptr<Label> PhotoBrowser::status_label_at(std::size_t index) const {
    // Returns null for an index with no page.
    return index < pages_.size() ? pages_[index].status : nullptr;
}

void PhotoBrowser::scroll_view_did_scroll(ScrollView& scroll_view) {
    const double width = scroll_view.bounds().width();
    if (width <= 0 || photos_.empty())
        return;
    // The page is the offset in view widths, rounded: offset 700 on a 320-wide view gives 2.1875,
    // which rounds to 2. The clamp keeps a bounce past either end on the first or last page.
    const double page = std::round(scroll_view.content_offset().x / width);
    const auto index =
        static_cast<std::size_t>(std::clamp(page, 0.0, static_cast<double>(photos_.size() - 1)));
    // Offsets within the same page change nothing.
    if (index == current_)
        return;
    current_ = index;
    load_around_current();
    update_title();
}

void PhotoBrowser::build_pages() {
    // The old pages leave the scroll view first. Then one page is made per photo, each showing its
    // photo's present state.
    for (auto& page : pages_)
        page.view->remove_from_superview();
    pages_.clear();
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        Page page;
        page.view = View::make();
        page.image = View::make<ImageView>();
        page.image->set_content_mode(ContentMode::ScaleAspectFit);
        page.image->set_clips_to_bounds(true);
        page.view->add_subview(page.image);
        page.status = View::make<Label>();
        page.status->set_text_color(Color::light_gray());
        page.status->set_font(Font::system(14));
        page.status->set_text_alignment(TextAlignment::Center);
        page.view->add_subview(page.status);
        scroll_->add_subview(page.view);
        pages_.push_back(std::move(page));
        update_page(i);
    }
    // A zero width differs from any real width, so the next layout_pages at a real width scrolls
    // back to the current page.
    laid_out_width_ = 0;
}

void PhotoBrowser::layout_pages() {
    // Does nothing until view_did_load has made the scroll view.
    if (!scroll_)
        return;
    const Rect bounds = view()->bounds();
    scroll_->set_frame(Rect(0, 0, bounds.width(), bounds.height()));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // Page i starts i widths along: on a 320-wide view, page 2 spans x 640 to 960.
        const Rect frame(bounds.width() * static_cast<double>(i), 0, bounds.width(),
                         bounds.height());
        pages_[i].view->set_frame(frame);
        pages_[i].image->set_frame(Rect(0, 0, frame.width(), frame.height()));
        // The status label is a 20-point strip across the page's vertical middle.
        pages_[i].status->set_frame(Rect(0, frame.height() / 2 - 10, frame.width(), 20));
    }
    // The content is as wide as all the pages side by side, so paging stops on each one.
    scroll_->set_content_size(
        Size(bounds.width() * static_cast<double>(pages_.size()), bounds.height()));
    message_->set_frame(Rect((bounds.width() - kMessageWidth) / 2,
                             (bounds.height() - kMessageHeight) / 2, kMessageWidth,
                             kMessageHeight));
    // A new width moves every page: keep the shown one in place.
    if (bounds.width() != laid_out_width_) {
        laid_out_width_ = bounds.width();
        show_page(current_);
    }
}

void PhotoBrowser::show_page(std::size_t index) {
    // Scrolls to page index, which starts index view widths along.
    scroll_->set_content_offset(Point(scroll_->bounds().width() * static_cast<double>(index), 0));
}

void PhotoBrowser::load_around_current() {
    if (photos_.empty())
        return;
    // Loads the current photo and one on each side, within bounds: current 0 of 3 loads 0 and 1,
    // and current 2 loads 1 and 2.
    const std::size_t first = current_ > 0 ? current_ - 1 : 0;
    const std::size_t last = std::min(current_ + 1, photos_.size() - 1);
    for (std::size_t i = first; i <= last; ++i) {
        auto photo = photos_[i];
        if (!photo)
            continue;
        std::weak_ptr<ViewController> weak = weak_from_this();
        std::weak_ptr<PhotoBrowserPhoto> weak_photo = photo;
        // Each load reports back through weak references, so a callback that comes after the
        // browser or the photo is gone does nothing.
        photo->load([weak, weak_photo, i] {
            auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock());
            // The page may belong to another photo by now (reload_data).
            if (self && i < self->photos_.size() && self->photos_[i] == weak_photo.lock())
                self->update_page(i);
        });
        update_page(i);
    }
}

void PhotoBrowser::update_page(std::size_t index) {
    if (index >= pages_.size())
        return;
    const Page& page = pages_[index];
    auto photo = photos_[index];
    // A missing photo shows as failed.
    const auto state = photo ? photo->state() : PhotoBrowserPhoto::State::Failed;
    // Only a loaded photo puts a picture on its page; every other state clears it.
    page.image->set_image(state == PhotoBrowserPhoto::State::Loaded ? photo->image() : nullptr);
    switch (state) {
        case PhotoBrowserPhoto::State::Waiting:
        case PhotoBrowserPhoto::State::Loading:
            page.status->set_text(kLoadingText);
            break;
        case PhotoBrowserPhoto::State::Loaded:
            page.status->set_text({});
            break;
        case PhotoBrowserPhoto::State::Failed:
            // A picture that came and was refused says why: the network worked.
            page.status->set_text(photo && photo->refusal()
                                      ? PictureDownloads::text(*photo->refusal())
                                      : kLoadFailedText);
            break;
    }
}

void PhotoBrowser::update_title() {
    std::string title;
    // The title reads "2 / 5" for the second of five photos, and is blank when there are none.
    if (!photos_.empty())
        title = std::to_string(current_ + 1) + " / " + std::to_string(photos_.size());
    navigation_item().set_title(title);
}

void PhotoBrowser::show_message(const std::string& text, double duration) {
    if (!message_)
        return;
    message_->set_text(text);
    message_->set_hidden(false);
    view()->bring_subview_to_front(message_);
    // Each message bumps the serial, so the timer of an older message does not hide a newer one.
    const unsigned serial = ++message_serial_;
    // A duration of zero or less keeps the message up until another replaces it.
    if (duration <= 0)
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // After duration seconds on the main queue, hides the message if no later one has been shown.
    after(duration, DispatchQueue::main(), [weak, serial] {
        auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock());
        if (self && self->message_serial_ == serial)
            self->message_->set_hidden(true);
    });
}

}  // namespace lx
