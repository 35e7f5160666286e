#include "services/community/backend/CommunityBackendImages.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/graphics/DecodeMappings.h"
#include "platform/graphics/Image.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendRecords.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"

using nlohmann::json;
using Outcome = CommunityBackendOutcome;

namespace {

constexpr int jpeg_quality = 85;

static_assert(CommunityBackendImages::small_long_side_cap <= CommunityBackendImages::largest_side,
              "the small copy is made from the decode the large one needs");

// The picture scaled by `scale` (never enlarged, at least a pixel a side), as JPEG.
std::string jpeg_at(const lx::Image& image, double scale) {
    const int width = image.pixel_width();
    const int height = image.pixel_height();
    scale = std::min(1.0, scale);
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);  // transparent parts become white, as JPEG has no alpha
    cairo_paint(cr);
    cairo_scale(cr, static_cast<double>(w) / width, static_cast<double>(h) / height);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::string out;
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, cairo_image_surface_get_data(surface), w,
                    cairo_image_surface_get_stride(surface), h, TJPF_BGRX, &jpeg, &size, TJSAMP_420,
                    jpeg_quality, TJFLAG_FASTDCT) == 0)
        out.assign(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(handle);
    cairo_surface_destroy(surface);
    return out;
}

// The scale that fits `side` on the picture's long edge: the middle and large copies.
double fitting(const lx::Image& image, int side) {
    return static_cast<double>(side) / std::max(image.pixel_width(), image.pixel_height());
}

// The small copy fills a grid tile cropped to its middle square, so its short side is the one
// that must cover the tile; a long picture's long side is capped.
double covering_tile(const lx::Image& image) {
    const int shorter = std::min(image.pixel_width(), image.pixel_height());
    const int longer = std::max(image.pixel_width(), image.pixel_height());
    return std::min(static_cast<double>(CommunityBackendImages::small_short_side) / shorter,
                    static_cast<double>(CommunityBackendImages::small_long_side_cap) / longer);
}

}  // namespace

std::optional<CommunityBackendImages::Encoded> CommunityBackendImages::encode(
    const std::string& bytes) {
    if (bytes.empty() || bytes.size() > max_bytes)
        return std::nullopt;
    // Everything is refused from the header, before anything is allocated: a small file can
    // claim a huge picture, and a progressive JPEG costs its whole coefficients to decode.
    const std::span data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const auto size = lx::Image::pixel_size(data);
    if (!size || size->count() > max_pixels)
        return std::nullopt;
    // A JPEG shrinks while it decodes, no further than the largest size kept needs.
    const int short_side = lx::Image::short_side_within(*size, largest_side);
    const auto cost = lx::Image::decode_bytes(data, short_side);
    if (!cost || *cost > max_decode_bytes)
        return std::nullopt;
    // Decoded in the app's process, beside the pictures it shows: within their one budget.
    const auto grant = lx::DecodeBudget::shared().take(*cost);
    if (!grant)
        return std::nullopt;
    // The room granted may be what coefficients kept idle stood on.
    lx::DecodeMappings::shared().hand_back_idle();
    auto image = lx::Image::from_data_scaled(data, short_side);
    if (!image || image->pixel_width() <= 0 || image->pixel_height() <= 0)
        return std::nullopt;
    Encoded encoded{size->width, size->height, jpeg_at(*image, covering_tile(*image)),
                    jpeg_at(*image, fitting(*image, 640)),
                    jpeg_at(*image, fitting(*image, largest_side))};
    if (encoded.small.empty() || encoded.middle.empty() || encoded.large.empty())
        return std::nullopt;
    return encoded;
}

std::string CommunityBackendImages::store(CommunityBackendCall& call,
                                          const Encoded& image,
                                          const std::string& owner) {
    const std::string id = CommunityBackendArgs::new_id();
    if (!call.db.run("INSERT INTO images(id, owner_uid, created_at, width, height, small, middle, "
                     "large) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                     {id, owner.empty() ? SqlValue(nullptr) : SqlValue(owner), call.now,
                      int64_t{image.width}, int64_t{image.height}, SqlBlob{image.small},
                      SqlBlob{image.middle}, SqlBlob{image.large}}))
        return {};
    return id;
}

std::any CommunityBackendImages::prepare(const json& args, const CommunityBackendConfig&) {
    auto data = CommunityBackendArgs::text(args, "data");
    // Base64 grows bytes by a third; anything longer cannot be within the cap.
    if (!data || data->size() > max_bytes / 3 * 4 + 4)
        return {};
    auto bytes = CommunityBase64::decode(*data);
    auto encoded = bytes ? encode(*bytes) : std::nullopt;
    return encoded ? std::any(std::move(*encoded)) : std::any();
}

Outcome CommunityBackendImages::upload(CommunityBackendCall& call) {
    const auto* encoded = std::any_cast<Encoded>(&call.prepared);
    if (!encoded)
        return Outcome::fail(50002, "image too large or cannot be decoded");
    const std::string id = store(call, *encoded, call.viewer);
    if (id.empty())
        return Outcome::fail(50002, "image not stored");
    return Outcome::ok({{"id", id}, {"image", CommunityBackendRecords::image_urls(call, id)}});
}

Outcome CommunityBackendImages::update_icon(CommunityBackendCall& call) {
    auto id = CommunityBackendArgs::id(call.args, "image_id");
    if (!id || call.db
                   .query_one("SELECT 1 AS f FROM images WHERE id = ? AND owner_uid = ?",
                              {*id, call.viewer})
                   .is_null())
        return Outcome::fail(50002, "image missing");
    if (!call.db.run("UPDATE users SET icon_image = ? WHERE uid = ?", {*id, call.viewer}))
        return Outcome::fail(90001, "store failure");
    return Outcome::ok({{"icon_url", CommunityBackendRecords::image_urls(call, *id)}});
}
