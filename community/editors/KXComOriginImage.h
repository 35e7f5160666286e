#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Image.h"

// One picture of a post being written. A send posts every picture as its JPEG encoding at
// quality 90, decoded. A photo picked from the album is kept as that encoding from the start
// (made off the main thread as it is picked), so nine full-screen photos cost a few megabytes
// between them rather than ten each; other pictures are kept as they are and encoded when
// sent. Copies share what they hold; immutable, so any thread may read one.
class KXComOriginImage {
public:
    // Kept as it is.
    explicit KXComOriginImage(lx::ImageRef picture);
    // Kept as the JPEG it will be sent as; kept as it is when it cannot be encoded.
    static KXComOriginImage compressed(const lx::ImageRef& picture);
    // A picture decoded from `encoding` (the unsent post's): kept as that encoding when it is
    // a JPEG, as it is otherwise.
    static KXComOriginImage restored(const lx::ImageRef& picture,
                                     std::shared_ptr<const std::vector<std::uint8_t>> encoding);

    // The picture a send posts: the encoding decoded (anew on every call, so the pixels live
    // only while the caller holds them), or, for a picture kept as it is, that picture encoded
    // and decoded now (the picture itself when that fails). Each decode takes its pixels from
    // the shared picture budget first (lx::DecodeBudget), waiting for room. Nothing for nothing,
    // and for an encoding that cannot be decoded (memory ran out, or more than the whole
    // budget), which the upload then refuses.
    lx::ImageRef imageToSend() const;

    // The picture kept as it is; nothing for one kept encoded.
    const lx::ImageRef& picture() const { return picture_; }
    // The JPEG kept; nothing for a picture kept as it is.
    const std::shared_ptr<const std::vector<std::uint8_t>>& encoding() const { return jpeg_; }
    int pixel_width() const { return size_.width; }
    int pixel_height() const { return size_.height; }

    // The same picture: the same encoding, or the same image.
    bool operator==(const KXComOriginImage&) const = default;

private:
    KXComOriginImage() = default;

    std::shared_ptr<const std::vector<std::uint8_t>> jpeg_;
    lx::ImageRef picture_;
    lx::PixelSize size_;
    double scale_ = 1;
};
