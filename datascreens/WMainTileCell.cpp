/*
 * Holds what the tile rows share: the layout arithmetic, the wiring of each tile's button, and the
 * asynchronous loading of game pictures. show_game_image records in awaited_images_ the file that
 * each picture view wants. When a load lands, image_landed checks that the view still wants it. If
 * the view is on screen, it has the icon worker pre-scale a copy at device size before
 * set_landed_image puts it in the view. Callbacks hold the cell weakly, so a destroyed cell
 * ignores them. The static helpers walk a page's views to release or redraw every tile row in it.
 */
#include "datascreens/WMainTileCell.h"

#include <memory>
#include <utility>

#include "gamedata/WImageMgr.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"

WMainTileCell::WMainTileCell(std::string reuse_identifier, int tiles_per_row)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)),
      cnt_per_row_(tiles_per_row) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

namespace {

template <typename Visit>
void for_each_tile_cell(lx::View& view, const Visit& visit) {
    // The walk stops at a tile cell and does not search that cell's own subviews.
    if (auto* cell = dynamic_cast<WMainTileCell*>(&view)) {
        visit(*cell);
        return;
    }
    for (const auto& subview : view.subviews())
        for_each_tile_cell(*subview, visit);
}

// Where `picture` will draw `image`, in device pixels, and the radius of its round corners
// there, as ImageView and the painter work them out; nothing off screen.
struct DevicePlacement {
    lx::Rect rect;
    double corner_radius = 0;
};
std::optional<DevicePlacement> device_placement(const lx::ImageView& picture,
                                                const lx::Image& image) {
    // A view with no window is off screen, so the caller sets the image without pre-scaling it.
    if (!picture.window())
        return std::nullopt;
    const lx::Rect bounds = picture.bounds();
    const lx::Rect rect = lx::ImageView::fit(image.size(), bounds, picture.content_mode());
    // The corner radius counts only when the painter will clip the whole picture to it: clipping
    // is on, the radius is positive, there are no subviews, and the fitted image fills the bounds
    // exactly.
    const bool round = picture.clips_to_bounds() && picture.corner_radius() > 0 &&
                       picture.subviews().empty() && rect == bounds;
    const double scale = lx::Device::current().scale();
    // Converting to a nullptr view gives window coordinates, which are then multiplied by the
    // device scale. A 60×70 rect at scale 2 becomes 120×140 pixels.
    const lx::Rect shown = picture.convert_rect_to(rect, nullptr);
    return DevicePlacement{lx::Rect(shown.x() * scale, shown.y() * scale, shown.width() * scale,
                                    shown.height() * scale),
                           round ? picture.corner_radius() * scale : 0};
}

}  // namespace

void WMainTileCell::release_pictures_under(lx::View& page) {
    for_each_tile_cell(page, [](WMainTileCell& cell) { cell.release_pictures(); });
}

void WMainTileCell::draw_rows_under(lx::View& page) {
    for_each_tile_cell(page, [](WMainTileCell& cell) { cell.draw_cell(); });
}

void WMainTileCell::release_pictures() {
    // Clearing the awaited names means any load still in flight for this row is dropped when it
    // lands.
    awaited_images_.clear();
    for (const auto& view : content_view()->subviews()) {
        if (auto* picture = dynamic_cast<lx::ImageView*>(view.get()))
            picture->set_image(nullptr);
    }
}

double WMainTileCell::tile_width(double row_width, int count) {
    // For example, 375 points and 3 tiles give 115 each. tile_x then places them at 5, 130 and
    // 255, so the last tile ends at 370 and leaves 5 points at the right edge.
    return (row_width - 10.0 * count) / count;
}

void WMainTileCell::add_round_icon(int index, double width, int tag) {
    const lx::Rect frame = round_icon_frame(index, width);
    auto icon = lx::View::make<lx::ImageView>(frame);
    icon->set_clips_to_bounds(true);
    // Half the width of the square frame turns it into a circle.
    icon->set_corner_radius(frame.width() / 2);
    icon->set_tag(tag);
    content_view()->add_subview(icon);
}

