#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OwnerCheck.h"
#include "platform/graphics/TextLayout.h"

typedef struct _cairo cairo_t;

namespace lx {

class AttributedText;
class TextBlock;

// Draws on a Cairo context in points (the context's matrix maps points to device pixels).
// The state stack (translation, clip, alpha layers) is saved and restored in pairs. Strokes
// are centred on their path, as on the platform. The painter does not own the context.
// The surface it draws on belongs to one thread at a time, as a picture's does (PictureOwner):
// in the builds that check, every call is a use of it by the calling thread, the context
// handed out included, and a thread drawing on a surface another thread holds stops the
// process.
class Painter {
public:
    explicit Painter(cairo_t* cr);

    cairo_t* context(OwnerCheck::Place where = {}) const {
        owner_.use(where);
        return cr_;
    }

    void save();
    void restore();
    void translate(double dx, double dy);
    void clip_rect(const Rect& rect);
    void clip_rounded_rect(const Rect& rect, double radius);
    // The smallest rect, in the current coordinates, holding every point the clip lets
    // through: what can show of anything drawn now.
    Rect clip_bounds() const;
    // Whether the clips set through this painter let every device pixel that the rect (in the
    // current coordinates) touches through at full strength, a pixel of margin included: then
    // drawing there needs no clip, and cairo need not mask it. True when nothing clips.
    bool clip_holds_whole(const Rect& rect) const;
    // Everything drawn until the matching end_layer is composited with this alpha.
    void begin_layer(double alpha);
    void end_layer();

    void fill_rect(const Rect& rect, Color color);
    void stroke_rect(const Rect& rect, Color color, double line_width = 1);
    void fill_rounded_rect(const Rect& rect, double radius, Color color);
    // Fills the rect (rounded when the radius is above 0) except where `covered` (rects that
    // do not overlap) says that something opaque paints every pixel again later. Only whole
    // device pixels that lie inside both the fill's shape and the clip at full strength are
    // left out, so the picture comes out as filling everything would make it.
    void fill_rounded_rect_around(const Rect& rect,
                                  double radius,
                                  const std::vector<Rect>& covered,
                                  Color color);
    void stroke_rounded_rect(const Rect& rect, double radius, Color color, double line_width = 1);
    void fill_ellipse(const Rect& rect, Color color);
    void stroke_ellipse(const Rect& rect, Color color, double line_width = 1);
    // Angles in radians, clockwise from the positive x axis as on screen.
    void stroke_arc(Point center,
                    double radius,
                    double start,
                    double end,
                    Color color,
                    double line_width = 1);
    void draw_line(Point from,
                   Point to,
                   Color color,
                   double line_width = 1,
                   const std::vector<double>& dashes = {});

    // Scales the image into the rect; a stretchable image keeps its caps. A corner radius
    // clips the picture to the rect with rounded corners (a round icon).
    void draw_image(const Image& image,
                    const Rect& rect,
                    double alpha = 1,
                    double corner_radius = 0);

    // Adds a rect with rounded corners to a Cairo path (a plain rect when the radius is 0).
    static void add_rounded_rect_path(cairo_t* cr, const Rect& rect, double radius);

    // Lays out and draws text inside the rect, top-aligned.
    void draw_text(const std::string& text,
                   const Rect& rect,
                   const Font& font,
                   Color color,
                   TextAlignment alignment = TextAlignment::Left,
                   LineBreakMode mode = LineBreakMode::WordWrap,
                   int max_lines = 0);
    // Draws text laid out earlier (a label keeps its layout) at the rect's top-left corner;
    // a clipping mode clips it to the rect.
    void draw_text_block(const TextBlock& block, const Rect& rect, LineBreakMode mode, Color color);
    void draw_attributed_text(const AttributedText& text,
                              const Rect& rect,
                              TextAlignment alignment = TextAlignment::Left,
                              LineBreakMode mode = LineBreakMode::WordWrap,
                              int max_lines = 0);

    // A stretchable picture's nine parts drawn into the rect, caps unscaled, straight from
    // the picture and never from a kept copy: what ScaledImageCache makes its copies of.
    void draw_nine_slice(const Image& image, const Rect& rect, double alpha);

private:
    void add_ellipse_path(const Rect& rect);
    void set_color(Color color);
    void draw_image_part(const Image& image,
                         const Rect& source_pixels,
                         const Rect& destination,
                         double alpha);
    // The device pixels the rect covers.
    double device_area(const Rect& rect) const;
    // Rounded fills up to this many device pixels (a menu tile) are drawn from kept copies.
    static constexpr double kMaxCopiedTilePixels = 128 * 128;
    // A 1x1 picture of the colour, the same one for the same colour (its copies are kept by
    // the picture's id).
    static ImageRef solid_image(Color color);
    // Draws the picture from a copy at its on-screen pixel size (ScaledImageCache), or from
    // its own pixels when they already fit; false when neither applies (a rotated or skewed
    // context, a rect too large to keep).
    bool blit_at_device_size(const Image& image,
                             const Rect& rect,
                             double alpha,
                             double corner_radius);

    // Narrows the tracked clip to the whole device pixels inside `rect`.
    void narrow_clip(const Rect& rect);

    cairo_t* cr_;
    // The surface the context draws on: every call is a use of it by the calling thread.
    [[no_unique_address]] OwnerCheck owner_;
    std::vector<double> layer_alphas_;
    // What the clips set so far let through at full strength, in device pixels: a rect inside
    // each, and so inside all of them. Saved and restored with the rest of the state.
    struct WholeClip {
        bool clipped = false;
        Rect pixels;
    };
    WholeClip whole_clip_;
    std::vector<WholeClip> saved_whole_clips_;
};

}  // namespace lx
