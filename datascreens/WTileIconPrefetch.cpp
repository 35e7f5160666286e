#include "datascreens/WTileIconPrefetch.h"

#include <optional>
#include <utility>

#include "datascreens/WMainTileCell.h"
#include "gamedata/WImageMgr.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/TableView.h"

namespace {

// Rows are found by probing points this far apart, less than any row or header is high.
constexpr double kProbeStep = 10;

}  // namespace

WTileIconPrefetch::WTileIconPrefetch(int tiles_per_row, double row_height, RowImages images)
    : tiles_per_row_(tiles_per_row), row_height_(row_height), images_(std::move(images)) {}

void WTileIconPrefetch::table_did_scroll(lx::TableView& table) const {
    const lx::Rect shown = table.bounds();
    std::optional<lx::IndexPath> last;
    auto probe = [&](double y) {
        auto path = table.index_path_for_row_at_point({1, y});
        if (path && path != last)
            prepare_row(table, *path);
        last = path;
    };
    for (double d = 0; d <= row_height_; d += kProbeStep)
        probe(shown.max_y() + d);
    last.reset();
    for (double d = 0; d <= row_height_; d += kProbeStep)
        probe(shown.min_y() - d);
}

void WTileIconPrefetch::prepare_row(lx::TableView& table, const lx::IndexPath& path) const {
    const std::vector<std::string> images = images_(path);
    const lx::Rect row = table.rect_for_row_at(path);
    const double tile_width = WMainTileCell::tile_width(row.width(), tiles_per_row_);
    const double scale = lx::Device::current().scale();
    for (int i = 0; i < static_cast<int>(images.size()) && i < tiles_per_row_; ++i) {
        const lx::Rect icon = WMainTileCell::round_icon_frame(i, tile_width);
        // Only the pixel phase of the rect on screen matters to the copy, and scrolling by
        // whole pixels keeps it.
        const lx::Rect shown = table.convert_rect_to(icon.translated(row.x(), row.y()), nullptr);
        const lx::Rect device(shown.x() * scale, shown.y() * scale, shown.width() * scale,
                              shown.height() * scale);
        const double radius = icon.width() / 2 * scale;
        const std::string& name = images[static_cast<size_t>(i)];
        if (name.empty())
            continue;
        if (auto image = WImageMgr::cached_asset_image(name)) {
            lx::ScaledImageCache::shared().prepare(std::move(image), device, radius);
            continue;
        }
        // Decoded on the icon worker, which then scales the copy there: the row's cell asks
        // for the image after this, so it finds both made.
        WImageMgr::run_on_icon_worker([name, device, radius] {
            if (auto image = WImageMgr::asset_image(name))
                lx::ScaledImageCache::shared().prepare_here(*image, device, radius);
        });
    }
}
