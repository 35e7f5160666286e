/*
 * Builds photos and loads the picture of an address at most once, off the main thread. load queues
 * each callback and starts a single fetch through RemoteImageCache on the blocking lane. finish,
 * run on the main thread, stores the image or else the fallback, the refusal, and whether the
 * image came from the address, then runs every queued callback.
 */
#include "platform/widgets/PhotoBrowserPhoto.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Device.h"
#include "platform/widgets/RemoteImageCache.h"

namespace lx {

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::with_url(std::string url) {
    return std::make_shared<PhotoBrowserPhoto>(std::move(url), nullptr);
}

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::with_image(ImageRef image) {
    return std::make_shared<PhotoBrowserPhoto>(std::string(), std::move(image));
}

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::with_url_or_image(std::string url,
                                                                        ImageRef fallback) {
    return std::make_shared<PhotoBrowserPhoto>(std::move(url), nullptr, std::move(fallback));
}

PhotoBrowserPhoto::PhotoBrowserPhoto(std::string url, ImageRef image, ImageRef fallback)
    : url_(std::move(url)), image_(std::move(image)), fallback_(std::move(fallback)) {
    // A photo given an image needs no load, so load calls its callback at once.
    if (image_)
        state_ = State::Loaded;
}

void PhotoBrowserPhoto::load(std::function<void()> done) {
    if (state_ == State::Loaded || state_ == State::Failed) {
        if (done)
            done();
        return;
    }
    if (done)
        waiting_.push_back(std::move(done));
    // A second call while loading only queues its callback; the one fetch already under way serves
    // it.
    if (state_ == State::Loading)
        return;
    state_ = State::Loading;
    // Without an address, the fallback, or nothing, is settled at once in this call; the state
    // becomes Failed when there is no fallback.
    if (url_.empty()) {
        finish(nullptr, std::nullopt);
        return;
    }
    // The photo may be dropped while its picture downloads; the result is then thrown away.
    std::weak_ptr<PhotoBrowserPhoto> weak = weak_from_this();
    DispatchQueue::blocking()->async([weak, url = url_] {
        // A page fits its picture within the screen.
        const ShownPixels shown{Device::current().screen_pixels(), PictureFit::Fit};
        ImageRef image = RemoteImageCache::shared().load(url, shown, kMaxBytes);
        // The cache is asked why only when no image came, so the page can say why.
        auto refusal = image ? std::nullopt : RemoteImageCache::refusal(url, shown, kMaxBytes);
        main_async([weak, image = std::move(image), refusal] {
            if (auto photo = weak.lock())
                photo->finish(image, refusal);
        });
    });
}

std::filesystem::path PhotoBrowserPhoto::body_file() const {
    // from_address_ is set only when the address's image came, so a fallback shown in its place
    // has no body file.
    return from_address_ ? RemoteImageCache::file_for(url_) : std::filesystem::path();
}

void PhotoBrowserPhoto::finish(ImageRef image, std::optional<PictureDownloads::Refusal> refusal) {
    refusal_ = image ? std::nullopt : refusal;
    from_address_ = image != nullptr;
    image_ = image ? std::move(image) : std::move(fallback_);
    fallback_ = nullptr;
    state_ = image_ ? State::Loaded : State::Failed;
    // The list is taken out before the callbacks run, so a callback that calls load again does not
    // change the list being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting)
        done();
}

}  // namespace lx
