/*
 * Makes and loads the community's remote pictures on top of CommunityRemoteImageView. A
 * process-wide factory, guarded by a mutex, lets the cells make a registered subclass instead of
 * KXComImageView. Loading never starts by itself: setImageURL_placeHolderImage chooses between the
 * placeholder alone, nothing to do and a load, and each load first makes the view its own loader
 * delegate so the three loader callbacks reach imageLoaderDelegate and then the blocks.
 */
#include "community/foundation/KXComImageView.h"

#include <mutex>

#include "community/foundation/KXComResources.h"
#include "platform/foundation/Url.h"

namespace {

struct SharedImageViewClass {
    std::mutex mutex;
    KXComImageView::ImageViewClass image_view_class;
};

SharedImageViewClass& shared() {
    // Never destroyed: cells may still ask while the process exits.
    static auto* instance = new SharedImageViewClass();
    return *instance;
}

}  // namespace

KXComImageView::KXComImageView(lx::Rect frame) : CommunityRemoteImageView(frame) {
    // With autostart off, only startImageLoad, and with it adopt_delegates, begins a load.
    setAutoStart(false);
}

KXComImageView::ImageViewClass KXComImageView::imageViewClassName() {
    std::lock_guard lock(shared().mutex);
    // The factory is returned as a copy taken under the lock, so a later registration does not
    // change one already handed out. Registering an empty function brings back the default maker.
    if (shared().image_view_class)
        return shared().image_view_class;
    return [](lx::Rect frame) { return lx::View::make<KXComImageView>(frame); };
}

void KXComImageView::registerImageViewClass(ImageViewClass image_view_class) {
    std::lock_guard lock(shared().mutex);
    shared().image_view_class = std::move(image_view_class);
}

lx::ImageRef KXComImageView::placeHolderImageGender(int gender) {
    return KXComResources::image(gender != 0 ? "male" : "female");
}

void KXComImageView::adopt_delegates() {
    // A delegate that is already set and still alive is kept; otherwise the view takes the role
    // itself.
    if (!delegate.lock())
        delegate = std::static_pointer_cast<KXComImageView>(shared_from_this());
}

void KXComImageView::setImageURL_placeHolderImage(const std::optional<std::string>& address,
                                                  lx::ImageRef placeholder) {
    if (!address) {
        setPlaceholderImage(std::move(placeholder));
        return;
    }
    if (!lx::Url::parse(*address)) {
        // Not an address at all: nothing to fetch, and the owner hears of it as of any failure.
        setImageURL({});
        setPlaceholderImage(std::move(placeholder));
        startImageLoad();
        return;
    }
    setImageURL(*address);
    if (image() && image() != placeholderImage())
        return;  // in memory: shown already
    if (!isCacheImage())
        setPlaceholderImage(std::move(placeholder));
    // A picture on disk is read by the same load, without the placeholder flashing first.
    startImageLoad();
}

void KXComImageView::startImageLoad() {
    adopt_delegates();
    CommunityRemoteImageView::startImageLoad();
}

void KXComImageView::cancelImageLoad() {
    CommunityRemoteImageView::cancelImageLoad();
}

lx::ImageRef KXComImageView::loadedImage() const {
    // The shown image is compared against the placeholder, so while the placeholder shows this
    // returns nothing.
    return image() != placeholderImage() ? image() : nullptr;
}

void KXComImageView::imageViewLoadedImageSizePercent_imageView(float fraction,
                                                               CommunityRemoteImageView&) {
    // Each callback goes to the delegate first, if it is still alive, and then to the block, if
    // one is set.
    if (auto observer = imageLoaderDelegate.lock())
        observer->kxcomImageViewLoadedImageSizePercent_imageView(fraction, *this);
    if (loadedImageSizePercentBlock)
        loadedImageSizePercentBlock(*this, fraction);
}

void KXComImageView::imageViewLoadedImage(CommunityRemoteImageView&) {
    if (auto observer = imageLoaderDelegate.lock())
        observer->kxcomImageViewLoadedImage(*this);
    if (loadedImageBlock)
        loadedImageBlock(*this);
}

void KXComImageView::imageViewFailedToLoadImage_error(CommunityRemoteImageView&,
                                                      const lx::Error& error) {
    if (auto observer = imageLoaderDelegate.lock())
        observer->kxcomImageViewFailedToLoadImage_error(*this, error);
    if (loadImageFailedBlock)
        loadImageFailedBlock(*this, error);
}
