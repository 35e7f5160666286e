#include "platform/widgets/RemoteImageView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Url.h"
#include "platform/ui/Device.h"
#include "platform/ui/MissingPicture.h"
#include "platform/widgets/ShownPixelsOfView.h"

namespace lx {

RemoteImageView::RemoteImageView(Rect frame) : ImageView(frame) {}

RemoteImageView::~RemoteImageView() {
    drop_demand();
}

void RemoteImageView::set_placeholder_image(ImageRef placeholder) {
    placeholder_ = std::move(placeholder);
    if (!shows_loaded_ && !missing_text_)
        set_image(placeholder_);
}

void RemoteImageView::set_image_url_placeholder(std::string url, ImageRef placeholder) {
    placeholder_ = std::move(placeholder);
    set_image_url(std::move(url));
}

void RemoteImageView::set_image_url(std::string url) {
    // A cell drawn again with the same address keeps the load under way.
    if (loading_ && url == url_)
        return;
    const std::uint64_t generation = ++generation_;
    url_ = std::move(url);
    loading_ = false;
    drop_demand();
    auto parsed = Url::parse(url_);
    if (!parsed || !parsed->is_web()) {
        finish(nullptr);
        return;
    }
    const ShownPixels shown = shown_pixels_of(*this);
    if (auto image = RemoteImageCache::shared().cached(url_, shown)) {
        finish(std::move(image));
        return;
    }
    // A picture refused, or that the server said it has not, is not asked again.
    if (auto refusal = RemoteImageCache::refusal(url_, shown, max_bytes_)) {
        finish(nullptr, refusal);
        return;
    }
    // Nor, on this view's passes, one the link or the server failed it on, until asked again.
    if (failures_->contains(url_)) {
        finish(nullptr);
        return;
    }
    shows_loaded_ = false;
    show_missing(nullptr);
    set_image(placeholder_);
    loading_ = true;
    demand_ = std::make_shared<PictureDemand>(demand_level());
    std::weak_ptr<RemoteImageView> weak =
        std::static_pointer_cast<RemoteImageView>(shared_from_this());
    // Joins a download of the address under way, or waits for its turn on the link, holding no
    // thread meanwhile.
    RemoteImageCache::shared().load_then(
        url_, {shown, max_bytes_, std::shared_ptr<const PictureDemand>(demand_), 0},
        [weak, generation, url = url_, shown, max = max_bytes_](ImageRef image) {
            const auto refusal = image ? std::nullopt : RemoteImageCache::refusal(url, shown, max);
            main_async([weak, generation, image = std::move(image), refusal]() mutable {
                auto view = weak.lock();
                if (!view || view->generation_ != generation)
                    return;
                // Nothing else remembers a failure that may pass in a moment.
                if (!image && !refusal)
                    view->failures_->remember(view->url_);
                view->finish(std::move(image), refusal);
            });
        });
}

void RemoteImageView::set_failures(std::shared_ptr<PictureFailures> failures) {
    failures_ = std::move(failures);
}

void RemoteImageView::cancel() {
    ++generation_;
    loading_ = false;
    drop_demand();
}

void RemoteImageView::drop_demand() {
    if (demand_)
        demand_->set_level(PictureDemand::Level::Gone);
    demand_.reset();
}

PictureDemand::Level RemoteImageView::demand_level() const {
    return window() ? PictureDemand::Level::OnScreen : PictureDemand::Level::Hidden;
}

void RemoteImageView::did_move_to_window() {
    ImageView::did_move_to_window();
    if (demand_)
        demand_->set_level(demand_level());
}

void RemoteImageView::finish(ImageRef image, std::optional<PictureDownloads::Refusal> refusal) {
    loading_ = false;
    demand_.reset();
    shows_loaded_ = image != nullptr;
    // A picture named that did not come looks so, not as if still loading; a view that names
    // none keeps its placeholder.
    const char* missing =
        image || url_.empty()
            ? nullptr
            : PictureDownloads::text(refusal.value_or(PictureDownloads::Refusal::Failed));
    show_missing(missing);
    set_image(image ? std::move(image) : missing ? nullptr : placeholder_);
    // The completion may set a new address: call a copy.
    if (auto completion = completion_)
        completion(*this, shows_loaded_);
}

void RemoteImageView::show_missing(const char* text) {
    if (text == missing_text_)
        return;
    missing_text_ = text;
    set_needs_display();
}

void RemoteImageView::draw(Painter& painter) {
    if (missing_text_)
        MissingPicture::draw(painter, bounds(), missing_text_);
    else
        ImageView::draw(painter);
}

}  // namespace lx
