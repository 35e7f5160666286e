#include "platform/graphics/Painter.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "platform/graphics/AttributedText.h"
#include "platform/graphics/LruCache.h"
#include "platform/graphics/NineSlice.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

namespace {

double area_of(const Rect& rect) {
    return rect.is_empty() ? 0 : rect.width() * rect.height();
}

// The larger of the two bands a rounded rect fills out to its edges, the one between its left
// and right corners or the one between its top and bottom corners, cut to `covered`.
Rect filled_band_within(const Rect& rect, double radius, const Rect& covered) {
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0)
        return rect.intersection(covered);
    const Rect tall =
        Rect(rect.x() + r, rect.y(), rect.width() - 2 * r, rect.height()).intersection(covered);
    const Rect wide =
        Rect(rect.x(), rect.y() + r, rect.width(), rect.height() - 2 * r).intersection(covered);
    return area_of(tall) >= area_of(wide) ? tall : wide;
}

bool axis_aligned(const cairo_matrix_t& m) {
    return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
}

// The device pixels lying wholly inside the rect (in the context's current coordinates); none
// when the matrix turns or flips.
Rect whole_device_pixels(cairo_t* cr, const Rect& rect) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (!axis_aligned(m) || rect.is_empty())
        return {};
    const double x0 = std::ceil(m.xx * rect.min_x() + m.x0);
    const double y0 = std::ceil(m.yy * rect.min_y() + m.y0);
    const double x1 = std::floor(m.xx * rect.max_x() + m.x0);
    const double y1 = std::floor(m.yy * rect.max_y() + m.y0);
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect{};
}

// Whether `pixels` (device pixels) hold every device pixel that the rect (in the context's
// current coordinates) touches, and one more all round: glyphs reach a little past their ink.
bool holds_with_margin(cairo_t* cr, const Rect& pixels, const Rect& rect) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (!axis_aligned(m) || pixels.is_empty() || rect.is_empty())
        return false;
    const double x0 = std::floor(m.xx * rect.min_x() + m.x0) - 1;
    const double y0 = std::floor(m.yy * rect.min_y() + m.y0) - 1;
    const double x1 = std::ceil(m.xx * rect.max_x() + m.x0) + 1;
    const double y1 = std::ceil(m.yy * rect.max_y() + m.y0) + 1;
    return pixels.min_x() <= x0 && pixels.min_y() <= y0 && pixels.max_x() >= x1 &&
           pixels.max_y() >= y1;
}

}  // namespace

Painter::Painter(cairo_t* cr) : cr_(cr), owner_(cairo_get_target(cr)) {}

void Painter::save() {
    owner_.use();
    cairo_save(cr_);
    saved_whole_clips_.push_back(whole_clip_);
}

void Painter::restore() {
    owner_.use();
    cairo_restore(cr_);
    if (!saved_whole_clips_.empty()) {
        whole_clip_ = saved_whole_clips_.back();
        saved_whole_clips_.pop_back();
    }
}

void Painter::translate(double dx, double dy) {
    owner_.use();
    cairo_translate(cr_, dx, dy);
}

void Painter::clip_rect(const Rect& rect) {
    owner_.use();
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);
    narrow_clip(rect);
}

