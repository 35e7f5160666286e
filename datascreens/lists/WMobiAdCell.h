#pragma once

#include <string>

#include "datascreens/lists/WPictureRowCell.h"

// The self-served ad's row: its picture at the left, its name as the title and its one-line
// description under it.
class WMobiAdCell : public WPictureRowCell {
public:
    explicit WMobiAdCell(std::string reuse_identifier = kReuseId);

    const char* class_name() const override { return "WMobiAdCell"; }

    void init_cell(double width);
    void draw_cell();

    std::string ad_title;
    std::string ad_desc;
    std::string icon_url;

    static constexpr const char* kReuseId = "ad_cell";
};
