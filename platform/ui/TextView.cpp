/*
 * Keeps the view's text as cleaned UTF-8 with its selection and marked range in UTF-16 units, and
 * an attributed copy that restyle rebuilds from the view's font and colour. Every edit from
 * TextInput goes through replace: it asks the delegate, converts the UTF-16 range to bytes, edits
 * the text, places the caret and marked range, restyles and scrolls, then sends editing-changed
 * and tells the delegate. The geometry lays out the attributed text in a container as wide as the
 * inset text area and shifts it by content_offset_, which scroll_caret_into_view adjusts. draw
 * paints the selection, the text, the marked-text underline and the caret in that order.
 */
#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"
#include "platform/ui/Touch.h"

namespace lx {

namespace {

// The caret's blue at a quarter alpha, so selected text stays readable under it.
constexpr Color kSelectionColor = Color::rgb255(0, 122, 255, 0.25);

// Text the view keeps: well-formed and without NUL, the characters Pango draws one for one
// (see sanitized_utf8). A composed character past Text::max_composed_code_points stays whole
// here, so the delegate sees what was typed and may refuse it; only its drawing is cut.
std::string clean(std::string text) {
    // Text that is already valid and has no NUL is returned as it is, without being re-encoded.
    if (text.find('\0') == std::string::npos && Text::is_valid_utf8(text))
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t c = Text::decode_next(text, offset);
        // Each code point decode_next yields is written out again, and a NUL becomes U+FFFD.
        Text::append_utf8(out, c == 0 ? U'\uFFFD' : c);
    }
    return out;
}

}  // namespace

TextView::TextView(Rect frame) : Control(frame), attributed_("", font_, text_color_) {}

// Text and style -----------------------------------------------------------------------------

void TextView::set_text(std::string text) {
    text = clean(std::move(text));
    marked_.reset();
    const std::size_t end = Text::utf16_length(text);
    // Unchanged text is not restyled, so ranges coloured through set_attributed_text survive
    // setting the same text again.
    if (text != text_) {
        text_ = std::move(text);
        restyle();
    }
    // The caret goes to the end of the cleaned text: "héllo" is 5 UTF-16 units, which gives {5,
    // 0}.
    selection_ = TextRange{end, 0};
    scroll_caret_into_view();
    set_needs_display();
}

void TextView::set_attributed_text(AttributedText text) {
    if (text.text() != text_) {
        // set_text restyles from the view's font, so it must run before the owner's styling is
        // stored on the next line, not after.
        set_text(text.text());
    }
    attributed_ = std::move(text);
    set_needs_display();
}

void TextView::restyle() {
    // Drops any ranges coloured through set_attributed_text.
    attributed_ = AttributedText(text_, font_, text_color_);
}

void TextView::set_font(Font font) {
    font_ = std::move(font);
    restyle();
    set_needs_display();
}

void TextView::set_text_color(Color color) {
    text_color_ = color;
    restyle();
    set_needs_display();
}

void TextView::set_text_alignment(TextAlignment alignment) {
    alignment_ = alignment;
    set_needs_display();
}

void TextView::set_placeholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    set_needs_display();
}

void TextView::set_placeholder_color(Color color) {
    placeholder_color_ = color;
    set_needs_display();
}

void TextView::set_editable(bool editable) {
    editable_ = editable;
    // A view that is editing when it becomes read-only gives up the keyboard.
    if (!editable)
        resign_first_responder();
    set_needs_display();
}

void TextView::set_scroll_enabled(bool enabled) {
    scroll_enabled_ = enabled;
    // With scrolling off, scroll_caret_into_view leaves the offset at zero, so the text jumps back
    // to its start.
    scroll_caret_into_view();
    set_needs_display();
}

void TextView::layout_subviews() {
    Control::layout_subviews();
    // The bounds may have changed, so the caret is checked against the new text area.
    scroll_caret_into_view();
}

// Selection ---------------------------------------------------------------------------------

void TextView::set_selected_range(TextRange range) {
    const std::size_t length = Text::utf16_length(text_);
    range.location = std::min(range.location, length);
    // The location is clamped first, so length - location cannot wrap. For a text of 10 units, {8,
    // 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    range.length = std::min(range.length, length - range.location);
    if (range.length == 0)
        range = TextRange{Text::composed_range_at(text_, range.location).location, 0};
    else
        range = Text::composed_range_for_range(text_, range);
    // Nothing changes, so the delegate hears nothing.
    if (range == selection_)
        return;
    selection_ = range;
    selection_changed();
}

void TextView::selection_changed() {
    scroll_caret_into_view();
    set_needs_display();
    if (auto d = delegate())
        d->text_view_did_change_selection(*this);
}

// Editing -----------------------------------------------------------------------------------

