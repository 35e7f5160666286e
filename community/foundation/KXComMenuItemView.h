#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class KXComMenuItem;
namespace lx {
class Button;
class ImageView;
class Label;
}  // namespace lx

// The view of one KXComMenuItem: a picture, a title and a clear button over both. A tap
// anywhere on it reports once, with its index.
class KXComMenuItemView : public lx::View {
public:
    using ClickBlock = std::function<void(KXComMenuItemView&, int)>;

    explicit KXComMenuItemView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComMenuItemView"; }

    const std::shared_ptr<lx::Label>& titleLabel() const { return title_label_; }
    const std::shared_ptr<lx::ImageView>& imageView() const { return image_view_; }
    const std::shared_ptr<lx::Button>& buton() const { return button_; }

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    const std::shared_ptr<KXComMenuItem>& menuItem() const { return item_; }
    void setMenuItem(std::shared_ptr<KXComMenuItem> item) { item_ = std::move(item); }
    void setClickBlock(ClickBlock block) { click_ = std::move(block); }

    void highLight();
    void nomal();
    void didClickOnItem();

private:
    std::shared_ptr<lx::ImageView> image_view_;
    std::shared_ptr<lx::Label> title_label_;
    std::shared_ptr<lx::Button> button_;
    int index_ = 0;
    std::shared_ptr<KXComMenuItem> item_;
    ClickBlock click_;
};