Rect Painter::clip_bounds() const {
    owner_.use();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Painter::clip_rounded_rect(const Rect& rect, double radius) {
    owner_.use();
    // Where no corner reaches into the current clip, the rounded rect clips exactly as its
    // plain rect, which Cairo keeps as whole pixels: a rounded clip is a mask that every text
    // run drawn inside it is composited through (a long card's text, run by run).
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const Rect shown = clip_bounds();
    const Rect corners[] = {{rect.min_x(), rect.min_y(), r, r},
                            {rect.max_x() - r, rect.min_y(), r, r},
                            {rect.min_x(), rect.max_y() - r, r, r},
                            {rect.max_x() - r, rect.max_y() - r, r, r}};
    const bool corner_shown =
        std::any_of(std::begin(corners), std::end(corners),
                    [&](const Rect& corner) { return corner.intersects(shown); });
    if (!corner_shown) {
        clip_rect(rect);
        return;
    }
    add_rounded_rect_path(cr_, rect, radius);
    cairo_clip(cr_);
    narrow_clip(filled_band_within(rect, radius, rect));
}

void Painter::narrow_clip(const Rect& rect) {
    const Rect pixels = whole_device_pixels(cr_, rect);
    whole_clip_.pixels = whole_clip_.clipped ? whole_clip_.pixels.intersection(pixels) : pixels;
    whole_clip_.clipped = true;
}

bool Painter::clip_holds_whole(const Rect& rect) const {
    owner_.use();
    return !whole_clip_.clipped || holds_with_margin(cr_, whole_clip_.pixels, rect);
}

void Painter::begin_layer(double alpha) {
    owner_.use();
    cairo_push_group(cr_);
    layer_alphas_.push_back(std::clamp(alpha, 0.0, 1.0));
}

void Painter::end_layer() {
    owner_.use();
    if (layer_alphas_.empty())
        return;
    double alpha = layer_alphas_.back();
    layer_alphas_.pop_back();
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
}

void Painter::set_color(Color color) {
    cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
}

void Painter::add_rounded_rect_path(cairo_t* cr, const Rect& rect, double radius) {
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    const double quarter = M_PI / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, rect.max_x() - r, rect.min_y() + r, r, -quarter, 0);
    cairo_arc(cr, rect.max_x() - r, rect.max_y() - r, r, 0, quarter);
    cairo_arc(cr, rect.min_x() + r, rect.max_y() - r, r, quarter, 2 * quarter);
    cairo_arc(cr, rect.min_x() + r, rect.min_y() + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void Painter::fill_rect(const Rect& rect, Color color) {
    owner_.use();
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    set_color(color);
    cairo_fill(cr_);
}

void Painter::stroke_rect(const Rect& rect, Color color, double line_width) {
    owner_.use();
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    set_color(color);
    cairo_set_line_width(cr_, line_width);
    cairo_stroke(cr_);
}

void Painter::fill_rounded_rect(const Rect& rect, double radius, Color color) {
    owner_.use();
    // Cairo rasterises a rounded path anew for every fill, a menu of rounded tiles every
    // frame: a small tile is a copy of its colour cut to its corners, kept like a round
    // icon's. Larger ones (cards) are filled as they stand, so that they do not take the
    // copies' memory.
    if (radius > 0 && !color.is_clear() && device_area(rect) <= kMaxCopiedTilePixels &&
        blit_at_device_size(*solid_image(color), rect, 1, radius))
        return;
    add_rounded_rect_path(cr_, rect, radius);
    set_color(color);
    cairo_fill(cr_);
}

namespace {

// The largest rect of whole device pixels inside `rect` that one of the clip's rects lets
// through unweakened, under the matrix `m`.
Rect whole_pixels_within(const Rect& rect,
                         const cairo_matrix_t& m,
                         const cairo_rectangle_list_t& clip) {
    Rect best;
    for (int i = 0; i < clip.num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip.rectangles[i];
        const Rect part = rect.intersection(Rect(r.x, r.y, r.width, r.height));
        if (part.is_empty())
            continue;
        const double x0 = std::ceil(m.xx * part.min_x() + m.x0);
        const double y0 = std::ceil(m.yy * part.min_y() + m.y0);
        const double x1 = std::floor(m.xx * part.max_x() + m.x0);
        const double y1 = std::floor(m.yy * part.max_y() + m.y0);
        const Rect pixels((x0 - m.x0) / m.xx, (y0 - m.y0) / m.yy, (x1 - x0) / m.xx,
                          (y1 - y0) / m.yy);
        if (area_of(pixels) > area_of(best))
            best = pixels;
    }
    return best;
}

}  // namespace

void Painter::fill_rounded_rect_around(const Rect& rect,
                                       double radius,
                                       const std::vector<Rect>& covered,
                                       Color color) {
    owner_.use();
    add_rounded_rect_path(cr_, rect, radius);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Cairo lists the clip only while it is a set of pixel-aligned rects (or no clip at all):
    // then a pixel inside one of them is let through whole. Any other clip, or a matrix that
    // turns or flips, weakens pixels by amounts this cannot know, and nothing is left out.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr_);
    if (clip->status == CAIRO_STATUS_SUCCESS && axis_aligned(m)) {
        for (const Rect& cover : covered) {
            const Rect hole =
                whole_pixels_within(filled_band_within(rect, radius, cover), m, *clip);
            if (hole.is_empty())
                continue;
            // Drawn against the outline's direction, so the winding rule leaves it out.
            cairo_move_to(cr_, hole.min_x(), hole.min_y());
            cairo_line_to(cr_, hole.min_x(), hole.max_y());
            cairo_line_to(cr_, hole.max_x(), hole.max_y());
            cairo_line_to(cr_, hole.max_x(), hole.min_y());
            cairo_close_path(cr_);
        }
    }
    cairo_rectangle_list_destroy(clip);
    set_color(color);
    cairo_fill(cr_);
}

double Painter::device_area(const Rect& rect) const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return std::abs(m.xx * m.yy - m.xy * m.yx) * rect.width() * rect.height();
}

ImageRef Painter::solid_image(Color color) {
    // Few colours fill rounded rects; a bound keeps a colour animation from piling up images.
    static auto* images = new LruCache<std::uint32_t, ImageRef>(64);
    auto channel = [](double value) {
        return std::uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    const std::uint32_t key =
        channel(color.r) << 24 | channel(color.g) << 16 | channel(color.b) << 8 | channel(color.a);
    if (auto kept = images->get(key))
        return *kept;
    ImageRef image = Image::solid(color);
    images->put(key, image);
    return image;
}

void Painter::stroke_rounded_rect(const Rect& rect, double radius, Color color, double line_width) {
    owner_.use();
    add_rounded_rect_path(cr_, rect, radius);
    set_color(color);
    cairo_set_line_width(cr_, line_width);
    cairo_stroke(cr_);
}

void Painter::add_ellipse_path(const Rect& rect) {
    cairo_save(cr_);
    cairo_translate(cr_, rect.mid_x(), rect.mid_y());
    cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // Restored before filling or stroking, so the pen is not squashed with the path.
    cairo_restore(cr_);
}

void Painter::fill_ellipse(const Rect& rect, Color color) {
    owner_.use();
    if (rect.is_empty())
        return;
    add_ellipse_path(rect);
    set_color(color);
    cairo_fill(cr_);
}

void Painter::stroke_ellipse(const Rect& rect, Color color, double line_width) {
    owner_.use();
    if (rect.is_empty())
        return;
    add_ellipse_path(rect);
    set_color(color);
    cairo_set_line_width(cr_, line_width);
    cairo_stroke(cr_);
}

void Painter::stroke_arc(Point center,
                         double radius,
                         double start,
                         double end,
                         Color color,
                         double line_width) {
    owner_.use();
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, center.x, center.y, radius, start, end);
    set_color(color);
    cairo_set_line_width(cr_, line_width);
    cairo_stroke(cr_);
}

void Painter::draw_line(Point from,
                        Point to,
                        Color color,
                        double line_width,
                        const std::vector<double>& dashes) {
    owner_.use();
    cairo_save(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    set_color(color);
    cairo_set_line_width(cr_, line_width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    if (!dashes.empty())
        cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void Painter::draw_image_part(const Image& image,
                              const Rect& source_pixels,
                              const Rect& destination,
                              double alpha) {
    if (source_pixels.is_empty() || destination.is_empty())
        return;
    // A part of the picture is drawn from a surface of its own, so scaling blends it only with
    // its own pixels, never with the neighbouring part.
    cairo_surface_t* source = image.part_surface(source_pixels);
    cairo_save(cr_);
    cairo_rectangle(cr_, destination.x(), destination.y(), destination.width(),
                    destination.height());
    cairo_clip(cr_);
    cairo_translate(cr_, destination.x(), destination.y());
    cairo_scale(cr_, destination.width() / source_pixels.width(),
                destination.height() / source_pixels.height());
    cairo_set_source_surface(cr_, source, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    // Padding keeps the edges opaque when the picture is scaled; the default would fade them
    // into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(source);
}

void Painter::draw_nine_slice(const Image& image, const Rect& rect, double alpha) {
    owner_.use();
    for (const NineSlice::Part& part : NineSlice::parts(image, rect))
        draw_image_part(image, part.source_pixels, part.destination, alpha);
}

void Painter::draw_image(const Image& image, const Rect& rect, double alpha, double corner_radius) {
    owner_.use();
    if (!image.surface() || rect.is_empty() || image.pixel_width() == 0 ||
        image.pixel_height() == 0)
        return;
    if (blit_at_device_size(image, rect, alpha, corner_radius))
        return;
    save();
    if (corner_radius > 0)
        clip_rounded_rect(rect, corner_radius);
    if (image.cap_insets() != EdgeInsets{})
        draw_nine_slice(image, rect, alpha);
    else
        draw_image_part(image, Rect(0, 0, image.pixel_width(), image.pixel_height()), rect, alpha);
    restore();
}

bool Painter::blit_at_device_size(const Image& image,
                                  const Rect& rect,
                                  double alpha,
                                  double corner_radius) {
    const bool stretchable = image.cap_insets() != EdgeInsets{};
    // A copy of the parts together blends their seams as drawing them one by one does only
    // when they are opaque to the layer below.
    if (stretchable && (corner_radius > 0 || alpha < 1))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return false;
    // Round corners and caps are made in device pixels: only an even scale keeps them.
    if ((corner_radius > 0 || stretchable) && m.xx != m.yy)
        return false;
    const Rect device(m.xx * rect.x() + m.x0, m.yy * rect.y() + m.y0, m.xx * rect.width(),
                      m.yy * rect.height());
    const bool fits = !stretchable && corner_radius <= 0 && device.width() == image.pixel_width() &&
                      device.height() == image.pixel_height() &&
                      device.x() == std::floor(device.x()) && device.y() == std::floor(device.y());
    auto& cache = ScaledImageCache::shared();
    ImageRef scaled = fits          ? nullptr
                      : stretchable ? cache.stretched(image, device, m.xx)
                                    : cache.scaled(image, device, corner_radius * m.xx);
    if (!fits && !scaled)
        return false;
    const Image& source = fits ? image : *scaled;
    const double x = std::floor(device.x());
    const double y = std::floor(device.y());
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, x, y, source.pixel_width(), source.pixel_height());
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, source.surface(), x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    return true;
}

namespace {

TextContainer container_for(const Rect& rect,
                            TextAlignment alignment,
                            LineBreakMode mode,
                            int max_lines) {
    return TextContainer{rect.width(), max_lines, rect.height(), mode, alignment};
}

}  // namespace

void Painter::draw_text_block(const TextBlock& block,
                              const Rect& rect,
                              LineBreakMode mode,
                              Color color) {
    owner_.use();
    const Rect ink = block.ink_rect().translated(rect.x(), rect.y());
    cairo_save(cr_);
    // Text inside the whole pixels of every clip comes out as it would clipped, but cairo
    // masks each run through a clip that is not made of whole pixels (a card's round corners,
    // a row on a fractional line): the mask costs more than the glyphs.
    if (clip_holds_whole(ink) && (mode != LineBreakMode::Clip ||
                                  holds_with_margin(cr_, whole_device_pixels(cr_, rect), ink))) {
        cairo_reset_clip(cr_);
    } else if (mode == LineBreakMode::Clip) {
        cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr_);
    }
    block.draw(cr_, rect.origin, color);
    cairo_restore(cr_);
}

void Painter::draw_text(const std::string& text,
                        const Rect& rect,
                        const Font& font,
                        Color color,
                        TextAlignment alignment,
                        LineBreakMode mode,
                        int max_lines) {
    owner_.use();
    if (text.empty() || color.is_clear())
        return;
    TextContainer container = container_for(rect, alignment, mode, max_lines);
    if (is_clean_utf8(text)) {
        draw_text_block(TextBlock(text, font, nullptr, container), rect, mode, color);
    } else {
        std::string clean = sanitized_utf8(text);
        draw_text_block(TextBlock(clean, font, nullptr, container), rect, mode, color);
    }
}

void Painter::draw_attributed_text(const AttributedText& text,
                                   const Rect& rect,
                                   TextAlignment alignment,
                                   LineBreakMode mode,
                                   int max_lines) {
    owner_.use();
    if (text.text().empty())
        return;
    auto block = text.lay_out(container_for(rect, alignment, mode, max_lines));
    draw_text_block(*block, rect, mode, text.color());
}

}  // namespace lx
