#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/widgets/PictureDemand.h"
#include "platform/widgets/PictureFailures.h"
#include "platform/widgets/RemoteImageCache.h"

namespace lx {

// An image view that shows the picture at an http(s) address. A picture in memory shows at
// once; otherwise the placeholder shows while a blocking-lane task reads it from the disk cache
// or downloads it (RemoteImageCache), decoded for the view's size when the address is set (the
// screen's for a view with no size yet), and the picture replaces the placeholder on the main
// thread. A picture that did not come looks so: the view draws a MissingPicture box saying why
// in place of the placeholder (too large for it, or no picture: PictureDownloads; 图片加载失败
// for no such picture, a download that failed, a bad or non-http(s) address). Only an empty
// address keeps the placeholder. A download the link or the server failed is remembered by the
// view alone (PictureFailures): its passes over the address show it failed without asking,
// until the memory, which a list may share among its cells, is cleared. A newer address, or
// cancel(), makes the older load's result be dropped. What is on screen goes first: a load the
// view no longer wants (it went, took another address or was cancelled) is cancelled, and one
// whose view is out of every window (under a pushed screen, in a reuse pool) gives way to the
// pictures on screen (PictureDemand). Main thread only.
class RemoteImageView : public ImageView {
public:
    // Called on the main thread once per address set: whether the picture came.
    using Completion = std::function<void(RemoteImageView&, bool loaded)>;

    explicit RemoteImageView(Rect frame = {});
    ~RemoteImageView() override;

    const char* class_name() const override { return "RemoteImageView"; }

    const ImageRef& placeholder_image() const { return placeholder_; }
    // Shown at once unless a loaded picture, or a refused one's box, is showing.
    void set_placeholder_image(ImageRef placeholder);

    const std::string& image_url() const { return url_; }
    // Starts showing the address. An outcome known at once (a picture in memory, an empty or
    // non-http(s) address, an address refused, one its server said it has not, or one whose
    // download failed while the view's PictureFailures remember it) is shown and reported before
    // this returns. The address of the load under way changes nothing.
    void set_image_url(std::string url);
    void set_image_url_placeholder(std::string url, ImageRef placeholder);
    // Shares what the view remembers of addresses that failed it with other views: a list's
    // cells, reused for one another's rows as the list is drawn again.
    void set_failures(std::shared_ptr<PictureFailures> failures);
    // Drops the load under way; what shows stays.
    void cancel();
    bool is_loading() const { return loading_; }
    // Whether the picture shown came from the address (not the placeholder).
    bool shows_loaded_image() const { return shows_loaded_; }
    // Why the address's picture did not come, while its box shows in its place.
    const char* missing_text() const { return missing_text_; }

    std::string visible_text() const override { return missing_text_ ? missing_text_ : ""; }
    void draw(Painter& painter) override;
    void did_move_to_window() override;

    void set_completion(Completion completion) { completion_ = std::move(completion); }
    // The largest download accepted, in bytes.
    std::size_t max_bytes() const { return max_bytes_; }
    void set_max_bytes(std::size_t bytes) { max_bytes_ = bytes; }

private:
    void finish(ImageRef image, std::optional<PictureDownloads::Refusal> refusal = std::nullopt);
    // Shows the box of a picture that will not come, saying `text`, or takes it away (null).
    void show_missing(const char* text);
    // Tells the load under way, if any, that the view wants it no more.
    void drop_demand();
    // How much the view wants its picture now: on screen while it is in a window.
    PictureDemand::Level demand_level() const;

    ImageRef placeholder_;
    std::string url_;
    Completion completion_;
    std::size_t max_bytes_ = RemoteImageCache::kDefaultMaxBytes;
    // Counts addresses set and cancels, so only the newest load's result is shown.
    std::uint64_t generation_ = 0;
    // Who wants the load under way: this view, as it stands.
    std::shared_ptr<PictureDemand> demand_;
    bool loading_ = false;
    bool shows_loaded_ = false;
    const char* missing_text_ = nullptr;
    std::shared_ptr<PictureFailures> failures_ = std::make_shared<PictureFailures>();
};

}  // namespace lx