bool TextView::should_become_first_responder() {
    auto d = delegate();
    // With no delegate, editing may always begin.
    return !d || d->text_view_should_begin_editing(*this);
}

bool TextView::should_resign_first_responder() {
    auto d = delegate();
    return !d || d->text_view_should_end_editing(*this);
}

void TextView::did_become_first_responder() {
    send_actions(ControlEventEditingDidBegin);
    scroll_caret_into_view();
    set_needs_display();
    if (auto d = delegate())
        d->text_view_did_begin_editing(*this);
}

void TextView::did_resign_first_responder() {
    // Text still being composed stays as it stands.
    marked_.reset();
    send_actions(ControlEventEditingDidEnd);
    set_needs_display();
    if (auto d = delegate())
        d->text_view_did_end_editing(*this);
}

void TextView::touches_ended(const Touch& touch) {
    // Whether the touch was inside and where it lifted are read before Control handles the touch,
    // so they describe the touch as it was tracked.
    const bool inside = is_tracking() && is_touch_inside(touch);
    const Point point = touch.location_in(*this);
    Control::touches_ended(touch);
    if (!inside || !can_become_first_responder())
        return;
    // A delegate that refuses to begin editing leaves the caret where it was.
    if (!become_first_responder())
        return;
    // Commits any composition, so it does not follow the caret to its new place.
    unmark_text();
    set_selected_range(TextRange{position_at(point), 0});
}

bool TextView::replace(TextRange range, const std::string& input, bool mark) {
    // The delegate is offered the cleaned text, the same text that goes in.
    const std::string replacement = clean(input);
    if (auto d = delegate()) {
        const std::string before = text_;
        if (!d->text_view_should_change_text(*this, range, replacement))
            return false;
        // A delegate that edited the text itself has made the change its own way.
        if (text_ != before)
            return false;
    }
    // The UTF-16 range becomes bytes: in "aéb", the UTF-16 range {1, 1} is the bytes {1, 2}
    // because é takes two bytes.
    const ByteRange bytes = Text::byte_range_for_utf16(text_, range);
    text_.replace(bytes.offset, bytes.length, replacement);
    // The byte offset where the replacement starts is turned back into a UTF-16 position in the
    // new text.
    const std::size_t start = Text::utf16_offset_for_byte(text_, bytes.offset);
    const std::size_t inserted = Text::utf16_length(replacement);
    // A replacement that inserts nothing leaves no marked text, so set_marked_text("") ends the
    // composition.
    if (mark && inserted > 0)
        marked_ = TextRange{start, inserted};
    else
        marked_.reset();
    // The caret goes after what was inserted: a start of 3 with 2 units inserted gives {5, 0}.
    selection_ = TextRange{start + inserted, 0};
    restyle();
    scroll_caret_into_view();
    set_needs_display();
    // Targets hear editing-changed before the delegate hears did-change and did-change-selection.
    send_actions(ControlEventEditingChanged);
    if (auto d = delegate()) {
        d->text_view_did_change(*this);
        d->text_view_did_change_selection(*this);
    }
    return true;
}

void TextView::insert_text(const std::string& input) {
    // Input that arrives while the view is not editing, or is empty, is dropped.
    if (!is_editing() || input.empty())
        return;
    // One kind of line break in the text, whatever the keyboard sent.
    std::string typed = input;
    std::replace(typed.begin(), typed.end(), '\r', '\n');
    // Plain typing commits: it replaces the marked text, or else the selection, and leaves nothing
    // marked.
    replace(marked_.value_or(selection_), typed, false);
}

void TextView::delete_backward() {
    if (!is_editing())
        return;
    if (marked_) {
        // During composition, delete removes the whole marked text.
        replace(*marked_, "", false);
        return;
    }
    TextRange range = selection_;
    if (range.length == 0) {
        if (range.location == 0)
            return;
        // Deletes the whole composed character before the caret: with a 2-unit emoji at 3..5 and
        // the caret at 5, the range is {3, 2}.
        range = Text::composed_range_at(text_, range.location - 1);
    }
    replace(range, "", false);
}

void TextView::press_return() {
    insert_text("\n");
}

void TextView::set_marked_text(const std::string& text) {
    if (!is_editing())
        return;
    // Without this check, an empty marked text with nothing marked would go through replace and
    // delete the selected text.
    if (!marked_ && text.empty())
        return;
    replace(marked_.value_or(selection_), text, true);
}

std::string TextView::copyable_text() const {
    // Text::substring takes the selected UTF-16 range of the text.
    return selection_.length > 0 ? Text::substring(text_, selection_) : text_;
}

void TextView::unmark_text() {
    if (!marked_)
        return;
    marked_.reset();
    // Redrawn so the marked-text underline goes away.
    set_needs_display();
}

// Geometry ----------------------------------------------------------------------------------

