#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/OwnerCheck.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace lx {

struct PixelSize {
    int width = 0;
    int height = 0;
    std::int64_t count() const { return static_cast<std::int64_t>(width) * height; }
    bool operator==(const PixelSize&) const = default;
};

// A decoded bitmap (PNG or JPEG) with a size in points. Immutable once made, so its pixels can
// be shared between threads; held by ImageRefs, so that work on another thread can share the
// very reference it was handed (weak_from_this) and the pixels go with the last holder. Its
// cairo surface is not for two threads at once (docs/threads.md): a thread that reads a
// picture other threads may be drawing reads it through a view of its own (reading_view). In
// the debug and sanitizer builds the surface knows the thread that owns it (PictureOwner):
// the first to use it, until that thread hands it over.
// Stretchable images carry cap insets: the edges keep their size and the middle stretches when
// drawn larger.
class Image : public std::enable_shared_from_this<Image> {
public:
    ~Image();

    // Nothing for a missing or undecodable file.
    static std::shared_ptr<const Image> from_file(const std::string& path, double scale = 1);
    static std::shared_ptr<const Image> from_data(std::span<const std::uint8_t> data,
                                                  double scale = 1);
    // The size in pixels a PNG or JPEG declares in its header, read without decoding; nothing
    // for other data or a broken header.
    static std::optional<PixelSize> pixel_size(std::span<const std::uint8_t> data);
    // The size `from_data_scaled` decodes the data at, from its header alone.
    static std::optional<PixelSize> decoded_size(std::span<const std::uint8_t> data,
                                                 int min_short_side);
    // What `from_data_scaled` allocates to decode the data, in bytes, from its header alone:
    // the decoded pixels and, for a JPEG libjpeg holds whole while it decodes (a progressive
    // one), every coefficient of the picture, whatever the shrinking. Nothing for other data
    // or a broken header. A decode that would take more than the one picture budget
    // (DecodeBudget::kSharedBytes) is refused, whoever asks for it.
    static std::optional<std::int64_t> decode_bytes(std::span<const std::uint8_t> data,
                                                    int min_short_side);
    // The shorter side of a picture of `size` shrunk to `long_side` on its longer side (never
    // enlarged): the `min_short_side` that decodes it no smaller than that.
    static int short_side_within(PixelSize size, int long_side);
    // Decodes no more pixels than a use needs: a JPEG shrinks while it decodes (by 1/2 down to
    // 1/8) as far as its shorter side keeps `min_short_side` pixels; a PNG decodes whole.
    static std::shared_ptr<const Image> from_data_scaled(std::span<const std::uint8_t> data,
                                                         int min_short_side,
                                                         double scale = 1);
    // A 1x1 image of a colour.
    static std::shared_ptr<const Image> solid(Color color);

    std::shared_ptr<const Image> stretchable(EdgeInsets cap_insets) const;
    // The same pixels at another scale: a second image over this one's surface, as
    // stretchable makes one, without touching the surface.
    std::shared_ptr<const Image> with_scale(double scale) const;
    // The picture upside down (its top row at the bottom), at the same size, scale and caps.
    std::shared_ptr<const Image> flipped_vertically() const;

    Size size() const;
    double scale() const { return scale_; }
    EdgeInsets cap_insets() const { return cap_insets_; }
    // Noted when the image is made, so any thread may ask without touching the surface.
    int pixel_width() const { return pixel_width_; }
    int pixel_height() const { return pixel_height_; }

    // The picture (same size, scale and caps) on a cairo surface of its own over the same
    // pixels, for a thread that reads them while others may draw this image: cairo promises
    // nothing for one surface used by two threads at once, even only as a source (a blit takes
    // a reference on its pixman image, a count kept without atomics). The view reads the image's
    // bytes, which nothing writes once it is made, and keeps them (a reference on the image's
    // surface, which cairo counts atomically) as long as it lives. Any thread may ask for one;
    // the view is the asking thread's. Nothing for an image without pixels.
    std::unique_ptr<const Image> reading_view() const;

    // Encodes as PNG; false when the file cannot be written.
    bool write_png(const std::string& path) const;
    // The PNG encoding, or nothing when it fails.
    std::optional<std::string> png_data() const;

    // The surface, for the thread drawing this image; never two threads at once. In the debug
    // and sanitizer builds every call is a use by the calling thread (PictureOwner::use): a
    // thread using a surface another thread owns stops the process with a message naming both
    // places. cairo's own accesses to the surface are out of the sanitizers' sight.
    cairo_surface_t* surface(OwnerCheck::Place where = {}) const {
        owner_.use(where);
        return surface_;
    }
    // The calling thread, which used the surface, lets another thread have it (a worker that
    // drew from the picture, handing it to the main thread). Every image over the surface
    // goes with it. Nothing in the builds that do not check.
    void hand_over(OwnerCheck::Place where = {}) const { owner_.hand_over(where); }
    // A surface of `pixels` of the picture, and a surface pattern of it, each a reference the
    // caller lets go of. Both read the picture whenever they are drawn, so a subsurface or a
    // pattern keeps the picture in the calling thread's use as long as it lives (a hand-over
    // meanwhile stops the process). When the pixels are all of the picture the surface reads
    // the picture's bytes as they are, never a subsurface, which would be copied whole at
    // every scaled draw: the picture's own surface, with a reference, or in the builds that
    // check a surface of its own over the same bytes, which carries the tie.
    cairo_surface_t* part_surface(const Rect& pixels, OwnerCheck::Place where = {}) const;
    cairo_pattern_t* pattern(OwnerCheck::Place where = {}) const;
    // The bytes of the pixels (rows with their padding), noted when the image is made.
    std::size_t pixel_bytes() const { return std::size_t(stride_) * std::size_t(pixel_height_); }
    // Unique to this image for the process's life (addresses are reused, ids are not), so
    // caches of things drawn from it can key by it.
    std::uint64_t id() const { return id_; }

    // Takes ownership of the surface.
    Image(cairo_surface_t* surface, double scale, EdgeInsets cap_insets = {});

private:
    // A second image over this one's surface and pixels.
    std::shared_ptr<Image> sharing(double scale, EdgeInsets cap_insets) const;
    // A new cairo surface over the image's bytes that keeps them (a reference on the image's
    // surface) until cairo destroys it; nothing for an image without pixels.
    cairo_surface_t* surface_over_pixels() const;

    cairo_surface_t* surface_ = nullptr;
    [[no_unique_address]] OwnerCheck owner_;
    // The surface's pixels and their layout, as cairo_image_surface_get_* answered when the
    // image was made.
    unsigned char* pixels_ = nullptr;
    int format_ = 0;
    int pixel_width_ = 0;
    int pixel_height_ = 0;
    int stride_ = 0;
    double scale_ = 1;
    EdgeInsets cap_insets_;
    std::uint64_t id_;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace lx
