#pragma once

#include <functional>
#include <memory>
#include <optional>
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
    // A 1 x 1 item view; the item is not attached (the caller sets it and the frame).
    static std::shared_ptr<KXComMenuItemView> menuItemViewWithMenuItem(
        const std::shared_ptr<KXComMenuItem>& item);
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
    // Nothing in the application calls these two yet; kept for menus that change an item in
    // place. The first sets all three; the second only what it is given (a title, a picture).
    void reloadWithTitle_image_index(const std::string& title, lx::ImageRef image, int index);
    void reloadWithTitle_image(const std::optional<std::string>& title, lx::ImageRef image);
    void didClickOnItem();

private:
    std::shared_ptr<lx::ImageView> image_view_;
    std::shared_ptr<lx::Label> title_label_;
    std::shared_ptr<lx::Button> button_;
    int index_ = 0;
    std::shared_ptr<KXComMenuItem> item_;
    ClickBlock click_;
};
