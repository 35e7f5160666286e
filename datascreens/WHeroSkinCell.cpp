/*
 * Builds and fills one row of a skins grid. init_cell creates, for each slot, a picture, two
 * centred labels and a tile button, each found again by a tag offset by the slot index. setArray
 * stores the row's entries, and draw_cell hands each one to draw_slot, which looks the slot's
 * views up by tag and fills them from the entry's "key", "name" and hero-name fields. A tap is
 * mapped back to an entry of the stored array and passed to the delegate, which is held weakly so
 * the cell does not keep it alive.
 */
#include "datascreens/WHeroSkinCell.h"

#include <utility>

#include "datascreens/WDataColors.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using WDataColors::kAccent;

// Skin pictures are 53 wide to 60 high.
double picture_height(double width) {
    // For a tile 79.5 wide: 79.5 * 60 / 53 = 90 high.
    return width * 60 / 53;
}

}  // namespace

WHeroSkinCell::WHeroSkinCell(std::string reuse_identifier)
    : WMainTileCell(std::move(reuse_identifier), tiles_per_row()) {}

int WHeroSkinCell::tiles_per_row() {
    // This is read from the current device on each call, so the constructor and the static
    // row_height agree on the count.
    return lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad ? 6 : 4;
}

double WHeroSkinCell::row_height(double screen_width) {
    // The 55 is added to the tile width, not to the picture height. With t = 79.5, the row is
    // 134.5 high, while the picture (top 10, 90 high) and both labels (from 102 to 132) end at
    // 132.
    return tile_width(screen_width, tiles_per_row()) + 55;
}

void WHeroSkinCell::init_cell(double row_width) {
    // Tile width and picture height are worked out once; every slot shares them, and only x
    // changes from one slot to the next.
    const double t = tile_width(row_width, cnt_per_row());
    const double h = picture_height(t);
    for (int i = 0; i < cnt_per_row(); ++i) {
        const double x = tile_x(i, t);

        auto picture = lx::View::make<lx::ImageView>(lx::Rect(x, 10, t, h));
        picture->set_clips_to_bounds(true);
        picture->set_tag(kImageTag + i);
        content_view()->add_subview(picture);

        // The skin name is 11-point bold and the hero name 12-point bold, stacked 15 apart
        // starting 2 below the picture's bottom.
        const std::pair<int, double> labels[] = {{kSkinNameTag, 11}, {kHeroNameTag, 12}};
        double label_y = h + 12;
        for (const auto& [tag, size] : labels) {
            // Each label is 5 wider than the tile and shifted 2.5 left, so it overhangs the tile
            // by 2.5 on each side and stays centred on it.
            auto label = lx::View::make<lx::Label>(lx::Rect(x - 2.5, label_y, t + 5, 15));
            label->set_text_color(kAccent);
            label->set_font(lx::Font::bold_system(size));
            label->set_text_alignment(lx::TextAlignment::Center);
            label->set_tag(tag + i);
            content_view()->add_subview(label);
            label_y += 15;
        }
        // The button spans from the row's top to t + 50, over the picture and most of the labels,
        // so a tap on either side of it counts as a tap on the slot.
        add_tile_button(i, lx::Rect(x, 0, t, t + 50));
    }
}

void WHeroSkinCell::setArray(std::vector<Entry> entries) {
    // The entries are trimmed before being stored, so array_ holds what the slots show;
    // actionClick indexes array_ by slot.
    keep_one_row(entries);
    array_ = std::move(entries);
}

void WHeroSkinCell::draw_cell() {
    draw_tiles(array_, [this](int index, const nlohmann::json& entry) { draw_slot(index, entry); });
}

void WHeroSkinCell::draw_slot(int index, const nlohmann::json& entry) {
    show_game_image(kImageTag + index,
                    WImageMgr::skin_image_name(lx::Record::string(entry, "key").value_or("")));
    // The cast yields null when the tag finds no view or finds a non-label; that text is then left
    // as it was.
    if (auto name = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kSkinNameTag + index)))
        name->set_text(lx::Record::string(entry, "name").value_or(""));
    if (auto hero = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kHeroNameTag + index)))
        hero->set_text(lx::Record::string(entry, kHeroNameKey).value_or(""));
}

void WHeroSkinCell::hide_by_idx_hiden(int index, bool hidden) {
    set_tile_views_hidden(index, {kButtonTag, kImageTag, kSkinNameTag, kHeroNameTag}, hidden);
}

void WHeroSkinCell::actionClick(lx::Control& button) {
    // The entry count is passed as the bound. An empty result returns without telling anyone;
    // otherwise *index indexes array_ directly.
    const auto index = tapped_index(button, array_.size());
    if (!index)
        return;
    if (auto delegate = delegate_.lock())
        delegate->click_hero_skin_skin_cell(array_[*index], *this);
}
