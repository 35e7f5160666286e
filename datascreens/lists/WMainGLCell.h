#pragma once

#include <nlohmann/json.hpp>

#include "datascreens/lists/WPictureRowCell.h"

// A guide row: title and time at the left, the entry's square picture at the right.
class WMainGLCell : public WPictureRowCell {
public:
    explicit WMainGLCell(std::string reuse_identifier = "cell");

    const char* class_name() const override { return "WMainGLCell"; }

    virtual void init_cell(double width);
    // Fills the row from para (a guide or news entry).
    void draw_cell();

    nlohmann::json para = nlohmann::json::object();
};
