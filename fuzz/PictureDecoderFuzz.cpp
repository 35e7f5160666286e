#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/photos/CameraRoll.h"

// A downloaded picture (a post's, an avatar, a guide's thumbnail, a page's <img>, a banner, a
// skin, a library photo) decoded for a view of the size the first four bytes give, which shows
// it as they also say (covering, cropped or fitted): what comes out is never more than the
// view's pixels, costs no more than the budget, lays out at the upright size its header and
// Exif segment declare (of the part shown, when the view crops it), is known for the body's
// picture by its header when it shows the whole, and gives its bytes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    // A side of 0 to 4095 pixels from two bytes, read in order; the low bits of the first
    // side's second byte say how the view shows the picture.
    int low_bits = 0;
    const auto side = [&input, &low_bits] {
        const int high = input.byte();
        const int low = input.byte();
        low_bits = low & 0x0F;
        return high << 4 | low >> 4;
    };
    const int width = side();
    constexpr lx::PictureFit fits[] = {lx::PictureFit::Cover, lx::PictureFit::Crop,
                                       lx::PictureFit::Fit};
    const lx::PictureFit fit = fits[low_bits % std::size(fits)];
    const lx::ShownPixels shown{width, side(), fit};
    const std::string_view rest = input.rest();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(rest.data()),
                                         rest.size());
    const auto whole = lx::PictureDecoder::upright_size(bytes);
    const auto cost = lx::PictureDecoder::cost(bytes, shown);
    LX_FUZZ_CHECK(!cost || (whole && *cost >= 0));
    if (const auto image = lx::PictureDecoder::decode(bytes, shown)) {
        LX_FUZZ_CHECK(whole && cost && *cost <= lx::PictureDecoder::kMaxDecodeBytes);
        const lx::PixelSize part = lx::PictureDecoder::shown_part(*whole, shown).size();
        LX_FUZZ_CHECK(part.width <= whole->width && part.height <= whole->height);
        const lx::PixelSize kept = lx::PictureDecoder::kept_size(part, shown);
        LX_FUZZ_CHECK(kept.width <= part.width && kept.height <= part.height);
        LX_FUZZ_CHECK(image->pixel_width() <= kept.width && image->pixel_height() <= kept.height);
        LX_FUZZ_CHECK(image->pixel_width() > 0 && image->pixel_height() > 0);
        const bool across = part.width >= part.height;
        const double points = across ? image->size().width : image->size().height;
        LX_FUZZ_CHECK(static_cast<int>(points) == std::max(part.width, part.height));
        // A picture of the whole body is known for that body's by its header alone (a save
        // copies the body of the picture a page shows).
        if (part == *whole)
            LX_FUZZ_CHECK(lx::CameraRoll::is_body_of(bytes, *image));
    }
    LX_FUZZ_CHECK(lx::DecodeBudget::shared().in_use() == 0);
    return 0;
}
