/*
 * A one-line editable text control. Every edit goes through replace, which lets the delegate
 * refuse, turns the UTF-16 range into a byte range, splices the text, then sends EditingChanged
 * and tells the delegate. insert_text, paste and delete_backward act only while editing, and only
 * at the end of the text. Drawing paints the border, then the text or a placeholder clipped to the
 * text rect, with the placeholder layout cached by size, and puts the caret at the end while
 * editing.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"
#include "platform/ui/Touch.h"

namespace lx {

namespace {

constexpr Color kBorder = Color::rgb255(204, 204, 204);
constexpr double kPadding = 7;

// Newlines end a one-line field's input.
bool is_line_break(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
    set_content_vertical_alignment(ContentVerticalAlignment::Center);
}

TextField::~TextField() = default;

void TextField::set_text(std::string text) {
    // Line breaks are stripped before the comparison, so "a\nb" is stored as "ab", and setting the
    // same text again does nothing.
    std::erase_if(text, is_line_break);
    if (text == text_)
        return;
    text_ = std::move(text);
    set_needs_display();
}

void TextField::set_placeholder(std::string placeholder) {
    if (placeholder == placeholder_)
        return;
    placeholder_ = std::move(placeholder);
    invalidate_placeholder_layout();
}

void TextField::set_font(Font font) {
    font_ = std::move(font);
    invalidate_placeholder_layout();
}

void TextField::set_text_color(Color color) {
    text_color_ = color;
    set_needs_display();
}

void TextField::set_placeholder_color(Color color) {
    placeholder_color_ = color;
    set_needs_display();
}

void TextField::set_text_alignment(TextAlignment alignment) {
    alignment_ = alignment;
    invalidate_placeholder_layout();
}

void TextField::set_secure_text_entry(bool secure) {
    secure_ = secure;
    set_needs_display();
}

void TextField::set_border_style(TextBorderStyle style) {
    border_style_ = style;
    // Only these two styles force a white background; switching back to None or Line leaves it
    // white.
    if (style == TextBorderStyle::RoundedRect || style == TextBorderStyle::Bezel)
        set_background_color(Color::white());
    set_needs_display();
}

void TextField::set_left_view(std::shared_ptr<View> view) {
    if (left_view_)
        left_view_->remove_from_superview();
    left_view_ = std::move(view);
    if (left_view_)
        add_subview(left_view_);
    set_needs_layout();
}

void TextField::layout_subviews() {
    if (!left_view_)
        return;
    const Rect f = left_view_->frame();
    // The left view keeps its own size at x 0, centred vertically.
    left_view_->set_frame(Rect(0, (bounds().height() - f.height()) / 2, f.width(), f.height()));
}

double TextField::text_inset() const {
    return border_style_ == TextBorderStyle::None ? 0 : kPadding;
}

// For a 200×31 field with a Line border and a left view ending at 24, the text starts at 24 and is
// 200 − 24 − 7 = 169 wide; the height is one line, capped by the bounds and centred.
Rect TextField::text_rect() const {
    const Rect b = bounds();
    double left = text_inset();
    if (left_view_)
        left = std::max(left, left_view_->frame().max_x());
    const double right = text_inset();
    const double height = std::min(b.height(), font_.line_height());
    return Rect(left, (b.height() - height) / 2, std::max(0.0, b.width() - left - right), height);
}

std::string TextField::shown_text() const {
    if (!secure_)
        return text_;
    std::string bullets;
    // One bullet per composed character, so a character made of several code points shows as a
    // single bullet.
    for (size_t i = 0, n = Text::composed_count(text_); i < n; ++i)
        bullets += "\u2022";
    return bullets;
}

// Editing -----------------------------------------------------------------------------------

bool TextField::should_become_first_responder() {
    auto d = delegate();
    return !d || d->text_field_should_begin_editing(*this);
}

bool TextField::should_resign_first_responder() {
    auto d = delegate();
    return !d || d->text_field_should_end_editing(*this);
}

void TextField::did_become_first_responder() {
    send_actions(ControlEventEditingDidBegin);
    if (auto d = delegate())
        d->text_field_did_begin_editing(*this);
}

void TextField::did_resign_first_responder() {
    send_actions(ControlEventEditingDidEnd);
    if (auto d = delegate())
        d->text_field_did_end_editing(*this);
}

void TextField::touches_ended(const Touch& touch) {
    // Both are read before the base class handles the lift, so editing begins only for a tracked
    // touch that lifts inside an enabled field.
    const bool tracked = is_tracking();
    const bool inside = tracked && is_touch_inside(touch);
    Control::touches_ended(touch);
    if (inside && is_enabled())
        become_first_responder();
}

void TextField::replace(TextRange range, const std::string& replacement) {
    // A refused change leaves the text unchanged and sends no event.
    if (auto d = delegate();
        d && !d->text_field_should_change_characters(*this, range, replacement))
        return;
    const ByteRange bytes = Text::byte_range_for_utf16(text_, range);
    text_.replace(bytes.offset, bytes.length, replacement);
    set_needs_display();
    send_actions(ControlEventEditingChanged);
    if (auto d = delegate())
        d->text_field_did_change(*this);
}

void TextField::insert_text(const std::string& input) {
    if (!is_editing())
        return;
    // Text up to a line break is typed; the line break presses return.
    const auto line_end = std::find_if(input.begin(), input.end(), is_line_break);
    // For input "hi\nthere", "hi" is appended and return is pressed; the text after the break is
    // dropped.
    const std::string typed(input.begin(), line_end);
    if (!typed.empty())
        replace(TextRange{Text::utf16_length(text_), 0}, typed);
    if (line_end != input.end())
        press_return();
}

void TextField::paste(const std::string& text) {
    if (!is_editing())
        return;
    std::string line = text;
    // Each break becomes a space, so "a\r\nb" pastes as "a  b".
    std::replace_if(line.begin(), line.end(), is_line_break, ' ');
    replace(TextRange{Text::utf16_length(text_), 0}, line);
}

void TextField::delete_backward() {
    if (!is_editing() || text_.empty())
        return;
    const auto ranges = Text::composed_ranges(text_);
    if (ranges.empty())
        return;
    // Removes the whole last composed character, not just its last byte or code unit.
    replace(ranges.back(), "");
}

void TextField::press_return() {
    if (!is_editing())
        return;
    auto d = delegate();
    // EditingDidEndOnExit is sent only when the delegate, if any, allows the return.
    if (d && !d->text_field_should_return(*this))
        return;
    send_actions(ControlEventEditingDidEndOnExit);
}

// Drawing -----------------------------------------------------------------------------------

void TextField::invalidate_placeholder_layout() {
    placeholder_layout_.reset();
    set_needs_display();
}

const TextBlock& TextField::placeholder_layout(Size size) {
    // The cached layout is reused only for the same size; one line, tail-truncated, and invalid
    // UTF-8 in the placeholder is cleaned first.
    if (placeholder_layout_ && placeholder_layout_size_ == size)
        return *placeholder_layout_;
    const TextContainer container{size.width, 1, size.height, LineBreakMode::TruncateTail,
                                  alignment_};
    placeholder_layout_ =
        is_clean_utf8(placeholder_)
            ? std::make_unique<TextBlock>(placeholder_, font_, nullptr, container)
            : std::make_unique<TextBlock>(sanitized_utf8(placeholder_), font_, nullptr, container);
    placeholder_layout_size_ = size;
    return *placeholder_layout_;
}

void TextField::draw(Painter& painter) {
    const Rect b = bounds();
    switch (border_style_) {
        case TextBorderStyle::None:
            break;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            painter.stroke_rect(Rect(0.5, 0.5, b.width() - 1, b.height() - 1), kBorder);
            break;
        case TextBorderStyle::RoundedRect:
            painter.stroke_rounded_rect(Rect(0.5, 0.5, b.width() - 1, b.height() - 1), 5, kBorder);
            break;
    }

    const Rect rect = text_rect();
    const std::string shown = shown_text();
    painter.save();
    // Widened by the caret width so a caret at the right edge of the text rect still shows.
    painter.clip_rect(Rect(rect.x(), 0, rect.width() + kCaretWidth, b.height()));
    double caret_x = rect.x();
    if (shown.empty()) {
        // The placeholder appears only when the shown text is empty, the placeholder is set and
        // its colour is not clear; the caret then sits at the aligned start.
        if (!placeholder_.empty() && !placeholder_color_.is_clear())
            painter.draw_text_block(placeholder_layout(rect.size), rect,
                                    LineBreakMode::TruncateTail, placeholder_color_);
        if (alignment_ == TextAlignment::Center)
            caret_x = rect.mid_x();
        else if (alignment_ == TextAlignment::Right)
            caret_x = rect.max_x();
    } else {
        const double width = TextLayout::measure_line(shown, font_).width;
        double x = rect.x();
        if (alignment_ == TextAlignment::Center)
            x = rect.mid_x() - width / 2;
        else if (alignment_ == TextAlignment::Right)
            x = rect.max_x() - width;
        // While editing, the end of a long text stays in view.
        if (is_editing() && x + width > rect.max_x())
            x = rect.max_x() - width;
        painter.draw_text(shown, Rect(x, rect.y(), width, rect.height()), font_, text_color_,
                          TextAlignment::Left, LineBreakMode::Clip, 1);
        caret_x = x + width;
    }
    if (is_editing())
        painter.fill_rect(Rect(caret_x, rect.y(), kCaretWidth, rect.height()), kCaretColor);
    painter.restore();
}

}  // namespace lx
