#include "platform/graphics/RowFold.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace lx {

namespace {

constexpr std::int64_t fold_channels = 4;

// Cairo's own rounding when it premultiplies a PNG's pixels, so a picture kept whole comes out
// exactly as Cairo reads it.
std::uint64_t premultiplied(unsigned alpha, unsigned colour) {
    const unsigned product = alpha * colour + 0x80;
    return (product + (product >> 8)) >> 8;
}

int fold_index(std::int64_t at, int kept, int whole) {
    return static_cast<int>(at * kept / whole);
}

}  // namespace

// Every pixel of every picture passes through the loops below. In the fuzzing tree each of the
// sanitizers' checks in them is a comparison its coverage would trace, some thirty calls a
// pixel, and a picture's pixels steer nothing a fuzzer looks for: their coverage is left out.
#if defined(__clang__)
#define ROW_FOLD_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define ROW_FOLD_UNTRACED
#endif

RowFold::RowFold(PixelRect part, PixelSize kept, bool opaque)
    : part_(part),
      kept_(kept),
      opaque_(opaque),
      column_of_(static_cast<std::size_t>(part.width)),
      columns_in_(static_cast<std::size_t>(kept.width), 0),
      sums_(static_cast<std::size_t>(kept.width * fold_channels), 0) {
    for (int x = 0; x < part.width; ++x) {
        column_of_[x] = fold_index(x, kept.width, part.width);
        ++columns_in_[column_of_[x]];
    }
    surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                          kept.width, kept.height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

RowFold::~RowFold() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

std::int64_t RowFold::bytes(PixelSize part, PixelSize kept) {
    constexpr std::int64_t column_bytes = sizeof(int);
    return kept.count() * 4 + std::int64_t{kept.width} * (fold_channels * 8 + column_bytes) +
           std::int64_t{part.width} * column_bytes;
}

void RowFold::add_row(const std::uint8_t* rgba) {
    if (done())
        return;
    if (!surface_ || next_row_ < part_.y) {
        ++next_row_;
        return;
    }
    const int kept_row = fold_index(next_row_ - part_.y, kept_.height, part_.height);
    if (kept_row != kept_row_)
        emit_row();
    kept_row_ = kept_row;
    const std::uint8_t* in_part = rgba + std::ptrdiff_t{part_.x} * fold_channels;
    if (opaque_)
        add_opaque_row(in_part);
    else
        add_translucent_row(in_part);
    ++rows_in_;
    if (++next_row_ == part_.bottom())
        emit_row();
}

void RowFold::skip_rows(int count) {
    next_row_ = std::max(next_row_, std::min(next_row_ + count, part_.y));
}

// Every pixel of every picture passes here: the loops walk plain pointers.
ROW_FOLD_UNTRACED void RowFold::add_opaque_row(const std::uint8_t* rgba) {
    const int* column_of = column_of_.data();
    std::uint64_t* sums = sums_.data();
    for (int x = 0; x < part_.width; ++x, rgba += 4) {
        std::uint64_t* sum = sums + std::ptrdiff_t{column_of[x]} * fold_channels;
        sum[0] += rgba[2];
        sum[1] += rgba[1];
        sum[2] += rgba[0];
    }
}

ROW_FOLD_UNTRACED void RowFold::add_translucent_row(const std::uint8_t* rgba) {
    const int* column_of = column_of_.data();
    std::uint64_t* sums = sums_.data();
    for (int x = 0; x < part_.width; ++x, rgba += 4) {
        std::uint64_t* sum = sums + std::ptrdiff_t{column_of[x]} * fold_channels;
        const unsigned alpha = rgba[3];
        if (alpha == 0)
            continue;
        const bool whole_alpha = alpha == 0xFF;
        sum[0] += whole_alpha ? rgba[2] : premultiplied(alpha, rgba[2]);
        sum[1] += whole_alpha ? rgba[1] : premultiplied(alpha, rgba[1]);
        sum[2] += whole_alpha ? rgba[0] : premultiplied(alpha, rgba[0]);
        sum[3] += alpha;
    }
}

ROW_FOLD_UNTRACED void RowFold::emit_row() {
    auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                 std::int64_t{kept_row_} *
                                                     cairo_image_surface_get_stride(surface_));
    const int* columns_in = columns_in_.data();
    std::uint64_t* sum = sums_.data();
    for (int x = 0; x < kept_.width; ++x, sum += fold_channels) {
        // Never 0 but for a sum of nothing, which averages to 0.
        const std::uint64_t count =
            std::max<std::uint64_t>(std::uint64_t(columns_in[x]) * std::uint64_t(rows_in_), 1);
        const std::uint64_t half = count / 2;
        const std::uint64_t alpha = opaque_ ? 0xFF : (sum[3] + half) / count;
        out[x] = static_cast<std::uint32_t>(alpha << 24 | (sum[2] + half) / count << 16 |
                                            (sum[1] + half) / count << 8 | (sum[0] + half) / count);
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
    rows_in_ = 0;
}

ImageRef RowFold::picture() {
    if (!surface_ || !done())
        return nullptr;
    cairo_surface_mark_dirty(surface_);
    cairo_surface_t* surface = surface_;
    surface_ = nullptr;
    return std::make_shared<const Image>(surface, 1);
}

#undef ROW_FOLD_UNTRACED

}  // namespace lx
