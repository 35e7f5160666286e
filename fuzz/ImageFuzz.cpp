#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/graphics/Image.h"

// PNG and JPEG decoding of downloaded pictures (game images, banners, photos).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = lx::Image::from_data(std::span<const uint8_t>(data, size));
    if (!image)
        return 0;
    LX_FUZZ_CHECK(image->pixel_width() > 0 && image->pixel_height() > 0);
    LX_FUZZ_CHECK(image->pixel_width() <= 32767 && image->pixel_height() <= 32767);
    return 0;
}
