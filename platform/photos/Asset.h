#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/graphics/OrientedImage.h"

namespace lx {

// One picture or video of the photo library: a file of an album folder, and for a photo the way
// it turns to stand upright, which a phone writes into the JPEG's Exif segment and the asset
// reads from the file's head when it is made. An asset stands on its own: it keeps no link to
// the library or the picker that found it, so whoever holds it can read its images after both
// are gone. Immutable; its images are decoded on demand, upright, and may be asked for from any
// thread.
//
// Its pictures are decoded as every outside picture is (PictureDecoder): within the shared
// decode budget, shrunk while they decode to what their use needs, upright. A file is read only
// up to kMaxFileBytes. The thumbnail and the full-screen picture share one verdict: a photo
// whose full-screen picture (the dearest decode) fits the budget gives both; one that does not
// is refused as too large from its header, before anything is allocated for it, its tile
// saying so, so that no photo is picked that cannot be posted.
class Asset {
public:
    enum class Type { Photo, Video };

    // The thumbnail, or why there is none.
    struct Thumbnail {
        ImageRef image;
        // Refused for the budget: the picture is too large to decode for a thumbnail.
        bool too_large = false;
    };

    // Reads a photo's orientation from the head of its file (ExifOrientation).
    Asset(std::filesystem::path path, Type type, double date);

    const std::filesystem::path& path() const { return path_; }
    Type type() const { return type_; }
    // When the file was last written, in seconds since the epoch: the photo's date.
    double date() const { return date_; }
    // How the stored pixels turn to stand upright; Up for a video and a photo without the tag.
    ImageOrientation orientation() const { return orientation_; }

    // The square thumbnail (kThumbnailSide points at scale 2, the upright picture cropped to fill
    // it); no image for a video, a file that does not decode or a picture too large. Decodes on the
    // calling thread unless the shared thumbnail cache holds it: call it off the main thread,
    // or through ThumbnailLoader.
    Thumbnail decode_thumbnail() const;
    ImageRef thumbnail() const { return decode_thumbnail().image; }
    // The cached thumbnail, without decoding; nothing when it is not decoded yet.
    std::optional<Thumbnail> cached_thumbnail() const;

    // The picture as big as a screen shows it, and as a post sends it: kFullScreenSide pixels on
    // its long side (its own size when that is smaller), at least one on its short side,
    // upright, whether the JPEG is baseline or progressive. Decodes on the calling thread: call
    // it off the main thread. Nothing for a video, a file that does not decode or a picture too
    // large (exactly the pictures whose thumbnail is refused as too large, when the file
    // decodes).
    ImageRef full_screen_image() const;
    // Whether the asset has a picture to give: every photo has (its file may still fail to
    // decode, which full_screen_image answers with nothing).
    bool has_default_representation() const;

    static constexpr double kThumbnailSide = 75;
    static constexpr int kFullScreenSide = 1600;
    static constexpr std::uintmax_t kMaxFileBytes = 32 * 1024 * 1024;

private:
    std::filesystem::path path_;
    Type type_;
    double date_;
    ImageOrientation orientation_ = ImageOrientation::Up;
};

using AssetRef = std::shared_ptr<const Asset>;

}  // namespace lx
