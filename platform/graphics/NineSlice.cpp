/*
 * Cuts a stretchable picture into nine parts and, where it can, builds its device-pixel bitmap by
 * plain copies instead of filtered scaling. parts turns the cap insets into whole picture pixels,
 * keeps the caps at their size in points (shrinking both evenly when the rect is too small), and
 * returns source and destination rects row by row. copy_pixels first checks every non-empty part:
 * its destination must land on whole device pixels, and along each axis it must either keep its
 * pixel count (Copy) or consist of one repeated pixel (Repeat). Any part that would need Filter
 * makes it return null before a target exists. Only then does it create the ARGB32 target and run
 * copy_part over the collected parts.
 */
#include "platform/graphics/NineSlice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/graphics/Image.h"

namespace lx {

namespace {

// How one axis of a part maps to device pixels: copied pixel for pixel, or one pixel repeated.
enum class Fit { Copy, Repeat, Filter };

// One axis of one part: the source in picture pixels, the destination in device pixels; Copy needs
// end - start to equal length.
struct PixelSpan {
    int source;  // first pixel in the picture
    int length;  // pixels in the picture
    int start;   // first device pixel
    int end;     // one past the last device pixel
};

// Exact comparison: a device coordinate such as 20.0000001 counts as fractional, so copy_pixels
// gives up rather than rounding it.
bool whole(double value) {
    return value == std::floor(value);
}

// Reads an image surface's rows as 32-bit pixels; the stride is in bytes and can exceed width
// times four, so rows are found by stride, not by width.
class Pixels {
public:
    explicit Pixels(cairo_surface_t* surface)
        : data_(cairo_image_surface_get_data(surface)),
          stride_(cairo_image_surface_get_stride(surface)) {}
    const std::uint32_t* row(int y) const {
        // Multiplied as ptrdiff_t so that a tall surface's byte offset does not overflow int.
        return reinterpret_cast<const std::uint32_t*>(data_ + std::ptrdiff_t(y) * stride_);
    }
    bool valid() const { return data_ != nullptr; }

private:
    const unsigned char* data_;
    int stride_;
};

// Whether every row of the part is one pixel repeated (`along_rows`), or every column.
bool repeats(const Pixels& pixels, const PixelSpan& x, const PixelSpan& y, bool along_rows) {
    // With along_rows each row must be its first pixel repeated, so copy_part can fill a row from
    // one pixel; without it every row must equal the first row, so any source row gives the same
    // colours. The first mismatch ends the scan.
    for (int row = y.source; row < y.source + y.length; ++row) {
        const std::uint32_t* line = pixels.row(row);
        const std::uint32_t* first_line = pixels.row(y.source);
        for (int column = x.source; column < x.source + x.length; ++column) {
            const std::uint32_t first = along_rows ? line[x.source] : first_line[column];
            if (line[column] != first)
                return false;
        }
    }
    return true;
}

Fit fit_of(const Pixels& pixels, const PixelSpan& x, const PixelSpan& y, bool horizontal) {
    const PixelSpan& along = horizontal ? x : y;
    // The same number of device pixels as picture pixels along this axis is a one-for-one copy,
    // whatever the pixels are: an 8-pixel cap drawn 4 points wide at scale 2 covers 8 device
    // pixels.
    if (along.end - along.start == along.length)
        return Fit::Copy;
    // Otherwise the part stretches along this axis, which stays exact only if its pixels repeat
    // that way.
    return repeats(pixels, x, y, horizontal) ? Fit::Repeat : Fit::Filter;
}

// The part's span along one axis in device pixels, if its ends are whole pixels.
bool span_of(double source_start,
             double source_length,
             double destination_start,
             double destination_length,
             double scale,
             PixelSpan& span) {
    // The destination is in points, and multiplying by pixels per point gives device pixels: 10.5
    // points at scale 2 is 21, while 10.25 is 20.5 and fails.
    const double start = destination_start * scale;
    const double end = (destination_start + destination_length) * scale;
    if (!whole(start) || !whole(end))
        return false;
    // The source coordinates are whole because parts() rounds the caps, so the int casts lose
    // nothing.
    span = PixelSpan{int(source_start), int(source_length), int(start), int(end)};
    return true;
}

struct PartCopy {
    PixelSpan x;
    PixelSpan y;
    Fit fit_x;
    Fit fit_y;
};

void copy_part(const Pixels& source, cairo_surface_t* target, const PartCopy& part) {
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int width = part.x.end - part.x.start;
    for (int y = part.y.start; y < part.y.end; ++y) {
        // Copy walks the source row by row; Repeat reads only the first source row, which
        // repeats() found equal to every other row.
        const int source_y = part.y.source + (part.fit_y == Fit::Copy ? y - part.y.start : 0);
        const std::uint32_t* from = source.row(source_y) + part.x.source;
        auto* to =
            reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride) + part.x.start;
        // Repeat along x fills the whole row with that row's first source pixel.
        if (part.fit_x == Fit::Copy)
            std::memcpy(to, from, std::size_t(width) * sizeof(std::uint32_t));
        else
            std::fill(to, to + width, *from);
    }
}

}  // namespace

