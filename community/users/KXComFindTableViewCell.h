#pragma once

#include <memory>

#include "community/foundation/KXComTableViewCell.h"

namespace lx {
class ImageView;
class Label;
}  // namespace lx

// A row of the discover screen: an icon, a title and the disclosure mark, over a 2-point line
// that starts 15 points in. Main thread only.
class KXComFindTableViewCell : public KXComTableViewCell {
public:
    static constexpr const char* reuseIdentifier = "FindTableViewCell";
    static constexpr double rowHeight = 55;

    explicit KXComFindTableViewCell(double width);
    const char* class_name() const override { return "KXComFindTableViewCell"; }

    const std::shared_ptr<lx::ImageView>& titleImageView() const { return titleImageView_; }
    const std::shared_ptr<lx::Label>& titleNameLabel() const { return titleNameLabel_; }

private:
    std::shared_ptr<lx::ImageView> titleImageView_;
    std::shared_ptr<lx::Label> titleNameLabel_;
};
