#pragma once

#include <string>

namespace lx::test {

// A progressive JPEG whose frame claims `width` x `height`, written by hand: three components
// (luma sampled `luma_sampling` times in each direction, 1 for 4:4:4, 2 for 4:2:0), then
// `scans` scans of the DC coefficients, all zero. With `cut_off` the file ends a few kilobytes
// into its first scan, as an upload cut short does: its whole decode cost is in its header.
// Complete, it decodes (an even grey) when it is small.
struct ProgressiveJpeg {
    int width = 16;
    int height = 16;
    int luma_sampling = 1;
    int scans = 1;
    bool cut_off = false;

    std::string bytes() const;
};

}  // namespace lx::test
