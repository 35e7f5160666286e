/*
 * A picture view that shows a remote image by its address. setImageURL uses a copy cached at the
 * view's shown pixel size at once, or shows the placeholder and, with auto start on, starts a
 * download through the shared image cache. generation_ is bumped for each new address and captured
 * by every callback, so progress and results for an earlier address are ignored. ticket_ names the
 * running download, which is cancelled on a new address, a new start or destruction. Failed
 * addresses go into a failures set that shareFailures hands to a whole view tree, and a missing
 * picture is drawn as text.
 */
#include "services/community/CommunityRemoteImageView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Device.h"
#include "platform/ui/MissingPicture.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/ShownPixelsOfView.h"
#include "services/community/CommunityService.h"

CommunityRemoteImageView::CommunityRemoteImageView(lx::Rect frame) : lx::ImageView(frame) {}

CommunityRemoteImageView::~CommunityRemoteImageView() {
    cancelImageLoad();
}

void CommunityRemoteImageView::setPlaceholderImage(lx::ImageRef placeholder) {
    placeholder_ = std::move(placeholder);
    // The placeholder only replaces the image while neither a loaded picture nor failure text is
    // showing.
    if (!shows_picture_ && missing_text_.empty())
        set_image(placeholder_);
}

void CommunityRemoteImageView::setNeedCutOff(bool cut_off) {
    need_cut_off_ = cut_off;
    // Cut-off fills the bounds keeping the aspect ratio and clips the overflow; otherwise the
    // picture is stretched to the bounds.
    set_content_mode(cut_off ? lx::ContentMode::ScaleAspectFill : lx::ContentMode::ScaleToFill);
    set_clips_to_bounds(cut_off);
    set_needs_display();
}

void CommunityRemoteImageView::setImageURL(const std::string& url) {
    cancelImageLoad();
    // Bumped first, so a callback still pending for the previous address is ignored by loaded and
    // progressed.
    ++generation_;
    url_ = url;
    // Clears failure text left from the previous address.
    showMissing({});
    if (auto image = CommunityImageCache::shared().cached(url, shownPixels())) {
        shows_picture_ = true;
        set_image(image);
        return;
    }
    shows_picture_ = false;
    set_image(placeholder_);
    // An empty address keeps the placeholder and starts no download.
    if (auto_start_ && !url_.empty())
        startImageLoad();
}

bool CommunityRemoteImageView::isCacheImage() const {
    return CommunityImageCache::shared().is_cached(url_, cache_seconds_);
}

void CommunityRemoteImageView::startImageLoad() {
    cancelImageLoad();
    const uint64_t generation = generation_;
    // shared_from_this needs the view to be owned by a shared_ptr. Callbacks hold only a weak
    // reference, so a pending download does not keep a released view alive.
    std::weak_ptr<CommunityRemoteImageView> weak =
        std::static_pointer_cast<CommunityRemoteImageView>(shared_from_this());
    if (!CommunityImageCache::is_loadable(url_)) {
        // Even an answer known at once is posted to the main queue, so loaded never runs inside
        // this call.
        lx::main_async([weak, generation] {
            if (auto view = weak.lock())
                view->loaded(generation, nullptr,
                             CommunityService::makeError(CommunityService::urlErrorDomain, -1000,
                                                         "bad image address"));
        });
        return;
    }
    const lx::ShownPixels shown = shownPixels();
    // Checked again because startImageLoad can be called on its own, not only from setImageURL.
    if (auto image = CommunityImageCache::shared().cached(url_, shown)) {
        lx::main_async([weak, generation, image] {
            if (auto view = weak.lock())
                view->loaded(generation, image, std::nullopt);
        });
        return;
    }
    // On this view's passes, an address the link or the server failed it on is not asked
    // again until its memory (its list's) is cleared.
    if (failures_->contains(url_)) {
        // The failure text shows at once; loaded then only reports to the observer.
        showFailed(lx::PictureDownloads::kFailedText);
        lx::main_async([weak, generation] {
            if (auto view = weak.lock())
                view->loaded(generation, nullptr,
                             lx::PictureDownloads::error(lx::PictureDownloads::Refusal::Failed));
        });
        return;
    }
    ticket_ = CommunityImageCache::shared().load(
        url_, shown, cache_seconds_,
        [weak, generation](double fraction) {
            if (auto view = weak.lock())
                view->progressed(generation, fraction);
        },
        [weak, generation](lx::ImageRef image, std::optional<lx::Error> error) {
            if (auto view = weak.lock())
                view->loaded(generation, std::move(image), std::move(error));
        });
}

