/*
 * Builds a table row view: the constructor makes a white 320×44 cell whose content view fills it,
 * and the text label, detail label and image view are made only on first request, added to the
 * content view and followed by a layout request. layout_subviews splits the bounds into a body
 * above any bottom separator, sizes the two background views to that body, narrows the content
 * view by the accessory width, then places image and labels by style. update_selection_look adds
 * or removes the selected background whenever selection, highlight or selection style changes.
 * draw paints the built-in accessory glyph and the separator lines the table asked for.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/graphics/Painter.h"

namespace lx {

namespace {

constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;
constexpr Color kSelectedBackground = Color::rgb255(217, 217, 217);
constexpr Color kDetailGray = Color::rgb255(142, 142, 147);
constexpr Color kCheckmarkTint = Color::rgb255(0, 122, 255);
constexpr Color kChevronGray = Color::rgb255(199, 199, 204);

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuse_identifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuse_identifier_(std::move(reuse_identifier)) {
    set_background_color(Color::white());
    // Made at the construction size; layout_subviews later resizes it to the body minus the
    // accessory.
    content_view_ = View::make<View>(bounds());
    add_subview(content_view_);
}

std::shared_ptr<Label> TableViewCell::text_label() {
    if (!text_label_) {
        text_label_ = View::make<Label>();
        text_label_->set_font(Font::system(18));
        content_view_->add_subview(text_label_);
        set_needs_layout();
    }
    return text_label_;
}

std::shared_ptr<Label> TableViewCell::detail_text_label() {
    // The default style gets no detail label at all, so callers must handle a null result.
    if (style_ == TableViewCellStyle::Default)
        return nullptr;
    if (!detail_text_label_) {
        detail_text_label_ = View::make<Label>();
        switch (style_) {
            case TableViewCellStyle::Value1:
                detail_text_label_->set_font(Font::system(17));
                detail_text_label_->set_text_color(kDetailGray);
                detail_text_label_->set_text_alignment(TextAlignment::Right);
                break;
            case TableViewCellStyle::Value2:
                detail_text_label_->set_font(Font::bold_system(15));
                break;
            case TableViewCellStyle::Subtitle:
            case TableViewCellStyle::Default:
                detail_text_label_->set_font(Font::system(12));
                break;
        }
        content_view_->add_subview(detail_text_label_);
        set_needs_layout();
    }
    return detail_text_label_;
}

std::shared_ptr<ImageView> TableViewCell::image_view() {
    if (!image_view_) {
        image_view_ = View::make<ImageView>();
        content_view_->add_subview(image_view_);
        set_needs_layout();
    }
    return image_view_;
}

void TableViewCell::set_accessory_type(TableViewCellAccessoryType type) {
    accessory_type_ = type;
    set_needs_layout();
}

void TableViewCell::set_accessory_view(std::shared_ptr<View> view) {
    // The accessory view goes on the cell itself, not the content view, so it stays outside the
    // narrowed content frame.
    if (accessory_view_)
        accessory_view_->remove_from_superview();
    accessory_view_ = std::move(view);
    if (accessory_view_)
        add_subview(accessory_view_);
    set_needs_layout();
}

void TableViewCell::set_selection_style(TableViewCellSelectionStyle style) {
    selection_style_ = style;
    update_selection_look();
}

void TableViewCell::set_selected(bool selected, bool) {
    if (selected == selected_)
        return;
    selected_ = selected;
    update_selection_look();
}

void TableViewCell::set_highlighted(bool highlighted, bool) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    update_selection_look();
}

void TableViewCell::set_background_view(std::shared_ptr<View> view) {
    if (background_view_)
        background_view_->remove_from_superview();
    background_view_ = std::move(view);
    // Index 0 keeps the background under every other subview, including the selected background,
    // which goes just below the content view.
    if (background_view_)
        insert_subview_at(background_view_, 0);
    set_needs_layout();
}

std::shared_ptr<View> TableViewCell::selected_background_view() {
    // Made here but not added to the view tree; only update_selection_look inserts it, while
    // layout sizes it whenever it exists.
    if (!selected_background_view_) {
        selected_background_view_ = View::make<View>();
        selected_background_view_->set_background_color(kSelectedBackground);
    }
    return selected_background_view_;
}

void TableViewCell::set_selected_background_view(std::shared_ptr<View> view) {
    if (selected_background_view_)
        selected_background_view_->remove_from_superview();
    // The new view is shown at once if the cell is already selected or highlighted.
    selected_background_view_ = std::move(view);
    update_selection_look();
}

void TableViewCell::update_selection_look() {
    // For example, highlighted with style Gray shows the view; selected with style None removes
    // it.
    const bool show =
        (selected_ || highlighted_) && selection_style_ != TableViewCellSelectionStyle::None;
    if (show) {
        auto view = selected_background_view();
        // Above the background view, below the content.
        insert_subview_below(view, content_view_);
    } else if (selected_background_view_) {
        selected_background_view_->remove_from_superview();
    }
    set_needs_layout();
}

void TableViewCell::set_separator(const Separator& separator) {
    // The defaulted equality compares every field, so an unchanged separator causes no new layout.
    if (separator == separator_)
        return;
    separator_ = separator;
    set_needs_layout();
}

// A custom view takes its own width plus the 15-point margin (a 24-wide view gives 39); any
// built-in type other than None takes a fixed 33.
double TableViewCell::accessory_width() const {
    if (accessory_view_)
        return accessory_view_->frame().width() + kMargin;
    return accessory_type_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
}

void TableViewCell::layout_subviews() {
    const Rect b = bounds();
    // A bottom separator takes 0.5 points from the body, so a 44-high cell gives a 43.5-high body.
    const double bottom = separator_.bottom ? kSeparatorThickness : 0;
    const Rect body(0, 0, b.width(), std::max(0.0, b.height() - bottom));
    if (background_view_)
        background_view_->set_frame(body);
    if (selected_background_view_)
        selected_background_view_->set_frame(body);
    const double accessory = accessory_width();
    // With a built-in accessory on a 320-wide cell the content view is 287 wide.
    content_view_->set_frame(Rect(0, 0, std::max(0.0, b.width() - accessory), body.height()));
    if (accessory_view_) {
        const Rect f = accessory_view_->frame();
        // Keeps the accessory view's own size, 15 points from the right edge, centred in the body.
        accessory_view_->set_frame(Rect(b.width() - kMargin - f.width(),
                                        (body.height() - f.height()) / 2, f.width(), f.height()));
    }

    const double cw = content_view_->bounds().width();
    const double ch = content_view_->bounds().height();
    double x = kMargin;
    // The image keeps its natural size at the left margin, and the text starts after it and
    // another margin: a 29-wide image puts text at 15 + 29 + 15 = 59.
    if (image_view_ && image_view_->image()) {
        const Size s = image_view_->image()->size();
        image_view_->set_frame(Rect(kMargin, (ch - s.height) / 2, s.width, s.height));
        x += s.width + kMargin;
    }
    // Clamped at zero so a narrow cell never gives a negative width; a 287-wide content view with
    // no image gives 257.
    const double width = std::max(0.0, cw - x - kMargin);
    switch (style_) {
        case TableViewCellStyle::Default:
            if (text_label_)
                text_label_->set_frame(Rect(x, 0, width, ch));
            break;
        // Both labels share one frame; the detail label's right alignment, set when it was made,
        // puts its text at the far end.
        case TableViewCellStyle::Value1:
            if (text_label_)
                text_label_->set_frame(Rect(x, 0, width, ch));
            if (detail_text_label_)
                detail_text_label_->set_frame(Rect(x, 0, width, ch));
            break;
        // The title column is at most 67 points and right-aligned on every layout, followed by a
        // 6-point gap and then the detail.
        case TableViewCellStyle::Value2: {
            const double title = std::min(67.0, width);
            if (text_label_) {
                text_label_->set_text_alignment(TextAlignment::Right);
                text_label_->set_frame(Rect(x, 0, title, ch));
            }
            if (detail_text_label_)
                detail_text_label_->set_frame(
                    Rect(x + title + 6, 0, std::max(0.0, width - title - 6), ch));
            break;
        }
        // The two lines are stacked and centred together by their font line heights; a missing
        // label adds no height.
        case TableViewCellStyle::Subtitle: {
            const double top_h = text_label_ ? text_label_->font().line_height() : 0;
            const double sub_h = detail_text_label_ ? detail_text_label_->font().line_height() : 0;
            const double y = (ch - top_h - sub_h) / 2;
            if (text_label_)
                text_label_->set_frame(Rect(x, y, width, top_h));
            if (detail_text_label_)
                detail_text_label_->set_frame(Rect(x, y + top_h, width, sub_h));
            break;
        }
    }
}

void TableViewCell::draw(Painter& painter) {
    const Rect b = bounds();
    const double body = std::max(0.0, b.height() - (separator_.bottom ? kSeparatorThickness : 0));
    // Glyphs are drawn only without a custom accessory view, around cx = width − 15 and the middle
    // of the body; the detail-disclosure type draws the same chevron as the disclosure indicator.
    if (!accessory_view_) {
        const double cx = b.width() - kMargin;
        const double cy = body / 2;
        if (accessory_type_ == TableViewCellAccessoryType::Checkmark) {
            painter.draw_line({cx - 13, cy}, {cx - 8, cy + 5}, kCheckmarkTint, 2);
            painter.draw_line({cx - 8, cy + 5}, {cx, cy - 6}, kCheckmarkTint, 2);
        } else if (accessory_type_ == TableViewCellAccessoryType::DisclosureIndicator ||
                   accessory_type_ == TableViewCellAccessoryType::DetailDisclosureButton) {
            painter.draw_line({cx - 7, cy - 6}, {cx - 1, cy}, kChevronGray, 2);
            painter.draw_line({cx - 1, cy}, {cx - 7, cy + 6}, kChevronGray, 2);
        }
    }
    // The bottom line runs from the left inset to width minus the right inset at the top of the
    // separator strip and is skipped when the insets leave no width; the top line always spans the
    // full width.
    const double left = separator_.left_inset;
    const double right = b.width() - separator_.right_inset;
    if (separator_.bottom && right > left)
        painter.fill_rect(Rect(left, body, right - left, kSeparatorThickness), separator_.color);
    if (separator_.top)
        painter.fill_rect(Rect(0, 0, b.width(), kSeparatorThickness), separator_.color);
}

}  // namespace lx
