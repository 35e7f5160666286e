#pragma once

#include <string>

#include "platform/ui/TableViewCell.h"

// The base row of the community's notice, comment, letter and like lists: over what the base
// cell draws (its accessory mark) it draws a thin strip along its bottom edge, from
// `customLeftEdge` to the right edge.
class KXComTableViewCell : public lx::TableViewCell {
public:
    explicit KXComTableViewCell(lx::TableViewCellStyle style = lx::TableViewCellStyle::Default,
                                std::string reuse_identifier = {});
    const char* class_name() const override { return "KXComTableViewCell"; }

    double customLeftEdge() const { return custom_left_edge_; }
    void setCustomLeftEdge(double edge);
    double customSpace() const { return custom_space_; }
    void setCustomSpace(double space);
    lx::Color customSpaceColor() const { return custom_space_color_; }
    void setCustomSpaceColor(lx::Color color);

    // The strip in the cell's bounds.
    lx::Rect spaceRect() const;

    void draw(lx::Painter& painter) override;

private:
    double custom_left_edge_ = 0;
    double custom_space_ = 1;
    lx::Color custom_space_color_;
};
