#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace lx {

// Shows an image fitted to the bounds by the content mode (scale to fill unless set). An image
// larger than the bounds spills over them unless the view clips. Takes no touches by default.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, ImageRef image = nullptr);

    const char* class_name() const override { return "ImageView"; }

    const ImageRef& image() const { return image_; }
    void set_image(ImageRef image);
    const ImageRef& highlighted_image() const { return highlighted_image_; }
    void set_highlighted_image(ImageRef image);
    bool is_highlighted() const { return highlighted_; }
    void set_highlighted(bool highlighted);

    // Where the current image is drawn, in bounds coordinates.
    Rect image_rect() const;

    // Fits an image of `image_size` into `bounds` by `mode`.
    static Rect fit(Size image_size, const Rect& bounds, ContentMode mode);

    Size size_that_fits(Size size) const override;
    void draw(Painter& painter) override;

protected:
    // An image larger than the bounds spills over them.
    Rect drawing_rect() const override { return bounds().united(image_rect()); }
    // An image filling the bounds is drawn clipped to the corners in one go.
    bool draws_within_corners() const override;

private:
    const ImageRef& current_image() const;

    ImageRef image_;
    ImageRef highlighted_image_;
    bool highlighted_ = false;
};

}  // namespace lx
