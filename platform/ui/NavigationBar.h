#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace lx {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

// The bar across the top of a navigation controller: the top item's title (or title view) in
// the middle, its bar button items at the sides, and a back button on the left when there is an
// item below it. Items are laid out from each edge inwards; a fixed space moves the next item
// by its width (a negative one towards the edge). A custom view keeps its own size, centred
// across the bar's height (one taller than the bar, or without a height, takes the bar's).
// A background picture, when set, is repeated across the whole bar from its top left corner,
// over the background colour.
class NavigationBar : public View {
public:
    explicit NavigationBar(Rect frame = {});

    const char* class_name() const override { return "NavigationBar"; }

    // Rebuilds the bar for `top`, with a back button when `previous` is given, `top` has no left
    // items and does not hide it. Neither item is kept.
    void set_items(const NavigationItem* top, const NavigationItem* previous);
    void set_back_action(std::function<void()> action) { back_action_ = std::move(action); }

    Color tint_color() const { return tint_color_; }
    void set_tint_color(Color color);
    Color title_color() const { return title_color_; }
    void set_title_color(Color color);
    const Font& title_font() const { return title_font_; }
    void set_title_font(Font font);
    // Nothing for none.
    const ImageRef& background_image() const { return background_image_; }
    void set_background_image(ImageRef image);

    const std::shared_ptr<Label>& title_label() const { return title_label_; }
    // Nothing while no back button is shown.
    const std::shared_ptr<Button>& back_button() const { return back_button_; }

    void layout_subviews() override;
    void draw(Painter& painter) override;

    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;
    static constexpr double kBackTitleLimit = 80;

private:
    struct Slot {
        std::shared_ptr<View> view;  // nothing for a fixed space
        double width = 0;
    };

    Slot make_slot(const std::shared_ptr<BarButtonItem>& item);
    std::shared_ptr<Button> make_button();
    void rebuild();
    void clear_slots();

    std::vector<Slot> left_;
    std::vector<Slot> right_;
    std::shared_ptr<View> title_view_;
    std::shared_ptr<Label> title_label_;
    std::shared_ptr<Button> back_button_;
    std::function<void()> back_action_;
    Color tint_color_ = Color::rgb255(0, 122, 255);
    Color title_color_ = Color::black();
    Font title_font_ = Font::bold_system(17);
    ImageRef background_image_;
};

}  // namespace lx
