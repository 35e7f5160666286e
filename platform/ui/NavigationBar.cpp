/*
 * Lays out a navigation bar from two NavigationItems: the top one gives the title, title view and
 * side items, the previous one the back button's title. set_items drops every slot view, builds a
 * Slot (a view or a gap, with its width) per bar button item, puts the back button first on the
 * left and adds the views; layout_subviews packs left slots from the left edge, right slots from
 * the right edge and centres the title between. draw tiles the background image and the bottom
 * hairline.
 */
#include "platform/ui/NavigationBar.h"

#include <cairo.h>

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace lx {

namespace {

const char* const kDefaultBackTitle = "返回";
const char* const kBackChevron = "‹ ";

}  // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    set_background_color(Color::white(0.97));
    // The title label lives as long as the bar; set_items only changes its text and whether it is
    // hidden.
    title_label_ = View::make<Label>();
    title_label_->set_font(title_font_);
    title_label_->set_text_color(title_color_);
    title_label_->set_text_alignment(TextAlignment::Center);
    add_subview(title_label_);
}

void NavigationBar::set_tint_color(Color color) {
    tint_color_ = color;
    // The back button is a left slot, so it takes the new colour too; custom views that are not
    // Buttons keep theirs.
    for (auto* side : {&left_, &right_}) {
        for (auto& slot : *side) {
            if (auto button = std::dynamic_pointer_cast<Button>(slot.view))
                button->set_title_color(color);
        }
    }
    set_needs_display();
}

void NavigationBar::set_title_color(Color color) {
    title_color_ = color;
    title_label_->set_text_color(color);
}

void NavigationBar::set_title_font(Font font) {
    title_font_ = font;
    title_label_->set_font(std::move(font));
    // The title's frame comes from the label's measured size, so a new font needs a new layout.
    set_needs_layout();
}

void NavigationBar::set_background_image(ImageRef image) {
    background_image_ = std::move(image);
    set_needs_display();
}

std::shared_ptr<Button> NavigationBar::make_button() {
    auto button = View::make<Button>(Rect{}, ButtonType::System);
    button->set_title_color(tint_color_);
    button->set_title_color(tint_color_.with_alpha(0.3), ControlStateHighlighted);
    button->set_title_color(Color::gray(), ControlStateDisabled);
    button->set_title_font(Font::system(17));
    return button;
}

NavigationBar::Slot NavigationBar::make_slot(const std::shared_ptr<BarButtonItem>& item) {
    Slot slot;
    switch (item->kind()) {
        case BarButtonItem::Kind::FixedSpace:
            slot.width = item->width();
            return slot;
        case BarButtonItem::Kind::CustomView:
            slot.view = item->custom_view();
            slot.width = slot.view ? slot.view->frame().width() : 0;
            return slot;
        case BarButtonItem::Kind::Title:
        case BarButtonItem::Kind::Image: {
            auto button = make_button();
            if (item->kind() == BarButtonItem::Kind::Title)
                button->set_title(item->title());
            else
                button->set_image(item->image());
            button->set_enabled(item->is_enabled());
            // The bar holds its buttons, the buttons hold their items: no cycle through the bar.
            button->add_action(ControlEventTouchUpInside, [item](Control&) { item->trigger(); });
            slot.view = button;
            // An item's own width wins; 0 or less takes the button's natural width.
            slot.width = item->width() > 0 ? item->width() : button->size_that_fits({}).width;
            return slot;
        }
    }
    return slot;
}

void NavigationBar::clear_slots() {
    for (auto* side : {&left_, &right_}) {
        for (auto& slot : *side) {
            // A custom view another view has taken since is left where it is.
            if (slot.view && slot.view->superview().get() == this)
                slot.view->remove_from_superview();
        }
        side->clear();
    }
    if (title_view_ && title_view_->superview().get() == this)
        title_view_->remove_from_superview();
    title_view_.reset();
    if (back_button_)
        back_button_->remove_from_superview();
    back_button_.reset();
}

