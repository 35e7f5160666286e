/*
 * Lays a guide row out for the table's width and fills it from para's title, time and picture
 * address.
 */
#include "datascreens/lists/WMainGLCell.h"

#include "datascreens/lists/WWebSpider.h"
#include "platform/foundation/Record.h"

WMainGLCell::WMainGLCell(std::string reuse_identifier)
    : WPictureRowCell(std::move(reuse_identifier)) {}

void WMainGLCell::init_cell(double w) {
    build(w, lx::Rect(w - 70, 3, 65, 65), lx::Rect(8, 3, w - 78, 50), 15,
          lx::Rect(8, 58, w - 18, 11), 8);
}

void WMainGLCell::draw_cell() {
    // A missing key gives an empty string.
    auto text = [this](const char* key) { return lx::Record::string(para, key).value_or(""); };
    fill(text(WWebSpider::kTitleKey), text(WWebSpider::kTimeKey), text(WWebSpider::kImageUrlKey));
}
