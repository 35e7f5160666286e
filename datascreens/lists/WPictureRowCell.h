#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace lx {
class ImageView;
class Label;
class RemoteImageView;
}  // namespace lx

// What the guide, news, video and ad rows share: a 70-point row with a remote picture (the
// asset image "ability_diaochan_1.jpg" until it loads), a black title of up to three lines, a
// small line of orange text under it and a grey separator at the foot. Subclasses place the
// three in init_cell.
class WPictureRowCell : public lx::TableViewCell {
public:
    explicit WPictureRowCell(std::string reuse_identifier);

    const char* class_name() const override { return "WPictureRowCell"; }

    static double get_cell_h() { return kCellHeight; }

    const std::shared_ptr<lx::Label>& label_title() const { return label_title_; }
    const std::shared_ptr<lx::Label>& label_detail() const { return label_detail_; }
    const std::shared_ptr<lx::RemoteImageView>& image_view() const { return image_view_; }

    static constexpr double kCellHeight = 70;
    static constexpr int kPictureTag = 1001;
    static constexpr int kTitleTag = 1002;
    static constexpr int kDetailTag = 1003;

protected:
    // Builds the subviews once, in the cell's width w.
    void build(double w,
               const lx::Rect& picture,
               const lx::Rect& title,
               double title_font_size,
               const lx::Rect& detail,
               double detail_font_size);
    // Shows the texts and starts loading the picture.
    void fill(const std::string& title, const std::string& detail, const std::string& image_url);

private:
    std::shared_ptr<lx::Label> label_title_;
    std::shared_ptr<lx::Label> label_detail_;
    std::shared_ptr<lx::RemoteImageView> image_view_;
};
