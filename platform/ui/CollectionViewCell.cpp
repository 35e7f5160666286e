/*
 * Gives a cell a content view, a background view and a selected background view, all sized to the
 * bounds on each layout. The background view sits at index 0, behind everything; the selected
 * background view is put just below the content view only while the cell is selected or
 * highlighted, and removed otherwise.
 */
#include "platform/ui/CollectionViewCell.h"

namespace lx {

CollectionViewCell::CollectionViewCell(Rect frame) : CollectionReusableView(frame) {
    content_view_ = View::make<View>(bounds());
    add_subview(content_view_);
}

void CollectionViewCell::set_background_view(std::shared_ptr<View> view) {
    if (background_view_)
        background_view_->remove_from_superview();
    background_view_ = std::move(view);
    // Index 0 keeps the background behind both the content view and the selected background.
    if (background_view_)
        insert_subview_at(background_view_, 0);
    set_needs_layout();
}

void CollectionViewCell::set_selected_background_view(std::shared_ptr<View> view) {
    if (selected_background_view_)
        selected_background_view_->remove_from_superview();
    selected_background_view_ = std::move(view);
    // A new selected background shows at once if the cell is already selected or highlighted.
    update_selection_look();
}

void CollectionViewCell::set_selected(bool selected) {
    // An unchanged state returns early, skipping the re-insert and layout request.
    if (selected == selected_)
        return;
    selected_ = selected;
    update_selection_look();
}

void CollectionViewCell::set_highlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    update_selection_look();
}

void CollectionViewCell::update_selection_look() {
    if (!selected_background_view_)
        return;
    if (selected_ || highlighted_)
        insert_subview_below(selected_background_view_, content_view_);
    else
        selected_background_view_->remove_from_superview();
    set_needs_layout();
}

void CollectionViewCell::layout_subviews() {
    const Rect b = bounds();
    content_view_->set_frame(b);
    if (background_view_)
        background_view_->set_frame(b);
    if (selected_background_view_)
        selected_background_view_->set_frame(b);
}

}  // namespace lx
