/*
 * Lays out and fills a row of item tiles on WMainTileCell's grid helpers. init_cell builds an
 * icon, a name label and a price label per tile, tagged by index; setArray_items trims the list to
 * one row and draw_cell passes each record to draw_tile, which fills the views and colours the
 * price by the record's level. Taps map back to a stored record and go to the delegate.
 */
#include "datascreens/WMainItemCell.h"

#include <utility>

#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

namespace {

// Purple is both the starting colour of a price label and the colour for any level not matched in
// price_color.
const lx::Color kPurple = lx::Color::rgb(0.6, 0.19608, 0.8);
const lx::Color kRoyalBlue = lx::Color::rgb(0.2549, 0.41176, 0.88235);
const lx::Color kForestGreen = lx::Color::rgb(0.13333, 0.5451, 0.13333);

std::shared_ptr<lx::Label> make_tile_label(const lx::Rect& frame, lx::Color color, int tag) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(color);
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(lx::Font::bold_system(12));
    // Two lines let a long name wrap inside the tile's width.
    label->set_number_of_lines(2);
    label->set_tag(tag);
    return label;
}

}  // namespace

WMainItemCell::WMainItemCell(std::string reuse_identifier)
    : WMainTileCell(std::move(reuse_identifier), tiles_per_row()) {}

int WMainItemCell::tiles_per_row() {
    return lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad ? 6 : 4;
}

double WMainItemCell::row_height(double row_width) {
    // The name sits at s + 15 and the price ends at s + 42, so 13 points stay free below it.
    return tile_width(row_width, tiles_per_row()) + 55;
}

lx::Color WMainItemCell::price_color(const std::string& level) {
    if (level == "中级")
        return kRoyalBlue;
    if (level == "初级")
        return kForestGreen;
    return kPurple;
}

void WMainItemCell::init_cell(double row_width) {
    const double s = tile_width(row_width, cnt_per_row());
    for (int i = 0; i < cnt_per_row(); ++i) {
        const double x = tile_x(i, s);

        add_round_icon(i, s, kIconTag + i);

        content_view()->add_subview(
            make_tile_label(lx::Rect(x, s + 15, s, 13), lx::Color::black(), kNameTag + i));
        content_view()->add_subview(
            make_tile_label(lx::Rect(x, s + 30, s, 12), kPurple, kPriceTag + i));
        // The button is s + 50 tall, covering the icon and both labels.
        add_tile_button(i, lx::Rect(x, 0, s, s + 50));
    }
}

void WMainItemCell::setArray_items(WItemDataMng::RecordList items) {
    // Trimming happens before storing, so draw_cell never has more records than tiles.
    keep_one_row(items);
    array_items_ = std::move(items);
}

void WMainItemCell::draw_cell() {
    draw_tiles(array_items_,
               [this](int index, const nlohmann::json& item) { draw_tile(index, item); });
}

void WMainItemCell::draw_tile(int index, const nlohmann::json& item) {
    // A missing key gives empty text instead of skipping the view, so a reused tile never keeps
    // the last item's icon name, name or price.
    show_game_image(kIconTag + index,
                    WImageMgr::item_image_name(lx::Record::string(item, "key").value_or("")));
    if (auto name = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kNameTag + index)))
        name->set_text(lx::Record::string(item, "name").value_or(""));
    if (auto price = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kPriceTag + index))) {
        price->set_text(lx::Record::string(item, "price").value_or(""));
        // Every drawing sets the colour, so a reused tile never keeps the last item's tier.
        price->set_text_color(price_color(lx::Record::string(item, "level").value_or("")));
    }
}

void WMainItemCell::hide_by_idx_hiden(int index, bool hidden) {
    set_tile_views_hidden(index, {kButtonTag, kIconTag, kNameTag, kPriceTag}, hidden);
}

void WMainItemCell::actionClick(lx::Control& button) {
    const auto index = tapped_index(button, array_items_.size());
    if (!index)
        return;
    // The delegate is held weakly; once it is gone, taps are ignored.
    if (auto delegate = delegate_.lock())
        delegate->click_item_item_cell(array_items_[*index], *this);
}