void CommunityRemoteImageView::did_move_to_window() {
    lx::ImageView::did_move_to_window();
    // Out of every window (under a pushed screen, on a tab switched away) its download waits,
    // held with what came, while something on screen wants the link, and goes on when the
    // view comes back.
    if (ticket_ != 0)
        CommunityImageCache::shared().set_hidden(ticket_, !window());
}

lx::ShownPixels CommunityRemoteImageView::shownPixels() const {
    return lx::shown_pixels_of(*this);
}

void CommunityRemoteImageView::setFailures(std::shared_ptr<lx::PictureFailures> failures) {
    failures_ = std::move(failures);
}

void CommunityRemoteImageView::shareFailures(lx::View& root,
                                             const std::shared_ptr<lx::PictureFailures>& failures) {
    // Walks the whole subtree depth-first, giving every remote image view in it the same failures
    // set.
    if (auto* picture = dynamic_cast<CommunityRemoteImageView*>(&root))
        picture->setFailures(failures);
    for (const auto& child : root.subviews())
        shareFailures(*child, failures);
}

void CommunityRemoteImageView::cancelImageLoad() {
    // A ticket of 0 means no download is running.
    if (ticket_ != 0)
        CommunityImageCache::shared().cancel(ticket_);
    ticket_ = 0;
}

void CommunityRemoteImageView::progressed(uint64_t generation, double fraction) {
    if (generation != generation_)
        return;
    // Progress is reported only to an observer still alive.
    if (auto observer = delegate.lock())
        observer->imageViewLoadedImageSizePercent_imageView(static_cast<float>(fraction), *this);
}

void CommunityRemoteImageView::loaded(uint64_t generation,
                                      lx::ImageRef image,
                                      std::optional<lx::Error> error) {
    if (generation != generation_)
        return;  // an earlier address's result
    // The download is over, so there is nothing left to cancel.
    ticket_ = 0;
    auto observer = delegate.lock();
    if (!image) {
        // A sharper copy of the picture shown (a zoomed page's) that did not come, for want of
        // room or of the link, leaves the one shown as it is.
        if (!(shows_picture_ && this->image()))
            showNotCome(error);
        if (observer)
            observer->imageViewFailedToLoadImage_error(
                *this,
                error.value_or(lx::Error{CommunityService::urlErrorDomain, -1011, "no image"}));
        return;
    }
    // Set before the image so placeholder changes no longer replace it.
    shows_picture_ = true;
    set_image(std::move(image));
    if (observer)
        observer->imageViewLoadedImage(*this);
}

void CommunityRemoteImageView::showNotCome(const std::optional<lx::Error>& error) {
    // A refusal comes from the downloads' own error domain and shows its own message; any other
    // error, or none, counts as a failure and is remembered.
    const bool refused = error && error->domain == lx::PictureDownloads::error_domain;
    // Nothing else remembers a failure that may pass in a moment.
    if (!refused)
        failures_->remember(url_);
    // A picture named that did not come looks so, not as if still loading.
    if (!url_.empty())
        showFailed(refused ? error->message : lx::PictureDownloads::kFailedText);
}

void CommunityRemoteImageView::showMissing(std::string text) {
    // The same text again skips the redraw.
    if (text == missing_text_)
        return;
    missing_text_ = std::move(text);
    set_needs_display();
}

void CommunityRemoteImageView::showFailed(std::string text) {
    showMissing(std::move(text));
    // The image is dropped along with setting the text.
    set_image(nullptr);
}

void CommunityRemoteImageView::draw(lx::Painter& painter) {
    // Failure text takes precedence over any image.
    if (!missing_text_.empty())
        lx::MissingPicture::draw(painter, bounds(), missing_text_);
    else
        lx::ImageView::draw(painter);
}
