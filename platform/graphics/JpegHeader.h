#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Image.h"

namespace lx {

// What a JPEG's markers say about decoding it, read up to its first scan without decoding
// anything: its size, how its components are sampled, and whether libjpeg has to hold the
// whole picture's coefficients while it decodes. It does for a progressive file, and for a
// sequential one whose first scan carries fewer than all its components: two bytes a sample,
// at any scale (8192 x 8192 at 4:4:4 is 384 MiB), however short the file is. A file cut off
// after its header costs as much as the whole one.
class JpegHeader {
public:
    // Nothing for data that is no JPEG or whose markers break off before the frame header or
    // are malformed on the way there.
    static std::optional<JpegHeader> read(std::span<const std::uint8_t> data);

    PixelSize size() const { return size_; }
    int components() const { return static_cast<int>(sampling_.size()); }
    bool progressive() const { return progressive_; }
    // Whether libjpeg keeps every coefficient of the picture while decoding.
    bool keeps_all_coefficients() const;
    // What those coefficients take, in bytes; 0 when the picture decodes a row of blocks at a
    // time.
    std::int64_t coefficient_bytes() const;
    // The blocks of eight by eight samples of every component, as libjpeg counts them.
    std::int64_t blocks() const;
    // The largest vertical sampling factor of the components (1 to 4): the rows of blocks one
    // row of libjpeg's units of decoding spans.
    int most_vertical_sampling() const;
    // Whether an Adobe segment precedes the frame: its CMYK (and YCCK) is stored inverted.
    bool adobe() const { return adobe_; }

    // The work of decoding `data` (the file this header was read from): every scan is a pass
    // over the blocks of its components, so this is the blocks of each scan, summed over the
    // file's scans, read from the markers without decoding. A progressive file may hold
    // thousands of legal scans over every block. Nothing for a scan libjpeg refuses or warns
    // about (a component the frame lacks; a progression out of order, such as a coefficient
    // refined before it is first sent), which is no picture.
    std::optional<std::int64_t> block_passes(std::span<const std::uint8_t> data) const;
    // Whether `data`'s scans pass over its blocks no more than kMostPassesPerBlock times on
    // average: a photo's work, bounded by its pixels. False for a scan libjpeg refuses.
    bool work_within_bounds(std::span<const std::uint8_t> data) const;
    // Whether `data`'s scans, every one of which libjpeg takes, pass over its blocks more often
    // than that: a picture whose work costs too much, where a refused scan makes no picture.
    bool work_past_bounds(std::span<const std::uint8_t> data) const;

    // A photo's progression passes over each block 4 to 10 times (libjpeg's own: 6 for the
    // brightness, 4 for each colour); a legal one may pass thousands of times, each costing a
    // pass over every block.
    static constexpr std::int64_t kMostPassesPerBlock = 12;

private:
    // The blocks of component `index`.
    std::int64_t component_blocks(std::size_t index) const;

    struct Sampling {
        int id = 0;
        int horizontal = 1;
        int vertical = 1;
    };

    PixelSize size_;
    std::vector<Sampling> sampling_;
    bool progressive_ = false;
    bool adobe_ = false;
    // Components of the first scan; 0 when the data ends before it.
    int first_scan_components_ = 0;
};

}  // namespace lx
