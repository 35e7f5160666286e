#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelRect.h"
#include "platform/graphics/ShownPixels.h"

namespace lx {

// Decodes a picture from outside (a download, a page's picture, a photo of the library) for the
// size it is shown at, upright, at a cost bounded by its pixels, its work and its bytes: a PNG
// of 8192 x 8192 packs a quarter of a gigabyte of pixels into 200 KB, a PNG of one pixel may
// carry a thousand compressed text chunks, a progressive JPEG thousands of scans, and anyone
// who can name a picture can send one. Everything is priced from the header, the chunks and
// the markers before anything is allocated for the picture:
// - a PNG is decoded a row at a time and folded into the size it is kept at as it comes
//   (PngDecoder): it holds the kept pixels and a few rows (an interlaced one decodes whole
//   first); only the chunks that make its pixels are read, and a PNG of more than
//   kMaxPngPixels is refused, since every pixel is read whatever is kept;
// - a JPEG is decoded a row at a time too, shrunk in libjpeg's inverse DCT (1/8 to 7/8) as far
//   as the kept size allows, and folded into that size as it comes (JpegRowDecoder): it holds
//   the kept pixels and a few rows; a progressive one holds its whole coefficients first
//   (2 bytes a sample) however far it shrinks, and its scans may pass over its blocks no more
//   than a photo's progression does (JpegHeader); CMYK is converted; a JPEG of more than
//   kMaxJpegPixels is refused, since every block is decoded whatever is kept;
// - a JPEG's Exif orientation is applied: the picture comes out upright, its size in points
//   the upright one.
// A picture whose decode would take more than kMaxDecodeBytes is refused, as a picture that
// does not decode is. Each decode takes its bytes from DecodeBudget::shared() first, so the
// decodes in flight are bounded by their memory, not their count: one that needs the whole
// budget waits for the others to end, and they for it.
//
// The picture keeps the size in points it has decoded whole at scale 1, its upright pixel
// size (a cropped one, the size of the part it keeps): a shrunk one carries the scale that
// makes it so, and lays out (a web page's <img>) and fits its view exactly as before, only with
// fewer pixels. Any thread.
class PictureDecoder {
public:
    // The picture for a view of `shown` pixels, as the view shows it (PictureFit): covering it,
    // the picture keeps at least `shown.size.width` pixels across and `shown.size.height` down
    // (or all it has); cropped to it, only the middle part of the view's shape, at the view's
    // pixels; fitted within it, no more than fits inside. A side of 0 asks nothing of that side
    // (and crops nothing). Nothing for data that is no picture, that does not decode, or that
    // costs more than the budget.
    static ImageRef decode(std::span<const std::uint8_t> data, ShownPixels shown);

    // The part of a picture of `whole` pixels a view of `shown` pixels shows: the middle of the
    // view's shape when it crops, the whole otherwise.
    static PixelRect shown_part(PixelSize whole, ShownPixels shown);
    // The pixels a picture (or the part shown) of `whole` pixels keeps for a view of `shown`
    // pixels: shrunk evenly as far as it still covers the view (fits within it, for a view that
    // fits it), never enlarged, at least one pixel a side.
    static PixelSize kept_size(PixelSize whole, ShownPixels shown);
    // What decoding `data` for `shown` allocates at once, from its header, chunks and markers
    // alone: the kept pixels and the rows folded into them (a progressive JPEG's coefficients,
    // an interlaced PNG's whole pixels), and the upright copy when it turns; the most an int64
    // holds for a PNG of more than kMaxPngPixels, a JPEG of more than kMaxJpegPixels, or one
    // whose scans pass over its blocks more often than a photo's (JpegHeader::work_past_bounds):
    // their work is too much whatever the view. Nothing for data that is no picture.
    static std::optional<std::int64_t> cost(std::span<const std::uint8_t> data, ShownPixels shown);
    // The size in pixels the picture shows at, upright, from its header; nothing for data that
    // is no picture.
    static std::optional<PixelSize> upright_size(std::span<const std::uint8_t> data);

    // The whole shared budget (DecodeBudget::kSharedBytes, 64 MiB): a PNG or a baseline JPEG of
    // any size up to kMaxPngPixels or kMaxJpegPixels for any view up to a screen (an interlaced
    // PNG, put together whole, of about 16 million pixels), a progressive JPEG of about 20
    // million pixels at 4:2:0 or 10 million at 4:4:4 for a thumbnail or a column's width, a
    // camera's 12-megapixel one at 4:2:2 full screen.
    static constexpr std::int64_t kMaxDecodeBytes = DecodeBudget::kSharedBytes;
    // 32 Mi pixels: an 8K screenshot (7680 x 4320), twice a phone's 12-megapixel photo.
    static constexpr std::int64_t kMaxPngPixels = 32LL * 1024 * 1024;
    // 64 Mi pixels: 8192 x 8192, a panorama of 16000 x 4000.
    static constexpr std::int64_t kMaxJpegPixels = 64LL * 1024 * 1024;
};

}  // namespace lx
