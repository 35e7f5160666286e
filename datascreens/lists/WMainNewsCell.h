#pragma once

#include "datascreens/lists/WMainGLCell.h"

// A news row: as a guide row, with a wider picture and a shorter time line.
class WMainNewsCell : public WMainGLCell {
public:
    explicit WMainNewsCell(std::string reuse_identifier = "cell");

    const char* class_name() const override { return "WMainNewsCell"; }

    void init_cell(double width) override;
};
