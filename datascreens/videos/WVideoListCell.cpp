/*
 * Lays out a video row like the ad row and shows its title, its play count and its picture.
 */
#include "datascreens/videos/WVideoListCell.h"

WVideoListCell::WVideoListCell(std::string reuse_identifier)
    : WPictureRowCell(std::move(reuse_identifier)) {}

void WVideoListCell::init_cell(double w) {
    build(w, lx::Rect(2, 5, 90, 60), lx::Rect(95, 3, w - 105, 45), 12,
          lx::Rect(95, 53, w - 105, 11), 8);
}

std::string WVideoListCell::count_text(std::int64_t count) {
    // Counts over 100000 are shown as whole ten-thousands with "W", truncated: 123456 gives "12W",
    // while exactly 100000 stays "100000".
    if (count > 100000)
        return std::to_string(count / 10000) + "W";
    return std::to_string(count);
}

void WVideoListCell::draw_cell() {
    fill(video_title, "播放次数:" + count_text(view_cnt), image_url);
}
