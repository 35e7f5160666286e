/*
 * Draws a control whose title, title colour, image and background image are kept per control
 * state; each is read for the current state, falling back to the normal state's entry.
 * layout_content places the image then the title side by side inside the content insets under the
 * control's alignments, each shifted by its own insets. Drawing, the title and image rects and
 * drawing_rect all use that layout, while size_that_fits measures the unclipped content. Setters
 * that can move content mark the old area before the change and the new one after. The laid-out
 * title is cached as a text block, rebuilt when its text or size changes.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

namespace {

constexpr Color kSystemTint = Color::rgb255(0, 122, 255);
constexpr Color kSystemDisabled = Color::rgb255(143, 143, 148);

// How far insets move a rect along one axis under an alignment.
double shift(double lead, double trail, int alignment /* -1 lead, 0 centre, 1 trail */) {
    // Example: lead 4, trail 10: leading alignment moves by 4, trailing by -10 and centred by (4 -
    // 10) / 2 = -3.
    if (alignment < 0)
        return lead;
    if (alignment > 0)
        return -trail;
    return (lead - trail) / 2;
}

}  // namespace

Button::Button(Rect frame, ButtonType type) : Control(frame), type_(type) {}

template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    // Keys are whole state masks, so a state with several bits set matches only an entry made for
    // that exact mask; otherwise the normal entry is used, and null comes back when neither
    // exists.
    if (auto it = values.find(state); it != values.end())
        return &it->second;
    if (auto it = values.find(ControlStateNormal); it != values.end())
        return &it->second;
    return nullptr;
}

void Button::set_title(std::string title, unsigned state) {
    set_needs_display();  // where the content was
    titles_[state] = std::move(title);
    // Marks the new content area too; insets can put content outside bounds, which drawing_rect
    // includes.
    set_needs_display();
}

std::optional<std::string> Button::title_for_state(unsigned state) const {
    // Only the exact state's entry, with no fall back, unlike current_title.
    if (auto it = titles_.find(state); it != titles_.end())
        return it->second;
    return std::nullopt;
}

std::string Button::current_title() const {
    const std::string* title = lookup(titles_, state());
    return title ? *title : std::string();
}

void Button::set_title_color(Color color, unsigned state) {
    title_colors_[state] = color;
    set_needs_display();
}

std::optional<Color> Button::title_color_for_state(unsigned state) const {
    if (auto it = title_colors_.find(state); it != title_colors_.end())
        return it->second;
    return std::nullopt;
}

Color Button::current_title_color() const {
    const unsigned s = state();
    // An entry for the exact state wins outright, even on a system button.
    if (auto it = title_colors_.find(s); it != title_colors_.end())
        return it->second;
    // Otherwise the normal entry is used, or the type's default when there is none.
    Color color = type_ == ButtonType::System ? kSystemTint : Color::white();
    if (auto it = title_colors_.find(ControlStateNormal); it != title_colors_.end())
        color = it->second;
    // A system button then overrides that fallback: disabled always shows the grey, checked before
    // highlight, and highlighted keeps a fifth of the alpha, e.g. 1 becomes 0.2.
    if (type_ == ButtonType::System) {
        if (s & ControlStateDisabled)
            return kSystemDisabled;
        if (s & ControlStateHighlighted)
            return color.with_alpha(color.a * 0.2);
    }
    return color;
}

void Button::set_image(ImageRef image, unsigned state) {
    set_needs_display();  // where the content was
    images_[state] = std::move(image);
    set_needs_display();
}

ImageRef Button::image_for_state(unsigned state) const {
    auto it = images_.find(state);
    return it != images_.end() ? it->second : nullptr;
}

ImageRef Button::current_image() const {
    const ImageRef* image = lookup(images_, state());
    return image ? *image : nullptr;
}

void Button::set_background_image(ImageRef image, unsigned state) {
    background_images_[state] = std::move(image);
    set_needs_display();
}

ImageRef Button::background_image_for_state(unsigned state) const {
    auto it = background_images_.find(state);
    return it != background_images_.end() ? it->second : nullptr;
}

ImageRef Button::current_background_image() const {
    const ImageRef* image = lookup(background_images_, state());
    return image ? *image : nullptr;
}

void Button::set_title_font(Font font) {
    set_needs_display();  // where the content was
    title_font_ = std::move(font);
    // The cached block was laid out with the old font and its cache key ignores the font, so it
    // must be dropped.
    title_block_.reset();
    set_needs_display();
}

void Button::set_content_edge_insets(EdgeInsets insets) {
    set_needs_display();  // where the content was
    content_insets_ = insets;
    set_needs_display();
}

void Button::set_title_edge_insets(EdgeInsets insets) {
    set_needs_display();  // where the content was
    title_insets_ = insets;
    set_needs_display();
}

void Button::set_image_edge_insets(EdgeInsets insets) {
    set_needs_display();  // where the content was
    image_insets_ = insets;
    set_needs_display();
}

Rect Button::drawing_rect() const {
    Rect image_rect, title_rect;
    layout_content(image_rect, title_rect);
    // Content can extend past bounds when insets or alignment push it out, so the area drawn is
    // the union.
    return bounds().united(image_rect).united(title_rect);
}