std::array<NineSlice::Part, 9> NineSlice::parts(const Image& image, const Rect& rect) {
    const EdgeInsets caps = image.cap_insets();
    const double scale = image.scale();
    const double pw = image.pixel_width();
    const double ph = image.pixel_height();

    // Caps in whole pixels of the picture, never more than the picture has.
    const double src_left = std::clamp(std::round(caps.left * scale), 0.0, pw);
    // Each opposite cap is clamped to what the first one leaves, so the middle width and height
    // never go negative; caps.left of 10.3 points at scale 2 rounds to 21 pixels.
    const double src_right = std::clamp(std::round(caps.right * scale), 0.0, pw - src_left);
    const double src_top = std::clamp(std::round(caps.top * scale), 0.0, ph);
    const double src_bottom = std::clamp(std::round(caps.bottom * scale), 0.0, ph - src_top);

    // Caps on screen keep their size in points, shrinking only when the rect is too small.
    double dst_left = src_left / scale;
    double dst_right = src_right / scale;
    double dst_top = src_top / scale;
    double dst_bottom = src_bottom / scale;
    // Both caps shrink by one factor: a left and right of 20 points in a 30-point rect become 15
    // each, which leaves the middle column empty.
    if (dst_left + dst_right > rect.width()) {
        const double shrink = rect.width() / (dst_left + dst_right);
        dst_left *= shrink;
        dst_right *= shrink;
    }
    if (dst_top + dst_bottom > rect.height()) {
        const double shrink = rect.height() / (dst_top + dst_bottom);
        dst_top *= shrink;
        dst_bottom *= shrink;
    }

    // Four cut lines on each axis bound three columns and three rows; part (row, column) lies
    // between cut lines column and column+1, and row and row+1.
    const std::array<double, 4> src_x{0, src_left, pw - src_right, pw};
    const std::array<double, 4> src_y{0, src_top, ph - src_bottom, ph};
    const std::array<double, 4> dst_x{rect.min_x(), rect.min_x() + dst_left,
                                      rect.max_x() - dst_right, rect.max_x()};
    const std::array<double, 4> dst_y{rect.min_y(), rect.min_y() + dst_top,
                                      rect.max_y() - dst_bottom, rect.max_y()};
    std::array<Part, 9> parts;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            parts[std::size_t(row * 3 + column)] =
                Part{Rect(src_x[column], src_y[row], src_x[column + 1] - src_x[column],
                          src_y[row + 1] - src_y[row]),
                     Rect(dst_x[column], dst_y[row], dst_x[column + 1] - dst_x[column],
                          dst_y[row + 1] - dst_y[row])};
        }
    }
    return parts;
}

cairo_surface_t* NineSlice::copy_pixels(const Image& image, int width, int height, double scale) {
    // Pixels are read and written as 32-bit words, so the source must be ARGB32 to match the
    // target.
    if (!image.surface() || width <= 0 || height <= 0 || !(scale > 0) ||
        cairo_image_surface_get_format(image.surface()) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    const Pixels source(image.surface());
    if (!source.valid())
        return nullptr;
    std::array<PartCopy, 9> copies;
    std::size_t count = 0;
    // The rect is in points so that each destination times scale lands back on the device pixels
    // of the width-by-height target.
    for (const Part& part : parts(image, Rect(0, 0, width / scale, height / scale))) {
        // Zero-width caps give empty parts, which are skipped, so count can end below nine.
        if (part.source_pixels.is_empty() || part.destination.is_empty())
            continue;
        PartCopy copy{};
        if (!span_of(part.source_pixels.x(), part.source_pixels.width(), part.destination.x(),
                     part.destination.width(), scale, copy.x) ||
            !span_of(part.source_pixels.y(), part.source_pixels.height(), part.destination.y(),
                     part.destination.height(), scale, copy.y))
            return nullptr;
        copy.fit_x = fit_of(source, copy.x, copy.y, true);
        copy.fit_y = fit_of(source, copy.x, copy.y, false);
        // Every part is checked before the target is made, so a refusal allocates nothing.
        if (copy.fit_x == Fit::Filter || copy.fit_y == Fit::Filter)
            return nullptr;
        copies[count++] = copy;
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return nullptr;
    }
    // Cairo needs a flush before its memory is written directly and mark_dirty afterwards, so that
    // its own state matches the new pixels.
    cairo_surface_flush(target);
    for (std::size_t i = 0; i < count; ++i)
        copy_part(source, target, copies[i]);
    cairo_surface_mark_dirty(target);
    return target;
}

}  // namespace lx