void WMainTileCell::add_tile_button(int index, const lx::Rect& frame) {
    // The button's action holds the cell weakly, so the cell's own view tree does not keep the
    // cell alive through it.
    std::weak_ptr<lx::View> weak_self = weak_from_this();
    auto button = lx::View::make<lx::Button>(frame);
    button->set_tag(kButtonTag + index);
    button->add_action(lx::ControlEventTouchUpInside, [weak_self](lx::Control& sender) {
        if (auto self = weak_self.lock())
            static_cast<WMainTileCell&>(*self).actionClick(sender);
    });
    content_view()->add_subview(button);
}

void WMainTileCell::show_game_image(int tag, const std::string& file_name) {
    auto picture = std::dynamic_pointer_cast<lx::ImageView>(view_with_tag(tag));
    if (!picture)
        return;
    if (auto image = WImageMgr::cached_asset_image(file_name)) {
        // The awaited entry is erased so that an earlier load for this tag, if still running, is
        // not applied over this image.
        awaited_images_.erase(tag);
        picture->set_image(std::move(image));
        return;
    }
    // The view is cleared so the previous record's picture does not show while waiting.
    // Overwriting the entry makes only the latest file name for this tag acceptable.
    picture->set_image(nullptr);
    awaited_images_[tag] = file_name;
    std::weak_ptr<lx::View> weak_self = weak_from_this();
    WImageMgr::load_asset_image(file_name, [weak_self, tag, file_name](lx::ImageRef image) {
        if (auto self = weak_self.lock())
            static_cast<WMainTileCell&>(*self).image_landed(tag, file_name, image);
    });
}

bool WMainTileCell::wants(int tag, const std::string& file_name) const {
    auto awaited = awaited_images_.find(tag);
    return awaited != awaited_images_.end() && awaited->second == file_name;
}

void WMainTileCell::image_landed(int tag, const std::string& file_name, const lx::ImageRef& image) {
    auto picture = std::dynamic_pointer_cast<lx::ImageView>(view_with_tag(tag));
    // Failed loads, and loads for a name the view no longer awaits, are dropped here.
    if (!picture || !image || !wants(tag, file_name))
        return;
    const auto placement = device_placement(*picture, *image);
    if (!placement) {
        set_landed_image(tag, file_name, image);
        return;
    }
    // The copy is scaled where the frame showing the picture would otherwise scale it.
    std::weak_ptr<lx::View> weak_self = weak_from_this();
    WImageMgr::run_on_icon_worker(
        [image, placement = *placement] {
            lx::ScaledImageCache::shared().prepare_here(*image, placement.rect,
                                                        placement.corner_radius);
        },
        [weak_self, tag, file_name, image] {
            if (auto self = weak_self.lock())
                static_cast<WMainTileCell&>(*self).set_landed_image(tag, file_name, image);
        });
}

void WMainTileCell::set_landed_image(int tag,
                                     const std::string& file_name,
                                     const lx::ImageRef& image) {
    // This checks again because the row may have been drawn for another record while the worker
    // was scaling.
    if (!wants(tag, file_name))
        return;
    awaited_images_.erase(tag);
    if (auto picture = std::dynamic_pointer_cast<lx::ImageView>(view_with_tag(tag)))
        picture->set_image(image);
}

void WMainTileCell::set_tile_views_hidden(int index,
                                          std::initializer_list<int> base_tags,
                                          bool hidden) {
    for (int tag : base_tags) {
        if (auto view = view_with_tag(tag + index))
            view->set_hidden(hidden);
    }
}

std::optional<size_t> WMainTileCell::tapped_index(const lx::Control& button, size_t count) {
    // For example, tag 102 gives index 2, which is rejected when count is 2. Tags below kButtonTag
    // give negative indexes and are rejected too.
    const int index = button.tag() - kButtonTag;
    if (index < 0 || static_cast<size_t>(index) >= count)
        return std::nullopt;
    return static_cast<size_t>(index);
}
