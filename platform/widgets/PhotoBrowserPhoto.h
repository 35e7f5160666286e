#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/RemoteImageCache.h"

namespace lx {

// One picture of a PhotoBrowser: an image given at once, or one loaded from an http(s) address
// when the browser first needs it. Loading runs on the blocking lane (a reply runs on while it
// keeps coming, docs/bounds.md "Time on the network"; a size cap) and decodes the picture no
// larger than fits within the screen, within the decode budget (RemoteImageCache, which keeps
// the body as it came); the state changes and the waiting callbacks run on the main thread.
// Main thread only, except for the background download itself.
class PhotoBrowserPhoto : public std::enable_shared_from_this<PhotoBrowserPhoto> {
public:
    enum class State { Waiting, Loading, Loaded, Failed };

    static std::shared_ptr<PhotoBrowserPhoto> with_url(std::string url);
    static std::shared_ptr<PhotoBrowserPhoto> with_image(ImageRef image);
    // Loaded from the address when it answers, else (or without an address) the given image.
    static std::shared_ptr<PhotoBrowserPhoto> with_url_or_image(std::string url, ImageRef fallback);

    const std::string& url() const { return url_; }
    State state() const { return state_; }
    // Nothing until loaded.
    const ImageRef& image() const { return image_; }
    // Why the address's picture is not shown, when its body came and was refused (a fallback
    // image may show in its place).
    std::optional<PictureDownloads::Refusal> refusal() const { return refusal_; }
    // Where the body of the picture shown is stored (RemoteImageCache::file_for), when it came
    // from the address; empty for an image given, or shown in place of the address's.
    std::filesystem::path body_file() const;

    // Starts loading when nothing has been tried yet; `done` runs on the main thread once the
    // photo is loaded or has failed (at once when it already has). A failed photo is not tried
    // again.
    void load(std::function<void()> done = {});

    // Larger pictures are refused.
    static constexpr size_t kMaxBytes = RemoteImageCache::kDefaultMaxBytes;

    PhotoBrowserPhoto(std::string url, ImageRef image, ImageRef fallback = nullptr);

private:
    void finish(ImageRef image, std::optional<PictureDownloads::Refusal> refusal);

    std::string url_;
    ImageRef image_;
    ImageRef fallback_;
    std::optional<PictureDownloads::Refusal> refusal_;
    bool from_address_ = false;
    State state_ = State::Waiting;
    std::vector<std::function<void()>> waiting_;
};

using PhotoBrowserPhotoRef = std::shared_ptr<PhotoBrowserPhoto>;

}  // namespace lx
