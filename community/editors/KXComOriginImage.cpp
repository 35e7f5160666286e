#include "community/editors/KXComOriginImage.h"

#include "platform/graphics/JpegEncoder.h"

namespace {

// The quality every picture of a post is sent at.
constexpr int kSendQuality = 90;

}  // namespace

KXComOriginImage::KXComOriginImage(lx::ImageRef picture) : picture_(std::move(picture)) {
    if (!picture_)
        return;
    size_ = {picture_->pixel_width(), picture_->pixel_height()};
    scale_ = picture_->scale();
}

KXComOriginImage KXComOriginImage::compressed(const lx::ImageRef& picture) {
    KXComOriginImage kept(picture);
    if (!picture)
        return kept;
    if (auto jpeg = lx::JpegEncoder::encode(*picture, kSendQuality)) {
        kept.jpeg_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(*jpeg));
        kept.picture_ = nullptr;
    }
    return kept;
}

lx::ImageRef KXComOriginImage::imageToSend() const {
    if (jpeg_)
        return lx::Image::from_data(*jpeg_, scale_);
    if (!picture_)
        return nullptr;
    const auto now = compressed(picture_);
    auto sent = now.jpeg_ ? lx::Image::from_data(*now.jpeg_, scale_) : nullptr;
    return sent ? sent : picture_;
}
