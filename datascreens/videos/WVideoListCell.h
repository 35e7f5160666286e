#pragma once

#include <cstdint>
#include <string>

#include "datascreens/lists/WPictureRowCell.h"

// A video row: the video's picture at the left, its title, and "播放次数:" with its play count
// under it.
class WVideoListCell : public WPictureRowCell {
public:
    explicit WVideoListCell(std::string reuse_identifier = "cell");

    const char* class_name() const override { return "WVideoListCell"; }

    void init_cell(double width);
    void draw_cell();

    // The count as shown: above 100000 in ten-thousands ("25W"), else in full.
    static std::string count_text(std::int64_t count);

    std::string video_title;
    std::string image_url;
    std::int64_t view_cnt = 0;
};