void NavigationBar::set_items(const NavigationItem* top, const NavigationItem* previous) {
    clear_slots();
    title_label_->set_text(top ? top->title() : std::string());
    if (!top) {
        set_needs_layout();
        return;
    }
    title_view_ = top->title_view();
    if (title_view_)
        add_subview(title_view_);
    title_label_->set_hidden(title_view_ != nullptr);

    for (const auto& item : top->left_items())
        left_.push_back(make_slot(item));
    for (const auto& item : top->right_items())
        right_.push_back(make_slot(item));

    // The back button shows only when there is a previous item and the top item sets no left items
    // and does not hide it.
    if (previous && top->left_items().empty() && !top->hides_back_button()) {
        std::string title = previous->back_button_title();
        if (title.empty())
            title = previous->title();
        back_button_ = make_button();
        back_button_->set_title(kBackChevron + title);
        // A title that is empty, or makes the button wider than kBackTitleLimit plus kEdgeMargin,
        // is replaced by the default back title.
        if (title.empty() || back_button_->size_that_fits({}).width > kBackTitleLimit + kEdgeMargin)
            back_button_->set_title(std::string(kBackChevron) + kDefaultBackTitle);
        back_button_->set_accessibility_label("back");
        // Held weakly: the bar holds the button, which holds this action.
        std::weak_ptr<View> weak_bar = weak_from_this();
        back_button_->add_action(ControlEventTouchUpInside, [weak_bar](Control&) {
            auto bar = std::static_pointer_cast<NavigationBar>(weak_bar.lock());
            if (bar && bar->back_action_) {
                // Copied first so the action stays alive while it runs even if it makes the bar
                // replace back_action_.
                auto action = bar->back_action_;
                action();
            }
        });
        left_.insert(left_.begin(), Slot{back_button_, back_button_->size_that_fits({}).width});
    }
    for (auto* side : {&left_, &right_}) {
        for (auto& slot : *side) {
            if (slot.view)
                add_subview(slot.view);
        }
    }
    set_needs_layout();
    set_needs_display();
}

void NavigationBar::layout_subviews() {
    Rect b = bounds();
    // A custom view keeps its own height, centred across the bar; the buttons the bar makes
    // for titles and images have none of their own and take the bar's.
    auto place = [&](Slot& slot, double x) {
        double height = slot.view->frame().height();
        if (height <= 0 || height > b.height())
            height = b.height();
        slot.view->set_frame({x, (b.height() - height) / 2, slot.width, height});
    };

    double left_end = kEdgeMargin;
    for (auto& slot : left_) {
        if (slot.view) {
            place(slot, left_end);
            // A view slot advances by its width plus kItemSpacing, a fixed space by its width
            // alone: two buttons 40 and 30 wide sit at kEdgeMargin and kEdgeMargin + 40 +
            // kItemSpacing.
            left_end += slot.width + kItemSpacing;
        } else {
            left_end += slot.width;
        }
    }
    double right_start = b.width() - kEdgeMargin;
    for (auto& slot : right_) {
        if (slot.view) {
            right_start -= slot.width;
            place(slot, right_start);
            right_start -= kItemSpacing;
        } else {
            right_start -= slot.width;
        }
    }

    // The title centres on the bar when it fits between the sides, else between them.
    View& title = title_view_ ? *title_view_ : static_cast<View&>(*title_label_);
    Size size = title_view_ ? title_view_->frame().size : title_label_->size_that_fits({});
    // Room is never negative, so sides that overlap leave the title a width of 0.
    double room = std::max(0.0, right_start - left_end);
    double width = std::min(size.width, room);
    // A title with no height of its own takes the bar's; none is taller than the bar.
    double height = std::min(size.height > 0 ? size.height : b.height(), b.height());
    double x = (b.width() - width) / 2;
    // Example: a bar 320 wide and a title 100 wide give x = 110; with left_end at 130 that
    // collides, so with right_start 300 the room is 170 and x = 130 + 35 = 165.
    if (x < left_end || x + width > right_start)
        x = left_end + (room - width) / 2;
    title.set_frame({x, (b.height() - height) / 2, width, height});
}

void NavigationBar::draw(Painter& painter) {
    Rect b = bounds();
    if (background_image_ && background_image_->surface()) {
        cairo_t* cr = painter.context();
        cairo_save(cr);
        cairo_pattern_t* tiles = background_image_->pattern();
        // Repeat tiles the image across the whole bar instead of drawing it once.
        cairo_pattern_set_extend(tiles, CAIRO_EXTEND_REPEAT);
        // The pattern is in the picture's pixels, the bar in points.
        cairo_matrix_t to_pixels;
        // The pattern matrix maps the bar's points to the image's pixels: at scale 2, a bar 44
        // points high covers 88 pixel rows of the tile.
        cairo_matrix_init_scale(&to_pixels, background_image_->scale(), background_image_->scale());
        cairo_pattern_set_matrix(tiles, &to_pixels);
        cairo_set_source(cr, tiles);
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_fill(cr);
        cairo_pattern_destroy(tiles);
        cairo_restore(cr);
    }
    // A half-point line along the bottom edge, drawn over any background.
    painter.fill_rect({b.x(), b.max_y() - 0.5, b.width(), 0.5}, Color::white(0.7));
}

}  // namespace lx
