/*
 * Builds a bar that owns one text field, keeps it inset by kFieldInset on every side at layout,
 * and paints either the background image stretched over the bounds or the grey bar colour beneath
 * it. The text and placeholder calls pass straight through to the field.
 */
#include "platform/ui/SearchBar.h"

#include "platform/graphics/Painter.h"
#include "platform/ui/TextField.h"

namespace lx {

const Color SearchBar::kBarColor = Color::rgb255(201, 201, 206);

SearchBar::SearchBar(Rect frame) : View(frame) {
    field_ = View::make<TextField>();
    field_->set_border_style(TextBorderStyle::RoundedRect);
    field_->set_background_color(Color::white());
    field_->set_font(Font::system(14));
    field_->set_placeholder("搜索");
    add_subview(field_);
}

std::string SearchBar::text() const {
    return field_->text();
}

void SearchBar::set_placeholder(std::string placeholder) {
    field_->set_placeholder(std::move(placeholder));
}

void SearchBar::set_background_image(ImageRef image) {
    background_image_ = std::move(image);
    set_needs_display();
}

void SearchBar::layout_subviews() {
    // For example, a 320 by 44 bar gives a field at (8, 8) that is 304 by 28.
    field_->set_frame(bounds().inset_by({kFieldInset, kFieldInset, kFieldInset, kFieldInset}));
}

void SearchBar::draw(Painter& painter) {
    // Any set image replaces the grey fill entirely, even one that draws nothing.
    if (background_image_)
        painter.draw_image(*background_image_, bounds());
    else
        painter.fill_rect(bounds(), kBarColor);
}

}  // namespace lx
