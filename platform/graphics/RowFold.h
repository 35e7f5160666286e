#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/PixelRect.h"

namespace lx {

// Folds the rows of a picture, as a decoder hands them over top to bottom, into the fewer
// pixels it is kept at: each kept pixel is the average of the block of pixels it stands for,
// their colours weighted by their opacity, as a premultiplied picture is averaged. Only a part
// of the picture may be kept (what a view that crops it shows): the rows and columns outside
// the part fold into nothing. Only the kept pixels and one row of sums are held, so a picture of
// any size costs what it keeps. Rows come as 8-bit red, green, blue and alpha, numbered from the
// picture's top, each reaching at least to the part's right edge; what comes out is a Cairo
// bitmap, opaque or not as it is told.
class RowFold {
public:
    RowFold(PixelRect part, PixelSize kept, bool opaque);
    ~RowFold();
    RowFold(const RowFold&) = delete;
    RowFold& operator=(const RowFold&) = delete;

    // The next row of the picture: four bytes a pixel from its left edge.
    void add_row(const std::uint8_t* rgba);
    // Passes over the next `count` rows without reading them, as far as the part's top: a
    // decoder that can skip rows need not hand over those the part leaves out.
    void skip_rows(int count);
    // Whether every row of the part has come: a decoder need read no further.
    bool done() const { return next_row_ >= part_.bottom(); }
    // The kept picture once every row of the part has come; nothing before, or when Cairo
    // could not make it.
    ImageRef picture();

    // What a fold allocates: the kept pixels, its row of sums and where each column falls.
    static std::int64_t bytes(PixelSize part, PixelSize kept);

private:
    // Adds a row's pixels to the sums of the kept row: an opaque one's colours as they are, a
    // translucent one's weighted by their opacity, with the opacity summed.
    void add_opaque_row(const std::uint8_t* rgba);
    void add_translucent_row(const std::uint8_t* rgba);
    void emit_row();

    PixelRect part_;
    PixelSize kept_;
    bool opaque_;
    cairo_surface_t* surface_ = nullptr;
    // The kept column each column of the part falls in, and how many fall in each.
    std::vector<int> column_of_;
    std::vector<int> columns_in_;
    // Premultiplied sums of the kept row being gathered: blue, green, red, alpha a pixel.
    std::vector<std::uint64_t> sums_;
    int rows_in_ = 0;
    int next_row_ = 0;
    int kept_row_ = 0;
};

}  // namespace lx
