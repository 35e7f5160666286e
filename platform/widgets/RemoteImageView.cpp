#include "platform/widgets/RemoteImageView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Url.h"
#include "platform/widgets/ShownPixelsOfView.h"

namespace lx {

RemoteImageView::RemoteImageView(Rect frame) : ImageView(frame) {}

RemoteImageView::~RemoteImageView() = default;

void RemoteImageView::set_placeholder_image(ImageRef placeholder) {
    placeholder_ = std::move(placeholder);
    if (!shows_loaded_)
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
    shows_loaded_ = false;
    set_image(placeholder_);
    loading_ = true;
    std::weak_ptr<RemoteImageView> weak =
        std::static_pointer_cast<RemoteImageView>(shared_from_this());
    DispatchQueue::blocking()->async([weak, generation, url = url_, shown, max = max_bytes_] {
        ImageRef image = RemoteImageCache::shared().load(url, shown, max);
        main_async([weak, generation, image = std::move(image)]() mutable {
            auto view = weak.lock();
            if (view && view->generation_ == generation)
                view->finish(std::move(image));
        });
    });
}

void RemoteImageView::cancel() {
    ++generation_;
    loading_ = false;
}

void RemoteImageView::finish(ImageRef image) {
    loading_ = false;
    shows_loaded_ = image != nullptr;
    set_image(image ? std::move(image) : placeholder_);
    // The completion may set a new address: call a copy.
    if (auto completion = completion_)
        completion(*this, shows_loaded_);
}

}  // namespace lx
