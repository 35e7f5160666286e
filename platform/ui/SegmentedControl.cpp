/*
 * Keeps the segment titles, the selected index (-1 for none), the tint and the per-state title
 * attributes, and splits the bounds width evenly to get each segment's rect. draw fills the
 * selected segment inside the rounded outline, then strokes the outline and the dividers. It draws
 * each title from a TextBlock cached per segment in title_layouts_, rebuilt only when the font or
 * the title rect's size differs from the cached ones. touches_ended turns a tap on an unselected
 * segment into a selection plus ControlEventValueChanged.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"
#include "platform/ui/Touch.h"

namespace lx {

namespace {

const Font kDefaultFont = Font::system(13);

}  // namespace

// title_layouts_ is declared after items_, so it is sized from the moved-in items and holds one
// cache slot per segment.
SegmentedControl::SegmentedControl(std::vector<std::string> items, Rect frame)
    : Control(frame), items_(std::move(items)), title_layouts_(items_.size()) {}

SegmentedControl::~SegmentedControl() = default;

std::string SegmentedControl::title_for_segment(int index) const {
    if (index < 0 || index >= number_of_segments())
        return {};
    return items_[static_cast<size_t>(index)];
}

void SegmentedControl::set_selected_segment_index(int index) {
    // An out-of-range index, such as 5 with three segments, clears the selection instead of being
    // clamped.
    selected_ = index >= 0 && index < number_of_segments() ? index : -1;
    set_needs_display();
}

void SegmentedControl::set_tint_color(Color color) {
    tint_ = color;
    set_needs_display();
}

SegmentedControl::TitleAttributes SegmentedControl::title_text_attributes(unsigned state) const {
    auto it = attributes_.find(state);
    return it == attributes_.end() ? TitleAttributes{} : it->second;
}

void SegmentedControl::set_title_text_attributes(TitleAttributes attributes, unsigned state) {
    attributes_[state] = std::move(attributes);
    set_needs_display();
}

Font SegmentedControl::title_font(int index) const {
    // Only the normal and selected entries are ever read; attributes stored under any other state
    // value never affect drawing.
    unsigned state = index == selected_ ? ControlStateSelected : ControlStateNormal;
    return title_text_attributes(state).font.value_or(kDefaultFont);
}

Color SegmentedControl::title_color(int index) const {
    const bool selected = index == selected_;
    auto attributes = title_text_attributes(selected ? ControlStateSelected : ControlStateNormal);
    // An unset selected colour falls back to white, which is drawn over the tint fill, and an
    // unset normal colour falls back to the tint.
    return attributes.color.value_or(selected ? Color::white() : tint_);
}

Rect SegmentedControl::segment_rect(int index) const {
    const Rect b = bounds();
    // The empty check avoids a division by zero. For example, 300 points wide with three segments
    // gives 100-point segments, and segment 2 starts at x + 200.
    const double width = items_.empty() ? 0 : b.width() / number_of_segments();
    return {b.x() + width * index, b.y(), width, b.height()};
}

void SegmentedControl::touches_ended(const Touch& touch) {
    Control::touches_ended(touch);
    const Point p = touch.location_in(*this);
    // Touches that end outside the bounds, or on a disabled control, change nothing.
    if (!bounds().contains(p) || !is_enabled())
        return;
    for (int i = 0; i < number_of_segments(); ++i) {
        // A tap on the segment that is already selected sends no event.
        if (segment_rect(i).contains(p) && i != selected_) {
            set_selected_segment_index(i);
            send_actions(ControlEventValueChanged);
            return;
        }
    }
}

void SegmentedControl::draw(Painter& painter) {
    // The half-point inset keeps the 1-point outline inside the bounds.
    const Rect box = bounds().inset_by({0.5, 0.5, 0.5, 0.5});
    if (selected_ >= 0) {
        painter.save();
        // Clipping to the rounded box keeps the square fill of an end segment out of the rounded
        // corners.
        painter.clip_rounded_rect(box, kCornerRadius);
        painter.fill_rect(segment_rect(selected_), tint_);
        painter.restore();
    }
    painter.stroke_rounded_rect(box, kCornerRadius, tint_, 1);
    for (int i = 0; i < number_of_segments(); ++i) {
        const Rect r = segment_rect(i);
        if (i > 0)
            painter.draw_line({r.x(), box.y()}, {r.x(), box.max_y()}, tint_, 1);
        const Font font = title_font(i);
        // Centres one line of text vertically. For example, a 30-high segment with a 16-point line
        // height gives top = 7 and a title rect 23 high.
        const double top = r.y() + (r.height() - font.line_height()) / 2;
        const Rect title_rect(r.x(), top, r.width(), r.max_y() - top);
        const Color color = title_color(i);
        // Empty titles and clear colours skip both the layout and the drawing.
        if (!items_[static_cast<size_t>(i)].empty() && !color.is_clear())
            painter.draw_text_block(title_block(i, font, title_rect.size), title_rect,
                                    LineBreakMode::WordWrap, color);
    }
}

const TextBlock& SegmentedControl::title_block(int index, const Font& font, Size size) {
    TitleLayout& kept = title_layouts_[static_cast<size_t>(index)];
    // A hit needs both the font and the size to match, so a change of selection state that changes
    // the font also relays out the title.
    if (kept.block && kept.font == font && kept.size == size)
        return *kept.block;
    const std::string& title = items_[static_cast<size_t>(index)];
    const TextContainer container{size.width, 0, size.height, LineBreakMode::WordWrap,
                                  TextAlignment::Center};
    // Invalid UTF-8 is sanitized only for the laid-out block; the stored title, returned by
    // title_for_segment, keeps its original bytes.
    kept.block = is_clean_utf8(title)
                     ? std::make_unique<TextBlock>(title, font, nullptr, container)
                     : std::make_unique<TextBlock>(sanitized_utf8(title), font, nullptr, container);
    kept.font = font;
    kept.size = size;
    return *kept.block;
}

std::string SegmentedControl::visible_text() const {
    std::string text;
    for (const auto& item : items_)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

}  // namespace lx
