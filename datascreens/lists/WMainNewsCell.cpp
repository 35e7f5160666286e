/*
 * Lays out a news row: picture at the right edge, 15-point title and time line to its left.
 */
#include "datascreens/lists/WMainNewsCell.h"

WMainNewsCell::WMainNewsCell(std::string reuse_identifier)
    : WMainGLCell(std::move(reuse_identifier)) {}

void WMainNewsCell::init_cell(double w) {
    // The picture starts 100 from the right edge and the texts leave 113 of the width; with w =
    // 320 the picture starts at 220 and both texts are 207 wide.
    build(w, lx::Rect(w - 100, 3, 99, 65), lx::Rect(8, 3, w - 113, 50), 15,
          lx::Rect(8, 58, w - 113, 11), 8);
}
