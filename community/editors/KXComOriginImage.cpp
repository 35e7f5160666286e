/*
 * Holds a post picture either as decoded pixels or as a shared JPEG encoding. It produces the
 * picture to send by decoding that encoding through the shared decode budget. compressed and
 * restored choose the JPEG form and drop the pixels. The constructor records size and scale so
 * they survive that drop.
 */
#include "community/editors/KXComOriginImage.h"

#include <limits>
#include <optional>
#include <span>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/DecodeMappings.h"
#include "platform/graphics/JpegEncoder.h"

namespace {

// The quality every picture of a post is sent at.
constexpr int kSendQuality = 90;

// The JPEG decoded whole, its pixels taken from the budget every picture's decode shares.
lx::ImageRef decoded(const std::vector<std::uint8_t>& jpeg, double scale) {
    const std::span<const std::uint8_t> data(jpeg);
    // The decode cost is asked for first so the budget can be taken before any pixels exist; an
    // encoding whose cost is unknown gets no grant and yields null.
    const auto cost = lx::Image::decode_bytes(data, std::numeric_limits<int>::max());
    const auto grant = cost ? lx::DecodeBudget::shared().take(*cost) : std::nullopt;
    if (!grant)
        return nullptr;
    // The room granted may be what coefficients kept idle stood on.
    lx::DecodeMappings::shared().hand_back_idle();
    return lx::Image::from_data(data, scale);
}

}  // namespace

KXComOriginImage::KXComOriginImage(lx::ImageRef picture) : picture_(std::move(picture)) {
    if (!picture_)
        return;
    // Size and scale are read now because picture_ is cleared once an encoding is kept.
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

KXComOriginImage KXComOriginImage::restored(
    const lx::ImageRef& picture,
    std::shared_ptr<const std::vector<std::uint8_t>> encoding) {
    KXComOriginImage kept(picture);
    // Only data starting with the JPEG start bytes FF D8 FF counts as a JPEG; any other encoding
    // leaves the decoded picture kept as it is.
    const bool jpeg = encoding && encoding->size() > 2 && (*encoding)[0] == 0xFF &&
                      (*encoding)[1] == 0xD8 && (*encoding)[2] == 0xFF;
    if (picture && jpeg) {
        kept.jpeg_ = std::move(encoding);
        kept.picture_ = nullptr;
    }
    return kept;
}

lx::ImageRef KXComOriginImage::imageToSend() const {
    if (jpeg_)
        return decoded(*jpeg_, scale_);
    if (!picture_)
        return nullptr;
    // Encoded now at the send quality, so a picture kept as pixels goes out as the same JPEG round
    // trip as a compressed one.
    const auto now = compressed(picture_);
    auto sent = now.jpeg_ ? decoded(*now.jpeg_, scale_) : nullptr;
    return sent ? sent : picture_;
}
