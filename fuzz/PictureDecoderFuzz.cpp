#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/PictureDecoder.h"

// A downloaded picture (a post's, an avatar, a guide's thumbnail, a page's <img>, a banner, a
// skin, a library photo) decoded for a view of the size the first four bytes give: what comes
// out is never more than the view's pixels, costs no more than the budget, lays out at the
// upright size its header and Exif segment declare, and gives its bytes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    // A side of 0 to 4095 pixels from two bytes, read in order.
    const auto side = [&input] {
        const int high = input.byte();
        return high << 4 | input.byte() >> 4;
    };
    const int width = side();
    const lx::PixelSize shown{width, side()};
    const std::string_view rest = input.rest();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(rest.data()),
                                         rest.size());
    const auto whole = lx::PictureDecoder::upright_size(bytes);
    const auto cost = lx::PictureDecoder::cost(bytes, shown);
    LX_FUZZ_CHECK(!cost || (whole && *cost >= 0));
    if (const auto image = lx::PictureDecoder::decode(bytes, shown)) {
        LX_FUZZ_CHECK(whole && cost && *cost <= lx::PictureDecoder::kMaxDecodeBytes);
        const lx::PixelSize kept = lx::PictureDecoder::kept_size(*whole, shown);
        LX_FUZZ_CHECK(kept.width <= whole->width && kept.height <= whole->height);
        LX_FUZZ_CHECK(image->pixel_width() <= kept.width && image->pixel_height() <= kept.height);
        LX_FUZZ_CHECK(image->pixel_width() > 0 && image->pixel_height() > 0);
        const bool across = whole->width >= whole->height;
        const double points = across ? image->size().width : image->size().height;
        LX_FUZZ_CHECK(static_cast<int>(points) == std::max(whole->width, whole->height));
    }
    LX_FUZZ_CHECK(lx::DecodeBudget::shared().in_use() == 0);
    return 0;
}
