#include "platform/graphics/JpegEncoder.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>

#include "platform/graphics/Image.h"

namespace lx {

std::optional<std::vector<std::uint8_t>> JpegEncoder::encode(const Image& image, int quality) {
    // Encoded on a worker while the picture may be on screen: read through a view of its own.
    const auto view = image.reading_view();
    if (!view)
        return std::nullopt;
    cairo_surface_t* surface = view->surface();
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    tjhandle encoder = tjInitCompress();
    if (!encoder)
        return std::nullopt;
    // Cairo keeps each pixel as one native-endian 32-bit word, 0xAARRGGBB.
    const int format = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::optional<std::vector<std::uint8_t>> result;
    if (tjCompress2(encoder, pixels, width, cairo_image_surface_get_stride(surface), height, format,
                    &out, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0) == 0)
        result.emplace(out, out + size);
    tjFree(out);
    tjDestroy(encoder);
    return result;
}

}  // namespace lx
