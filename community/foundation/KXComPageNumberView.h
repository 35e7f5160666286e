#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace lx {
class ImageView;
class Label;
}  // namespace lx

// One item of KXComPageControlView: a dot (type 0), or a title or picture (type 1), with a
// small red notice mark at its top right corner. A tap reports the item's index.
class KXComPageNumberView : public lx::View {
public:
    explicit KXComPageNumberView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComPageNumberView"; }

    lx::Color itemColor() const { return item_color_; }
    void setItemColor(lx::Color color);
    int itemType() const { return item_type_; }
    void setItemType(int type);
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    void setClickOnItem(std::function<void(int)> click) { click_ = std::move(click); }

    const std::shared_ptr<lx::ImageView>& itemImageView() const { return image_view_; }
    const std::shared_ptr<lx::Label>& itemLabel() const { return label_; }
    const std::shared_ptr<lx::ImageView>& itemNoticeImageView() const { return notice_; }

    void didClickOnItem();
    // Lays the picture, the title and the notice mark out again for the current frame.
    void reloadItems();

    void draw(lx::Painter& painter) override;

    static constexpr double noticeDiameter = 8.6;

private:
    lx::Color item_color_ = lx::Color::clear();
    int item_type_ = 0;
    int index_ = 0;
    std::function<void(int)> click_;
    std::shared_ptr<lx::ImageView> image_view_;
    std::shared_ptr<lx::Label> label_;
    std::shared_ptr<lx::ImageView> notice_;
};
