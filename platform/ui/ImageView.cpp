/*
 * Draws one of two images, the highlighted one when highlighted and set, placed in the bounds by
 * fit according to the content mode; each setter marks both the old and the new area dirty. Image
 * views start with user interaction off. The painter rounds the corners only when the view clips,
 * has a radius, has no subviews and the placed image matches the bounds exactly.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

#include "platform/graphics/Painter.h"

namespace lx {

ImageView::ImageView(Rect frame, ImageRef image) : View(frame), image_(std::move(image)) {
    set_user_interaction_enabled(false);
}

void ImageView::set_image(ImageRef image) {
    if (image == image_)
        return;
    set_needs_display();  // where the old picture was
    image_ = std::move(image);
    set_needs_display();
}

// Marks the area dirty even when the view is not highlighted and this image is not the one shown.
void ImageView::set_highlighted_image(ImageRef image) {
    set_needs_display();
    highlighted_image_ = std::move(image);
    set_needs_display();
}

void ImageView::set_highlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    set_needs_display();
    highlighted_ = highlighted;
    set_needs_display();
}

const ImageRef& ImageView::current_image() const {
    // Falls back to the normal image when highlighted without a highlighted image.
    return highlighted_ && highlighted_image_ ? highlighted_image_ : image_;
}

Rect ImageView::fit(Size image, const Rect& b, ContentMode mode) {
    // An empty image size gives an empty rect, which draw then skips.
    if (image.is_empty())
        return {};
    const double w = image.width;
    const double h = image.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = b.width() / w;
            const double sy = b.height() / h;
            // Fit takes the smaller scale so the whole image shows, fill the larger so it covers
            // the bounds: a 200 by 100 image in bounds (0, 0, 100, 100) fits at 0.5 as (0, 25,
            // 100, 50) and fills at 1 as (-50, 0, 200, 100).
            const double s =
                mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return Rect(b.mid_x() - w * s / 2, b.mid_y() - h * s / 2, w * s, h * s);
        }
        case ContentMode::Center:
            // Center and the modes after it keep the image's own size and only place it, so it may
            // overflow the bounds or leave them partly empty.
            return Rect(b.mid_x() - w / 2, b.mid_y() - h / 2, w, h);
        case ContentMode::Top:
            return Rect(b.mid_x() - w / 2, b.min_y(), w, h);
        case ContentMode::Bottom:
            return Rect(b.mid_x() - w / 2, b.max_y() - h, w, h);
        case ContentMode::Left:
            return Rect(b.min_x(), b.mid_y() - h / 2, w, h);
        case ContentMode::Right:
            return Rect(b.max_x() - w, b.mid_y() - h / 2, w, h);
        case ContentMode::TopLeft:
            return Rect(b.min_x(), b.min_y(), w, h);
        case ContentMode::TopRight:
            return Rect(b.max_x() - w, b.min_y(), w, h);
        case ContentMode::BottomLeft:
            return Rect(b.min_x(), b.max_y() - h, w, h);
        case ContentMode::BottomRight:
            return Rect(b.max_x() - w, b.max_y() - h, w, h);
    }
    // Reached only for a value outside the listed modes, which then fills the bounds as
    // ScaleToFill does.
    return b;
}

Rect ImageView::image_rect() const {
    const auto& image = current_image();
    if (!image)
        return {};
    return fit(image->size(), bounds(), content_mode());
}

// The current image's own size, whatever size is offered; an empty size without an image.
Size ImageView::size_that_fits(Size) const {
    const auto& image = current_image();
    return image ? image->size() : Size{};
}

bool ImageView::draws_within_corners() const {
    // True only when the placed image equals the bounds exactly, as with ScaleToFill or an aspect
    // mode whose image ratio matches the bounds.
    return current_image() && image_rect() == bounds();
}

void ImageView::draw(Painter& painter) {
    const auto& image = current_image();
    if (!image)
        return;
    const Rect rect = image_rect();
    if (rect.is_empty())
        return;
    // Otherwise a radius of 0 is passed, so the painter draws square corners.
    const bool round =
        clips_to_bounds() && corner_radius() > 0 && subviews().empty() && draws_within_corners();
    painter.draw_image(*image, rect, 1, round ? corner_radius() : 0);
}

}  // namespace lx
