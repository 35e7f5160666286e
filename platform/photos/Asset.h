#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace lx {

// One picture or video of the photo library: a file of an album folder. An asset stands on its
// own: it keeps no link to the library or the picker that found it, so whoever holds it can
// read its images after both are gone. Immutable; its images are decoded on demand and may be
// asked for from any thread.
class Asset {
public:
    enum class Type { Photo, Video };

    Asset(std::filesystem::path path, Type type, double date);

    const std::filesystem::path& path() const { return path_; }
    Type type() const { return type_; }
    // When the file was last written, in seconds since the epoch: the photo's date.
    double date() const { return date_; }

    // The square thumbnail (kThumbnailSide points at scale 2, the picture cropped to fill it);
    // nothing for a video or a file that does not decode. Decodes on the calling thread unless
    // the shared thumbnail cache holds it: call it off the main thread.
    ImageRef thumbnail() const;
    // The cached thumbnail, without decoding; nothing when it is not decoded yet.
    ImageRef cached_thumbnail() const;
    // Decodes the thumbnail on a background queue, then hands it (or nothing) to `done` on the
    // main thread. A cached thumbnail is handed over at once.
    void load_thumbnail(std::function<void(ImageRef)> done) const;

    // The picture as big as a screen shows it: at most kFullScreenSide pixels on its long side,
    // upright. Decodes on the calling thread: call it off the main thread. Nothing for a video
    // or a file that does not decode.
    ImageRef full_screen_image() const;
    // Whether the asset has a picture to give: every photo has (its file may still fail to
    // decode, which full_screen_image answers with nothing).
    bool has_default_representation() const;

    static constexpr double kThumbnailSide = 75;
    static constexpr int kFullScreenSide = 1600;

private:
    std::filesystem::path path_;
    Type type_;
    double date_;
};

using AssetRef = std::shared_ptr<const Asset>;

}  // namespace lx
