#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"

namespace lx {

// Folds the rows of a picture, as a decoder hands them over top to bottom, into the fewer
// pixels it is kept at: each kept pixel is the average of the block of pixels it stands for,
// their colours weighted by their opacity, as a premultiplied picture is averaged. Only the
// kept pixels and one row of sums are held, so a picture of any size costs what it keeps.
// Rows come as 8-bit red, green, blue and alpha; what comes out is a Cairo bitmap, opaque or
// not as it is told.
class RowFold {
public:
    RowFold(PixelSize whole, PixelSize kept, bool opaque);
    ~RowFold();
    RowFold(const RowFold&) = delete;
    RowFold& operator=(const RowFold&) = delete;

    // The next row of the whole picture: `whole.width` pixels of four bytes.
    void add_row(const std::uint8_t* rgba);
    // The kept picture once every row has come; nothing before, or when Cairo could not make it.
    ImageRef picture();

    // What a fold allocates: the kept pixels, its row of sums and where each column falls.
    static std::int64_t bytes(PixelSize whole, PixelSize kept);

private:
    // Adds a row's pixels to the sums of the kept row: an opaque one's colours as they are, a
    // translucent one's weighted by their opacity, with the opacity summed.
    void add_opaque_row(const std::uint8_t* rgba);
    void add_translucent_row(const std::uint8_t* rgba);
    void emit_row();

    PixelSize whole_;
    PixelSize kept_;
    bool opaque_;
    cairo_surface_t* surface_ = nullptr;
    // The kept column each column of the whole picture falls in, and how many fall in each.
    std::vector<int> column_of_;
    std::vector<int> columns_in_;
    // Premultiplied sums of the kept row being gathered: blue, green, red, alpha a pixel.
    std::vector<std::uint64_t> sums_;
    int rows_in_ = 0;
    int next_row_ = 0;
    int kept_row_ = 0;
};

}  // namespace lx
