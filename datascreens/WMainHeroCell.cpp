/*
 * Lays out and fills a row of hero tiles on top of WMainTileCell's grid helpers. init_cell builds
 * each tile's views once and tags them by tile index; setArray_heros trims the list to one row,
 * and draw_cell hands each hero to draw_tile, which finds the views by tag and fills them. The
 * not-published mark is the only view draw_tile adds, so hide_by_idx_hiden removes it and a reused
 * row starts without it.
 */
#include "datascreens/WMainHeroCell.h"

#include <algorithm>
#include <utility>

#include "datascreens/WDataColors.h"
#include "datascreens/WPriceStrip.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using WDataColors::kAccent;

std::shared_ptr<lx::Label> make_tile_label(const lx::Rect& frame, double font_size, int tag) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(kAccent);
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(lx::Font::bold_system(font_size));
    label->set_number_of_lines(1);
    label->set_tag(tag);
    return label;
}

}  // namespace

WMainHeroCell::WMainHeroCell(std::string reuse_identifier)
    : WMainTileCell(std::move(reuse_identifier), tiles_per_row()) {}

int WMainHeroCell::tiles_per_row() {
    return lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad ? 6 : 4;
}

double WMainHeroCell::row_height(double row_width) {
    // The strip sits at s + 12, the epithet at s + 27 and the name at s + 42, each 15 tall, so the
    // name ends at s + 57 and 13 points stay free below it.
    return tile_width(row_width, tiles_per_row()) + 70;
}

void WMainHeroCell::init_cell(double row_width) {
    const double s = tile_width(row_width, cnt_per_row());
    for (int i = 0; i < cnt_per_row(); ++i) {
        const double x = tile_x(i, s);

        add_round_icon(i, s, kIconTag + i);

        // The strip and labels reach a few points past the tile on each side (x - 3 with width s +
        // 6, x - 2.5 with width s + 5) so wider text fits; the button spans from the top to s +
        // 50.
        auto strip = lx::View::make<WPriceStrip>(lx::Rect(x - 3, s + 12, s + 6, 15));
        strip->set_background_color(lx::Color::white());
        strip->set_tag(kPriceTag + i);
        content_view()->add_subview(strip);

        content_view()->add_subview(
            make_tile_label(lx::Rect(x - 2.5, s + 27, s + 5, 15), 11, kTitleTag + i));
        content_view()->add_subview(
            make_tile_label(lx::Rect(x - 2.5, s + 42, s + 5, 15), 12, kNameTag + i));
        add_tile_button(i, lx::Rect(x, 0, s, s + 50));
    }
}

void WMainHeroCell::setArray_heros(WHeroDataMng::ListedList heroes) {
    // Trimming happens before storing, so draw_cell never has more records than tiles.
    keep_one_row(heroes);
    array_heros_ = std::move(heroes);
}

void WMainHeroCell::draw_cell() {
    draw_tiles(array_heros_,
               [this](int index, WHeroDataMng::ListedHero& hero) { draw_tile(index, hero); });
}

void WMainHeroCell::draw_tile(int index, WHeroDataMng::ListedHero& hero) {
    // setup_tmp_keys fills the entry's unpublished flag and price, which the check below and the
    // price strip read; that is why the entry is not const.
    WHeroDataMng::shareInstance().setup_tmp_keys(hero);
    const nlohmann::json& record = *hero.record;

    auto icon = std::dynamic_pointer_cast<lx::ImageView>(view_with_tag(kIconTag + index));
    // Without an icon view at this index the whole tile is skipped, labels included.
    if (!icon)
        return;
    show_game_image(kIconTag + index,
                    WImageMgr::hero_image_name(lx::Record::string(record, "key").value_or("")));

    if (hero.unpublished.value_or(false)) {
        const lx::Rect f = icon->frame();
        // The mark takes the icon's top-right third: for a 60-point icon at x 10 it is 20 points
        // square at x 50.
        auto mark = lx::View::make<lx::ImageView>(
            lx::Rect(f.x() + f.width() * 2 / 3, f.y(), f.width() / 3, f.height() / 3),
            WImageMgr::com_image("icon_no_publish.png"));
        mark->set_clips_to_bounds(true);
        mark->set_tag(kUnpublishedTag + index);
        content_view()->add_subview(mark);
    }

    if (auto strip = std::dynamic_pointer_cast<WPriceStrip>(view_with_tag(kPriceTag + index)))
        draw_point_view_hero(*strip, hero);
    if (auto title = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kTitleTag + index)))
        title->set_text(lx::Record::string(record, "title").value_or(""));
    if (auto name = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kNameTag + index)))
        name->set_text(lx::Record::string(record, "name").value_or(""));
}

void WMainHeroCell::hide_by_idx_hiden(int index, bool hidden) {
    set_tile_views_hidden(index, {kButtonTag, kIconTag, kPriceTag, kTitleTag, kNameTag}, hidden);
    // The loop removes every copy, since each draw of an unpublished hero adds a new mark without
    // taking the old one away.
    while (auto mark = view_with_tag(kUnpublishedTag + index))
        mark->remove_from_superview();
}

void WMainHeroCell::draw_point_view_hero(WPriceStrip& strip, WHeroDataMng::ListedHero& hero) {
    // Fills the entry's price keys before shown_price reads them.
    WHeroDataMng::shareInstance().setup_tmp_keys(hero);
    strip.set_price(WHeroDataMng::shown_price(hero));
}

void WMainHeroCell::actionClick(lx::Control& button) {
    // tapped_index is given the record count; with no index the tap is dropped.
    const auto index = tapped_index(button, array_heros_.size());
    if (!index)
        return;
    if (auto delegate = delegate_.lock())
        delegate->click_hero_hero_cell(array_heros_[*index]->record, *this);
}
