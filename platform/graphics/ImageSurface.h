#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OwnerCheck.h"
#include "platform/graphics/Painter.h"

typedef struct _cairo_surface cairo_surface_t;

namespace lx {

// An offscreen ARGB bitmap of a size in points at a scale (1 or 2 on a phone), with a painter
// that draws on it in points. It starts fully transparent. It belongs to one thread at a time,
// as a picture's surface does (docs/threads.md): in the builds that check, the first thread
// that draws on it or reads it holds it until that thread hands it over or ends, and a use
// from another thread meanwhile stops the process (PictureOwner).
class ImageSurface {
public:
    ImageSurface(Size size, double scale = 2);
    ~ImageSurface();
    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixel_width() const;
    int pixel_height() const;

    Painter& painter() { return painter_; }

    // A copy of what is drawn so far; later drawing does not change it.
    ImageRef image() const;
    // False when the file cannot be written.
    bool write_png(const std::string& path) const;

    // The colour of one device pixel (not premultiplied); clear outside the bitmap.
    Color pixel(int x, int y) const;
    // The colour of the pixel under a point.
    Color color_at(Point point) const;

    cairo_surface_t* surface(OwnerCheck::Place where = {}) const {
        owner_.use(where);
        return surface_;
    }
    // The calling thread, which drew on the bitmap, lets another thread have it (a worker
    // handing what it drew to the main thread). Nothing in the builds that do not check.
    void hand_over(OwnerCheck::Place where = {}) const { owner_.hand_over(where); }

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    Painter painter_;
    // Every read of the bitmap is a use by the calling thread.
    [[no_unique_address]] OwnerCheck owner_{surface_};
};

}  // namespace lx
