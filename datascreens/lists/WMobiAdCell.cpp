/*
 * Lays out the ad row with its picture at the left, then shows the ad's title, description and
 * icon address in it.
 */
#include "datascreens/lists/WMobiAdCell.h"

WMobiAdCell::WMobiAdCell(std::string reuse_identifier)
    : WPictureRowCell(std::move(reuse_identifier)) {}

void WMobiAdCell::init_cell(double w) {
    build(w, lx::Rect(2, 5, 90, 60), lx::Rect(95, 3, w - 105, 45), 12,
          lx::Rect(95, 53, w - 105, 11), 8);
}

void WMobiAdCell::draw_cell() {
    fill(ad_title, ad_desc, icon_url);
}