void Button::layout_content(Rect& image_rect, Rect& title_rect) const {
    const Rect content = bounds().inset_by(content_insets_);
    const ImageRef image = current_image();
    const std::string title = current_title();

    Size image_size = image ? image->size() : Size{};
    // max(0, …) keeps the upper bound from going below zero when the insets exceed the bounds,
    // since std::clamp needs lo ≤ hi; an oversized image shrinks to fit.
    image_size.width = std::clamp(image_size.width, 0.0, std::max(0.0, content.width()));
    image_size.height = std::clamp(image_size.height, 0.0, std::max(0.0, content.height()));

    Size title_size;
    if (!title.empty()) {
        // The title gets only the width left beside the image and its own insets; a longer title
        // is cut to that width and then truncated in the middle when drawn.
        const double room = std::max(
            0.0, content.width() - image_size.width - title_insets_.left - title_insets_.right);
        title_size = TextLayout::measure(title, title_font_, 0, 1);
        title_size.width = std::min(title_size.width, room);
    }

    int h_align = 0;
    switch (content_horizontal_alignment()) {
        case ContentHorizontalAlignment::Left:
            h_align = -1;
            break;
        case ContentHorizontalAlignment::Right:
            h_align = 1;
            break;
        case ContentHorizontalAlignment::Center:
        // Fill places content as centre does.
        case ContentHorizontalAlignment::Fill:
            break;
    }
    int v_align = 0;
    switch (content_vertical_alignment()) {
        case ContentVerticalAlignment::Top:
            v_align = -1;
            break;
        case ContentVerticalAlignment::Bottom:
            v_align = 1;
            break;
        case ContentVerticalAlignment::Center:
        case ContentVerticalAlignment::Fill:
            break;
    }

    const double total = image_size.width + title_size.width;
    // Image and title form one row. Example: content from x 0, width 100, image 20 wide, title 40:
    // centred, x = 50 - 30 = 20, so the image starts at 20 and the title at 40 before their insets
    // shift them.
    double x = content.mid_x() - total / 2;
    if (h_align < 0)
        x = content.min_x();
    else if (h_align > 0)
        x = content.max_x() - total;
    // Each item is placed by its own height, so a short title centres against the content, not
    // against the image.
    auto y_for = [&](double height) {
        if (v_align < 0)
            return content.min_y();
        if (v_align > 0)
            return content.max_y() - height;
        return content.mid_y() - height / 2;
    };

    image_rect =
        Rect(x + shift(image_insets_.left, image_insets_.right, h_align),
             y_for(image_size.height) + shift(image_insets_.top, image_insets_.bottom, v_align),
             image_size.width, image_size.height);
    title_rect =
        Rect(x + image_size.width + shift(title_insets_.left, title_insets_.right, h_align),
             y_for(title_size.height) + shift(title_insets_.top, title_insets_.bottom, v_align),
             title_size.width, title_size.height);
}

Button::~Button() = default;

Rect Button::title_rect() const {
    Rect image, title;
    layout_content(image, title);
    return title;
}

Rect Button::image_rect() const {
    Rect image, title;
    layout_content(image, title);
    return image;
}

// The proposed size is ignored; widths add and the taller item sets the height, plus the content
// insets, with title and image insets not counted and nothing clipped.
Size Button::size_that_fits(Size) const {
    const ImageRef image = current_image();
    const std::string title = current_title();
    const Size image_size = image ? image->size() : Size{};
    const Size title_size = title.empty() ? Size{} : TextLayout::measure(title, title_font_, 0, 1);
    Size size{image_size.width + title_size.width + content_insets_.left + content_insets_.right,
              std::max(image_size.height, title_size.height) + content_insets_.top +
                  content_insets_.bottom};
    // A background image makes the button at least its size.
    if (const ImageRef background = current_background_image()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}

void Button::draw(Painter& painter) {
    // The background stretches over the bounds, not over the content rect.
    if (const ImageRef background = current_background_image())
        painter.draw_image(*background, bounds());
    Rect image_rect, title_rect;
    layout_content(image_rect, title_rect);
    if (const ImageRef image = current_image(); image && !image_rect.is_empty())
        painter.draw_image(*image, image_rect);
    const std::string title = current_title();
    const Color color = current_title_color();
    // The title is skipped when nothing would show: empty text, a rect squeezed to nothing, or a
    // clear colour.
    if (!title.empty() && !title_rect.is_empty() && !color.is_clear())
        painter.draw_text_block(title_block(title, title_rect.size), title_rect,
                                LineBreakMode::TruncateMiddle, color);
}

const TextBlock& Button::title_block(const std::string& title, Size size) {
    // The cache is keyed on the raw title and the rect size; a change of either rebuilds it.
    if (title_block_ && title_block_text_ == title && title_block_size_ == size)
        return *title_block_;
    const TextContainer container{size.width, 1, size.height, LineBreakMode::TruncateMiddle,
                                  TextAlignment::Left};
    // Text that is not clean UTF-8 is laid out from its sanitized form, while the key keeps the
    // raw title, so the next call with the same string still reuses the block.
    title_block_ =
        is_clean_utf8(title)
            ? std::make_unique<TextBlock>(title, title_font_, nullptr, container)
            : std::make_unique<TextBlock>(sanitized_utf8(title), title_font_, nullptr, container);
    title_block_text_ = title;
    title_block_size_ = size;
    return *title_block_;
}

}  // namespace lx