Rect TextView::text_area() const {
    const Rect b = bounds();
    // Bounds smaller than the insets give an empty area, not a negative one: a width of 8 gives 8
    // - 10, clamped to 0.
    return Rect(kInset, kInset, std::max(0.0, b.width() - 2 * kInset),
                std::max(0.0, b.height() - 2 * kInset));
}

TextContainer TextView::container() const {
    TextContainer container;
    container.width = text_area().width();
    container.alignment = alignment_;
    return container;
}

Rect TextView::caret_rect() const {
    const Rect area = text_area();
    const auto block = attributed_.lay_out(container());
    const std::size_t byte = Text::byte_offset_for_utf16(text_, selection_.end());
    Rect caret = block->caret_rect(byte);
    // Empty text has no lines to put a caret on. The caret then stands at the line start that
    // matches the alignment, for example at the middle when centred, and is one line of the font
    // high.
    if (block->lines().empty()) {
        double x = 0;
        if (alignment_ == TextAlignment::Center)
            x = area.width() / 2;
        else if (alignment_ == TextAlignment::Right)
            x = area.width();
        caret = Rect(x, 0, 0, font_.line_height());
    }
    // Moved from text coordinates into bounds by the area origin, less the content offset. The
    // width is always kCaretWidth.
    return Rect(area.x() + caret.x() - content_offset_.x, area.y() + caret.y() - content_offset_.y,
                kCaretWidth, caret.height());
}

std::size_t TextView::position_at(Point point) const {
    const Rect area = text_area();
    const auto block = attributed_.lay_out(container());
    // The inverse of caret_rect: the point moves into text coordinates before it is hit-tested.
    const Point in_text(point.x - area.x() + content_offset_.x,
                        point.y - area.y() + content_offset_.y);
    const std::size_t utf16 = Text::utf16_offset_for_byte(text_, block->byte_index_at(in_text));
    // The position moves to the start of the composed character it falls in, so a tap never splits
    // one.
    return Text::composed_range_at(text_, utf16).location;
}

void TextView::scroll_caret_into_view() {
    Point offset;
    if (scroll_enabled_ && is_editing()) {
        const Rect area = text_area();
        const Rect caret = caret_rect();
        // The caret's place in the text, whatever the offset now.
        const double top = caret.y() - area.y() + content_offset_.y;
        offset.y = content_offset_.y;
        if (top < offset.y)
            offset.y = top;
        else if (top + caret.height() > offset.y + area.height())
            offset.y = top + caret.height() - area.height();
        const double text_height = attributed_.lay_out(container())->size().height;
        // Kept between 0 and the height of the text past the area, so the view never scrolls above
        // the text or beyond its end.
        offset.y = std::clamp(offset.y, 0.0, std::max(0.0, text_height - area.height()));
    }
    // Only y is compared; the offset's x is left unchanged.
    if (offset.y != content_offset_.y) {
        content_offset_ = offset;
        set_needs_display();
    }
}

// Drawing -----------------------------------------------------------------------------------

void TextView::draw(Painter& painter) {
    const Rect area = text_area();
    painter.save();
    // Widened by kCaretWidth so a caret at the right edge, x = area width, is still visible.
    painter.clip_rect(Rect(area.x(), area.y(), area.width() + kCaretWidth, area.height()));
    if (text_.empty()) {
        // The placeholder is drawn directly, not laid out, and shows only while the text is empty.
        if (!placeholder_.empty())
            painter.draw_text(placeholder_, area, font_, placeholder_color_, alignment_);
    } else {
        const auto block = attributed_.lay_out(container());
        const Point origin(area.x() - content_offset_.x, area.y() - content_offset_.y);
        // A selection is painted only while editing, behind the text.
        if (selection_.length > 0 && is_editing()) {
            const ByteRange bytes = Text::byte_range_for_utf16(text_, selection_);
            for (const Rect& r : block->rects_for_bytes(bytes.offset, bytes.end()))
                painter.fill_rect(Rect(origin.x + r.x(), origin.y + r.y(), r.width(), r.height()),
                                  kSelectionColor);
        }
        painter.draw_text_block(*block, Rect(origin, Size(area.width(), block->size().height)),
                                LineBreakMode::WordWrap, text_color_);
        // The input method's text is underlined until it is committed.
        if (marked_) {
            const ByteRange bytes = Text::byte_range_for_utf16(text_, *marked_);
            for (const Rect& r : block->rects_for_bytes(bytes.offset, bytes.end()))
                painter.fill_rect(Rect(origin.x + r.x(), origin.y + r.max_y() - 1, r.width(), 1),
                                  text_color_);
        }
    }
    // No caret is drawn while a range is selected.
    if (is_editing() && selection_.length == 0)
        painter.fill_rect(caret_rect(), kCaretColor);
    painter.restore();
}

}  // namespace lx
