#pragma once

#include "platform/foundation/Error.h"

class KXComImageView;

// What a community image view reports about its load, on the main thread. Every operation is
// optional.
class KXComImageViewDelegate {
public:
    virtual ~KXComImageViewDelegate() = default;
    // The fraction loaded, from 0 rising to 1.
    virtual void kxcomImageViewLoadedImageSizePercent_imageView(float, KXComImageView&) {}
    virtual void kxcomImageViewLoadedImage(KXComImageView&) {}
    virtual void kxcomImageViewFailedToLoadImage_error(KXComImageView&, const lx::Error&) {}
};
