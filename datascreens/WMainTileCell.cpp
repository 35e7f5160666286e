#include "datascreens/WMainTileCell.h"

#include <memory>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

WMainTileCell::WMainTileCell(std::string reuse_identifier, int tiles_per_row)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)),
      cnt_per_row_(tiles_per_row) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

namespace {

template <typename Visit>
void for_each_tile_cell(lx::View& view, const Visit& visit) {
    if (auto* cell = dynamic_cast<WMainTileCell*>(&view)) {
        visit(*cell);
        return;
    }
    for (const auto& subview : view.subviews())
        for_each_tile_cell(*subview, visit);
}

}  // namespace

void WMainTileCell::release_pictures_under(lx::View& page) {
    for_each_tile_cell(page, [](WMainTileCell& cell) { cell.release_pictures(); });
}

void WMainTileCell::draw_rows_under(lx::View& page) {
    for_each_tile_cell(page, [](WMainTileCell& cell) { cell.draw_cell(); });
}

void WMainTileCell::release_pictures() {
    for (const auto& view : content_view()->subviews()) {
        if (auto* picture = dynamic_cast<lx::ImageView*>(view.get()))
            picture->set_image(nullptr);
    }
}

double WMainTileCell::tile_width(double row_width, int count) {
    return (row_width - 10.0 * count) / count;
}

void WMainTileCell::add_round_icon(int index, double width, int tag) {
    const lx::Rect frame = round_icon_frame(index, width);
    auto icon = lx::View::make<lx::ImageView>(frame);
    icon->set_clips_to_bounds(true);
    icon->set_corner_radius(frame.width() / 2);
    icon->set_tag(tag);
    content_view()->add_subview(icon);
}

void WMainTileCell::add_tile_button(int index, const lx::Rect& frame) {
    std::weak_ptr<lx::View> weak_self = weak_from_this();
    auto button = lx::View::make<lx::Button>(frame);
    button->set_tag(kButtonTag + index);
    button->add_action(lx::ControlEventTouchUpInside, [weak_self](lx::Control& sender) {
        if (auto self = weak_self.lock())
            static_cast<WMainTileCell&>(*self).actionClick(sender);
    });
    content_view()->add_subview(button);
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
    const int index = button.tag() - kButtonTag;
    if (index < 0 || static_cast<size_t>(index) >= count)
        return std::nullopt;
    return static_cast<size_t>(index);
}
