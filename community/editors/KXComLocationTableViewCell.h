#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"

class CommunityLocation;
namespace lx {
class Label;
}

// A row of the location chooser: the place's name over its address, on white with a faint
// line along the bottom.
class KXComLocationTableViewCell : public lx::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "LocationTableViewCell";

    explicit KXComLocationTableViewCell(double width);
    const char* class_name() const override { return "KXComLocationTableViewCell"; }

    void reloadFromLocationModel(const std::shared_ptr<CommunityLocation>& location);

    const std::shared_ptr<lx::Label>& locationName() const { return locationName_; }
    const std::shared_ptr<lx::Label>& locationDetail() const { return locationDetail_; }

    void draw(lx::Painter& painter) override;

private:
    std::shared_ptr<lx::Label> locationName_;
    std::shared_ptr<lx::Label> locationDetail_;
};
