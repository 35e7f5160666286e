/*
 * Builds and fills a table row of rune tiles on top of WMainTileCell. init_cell lays out, for each
 * tile, a picture, a name label, three property lines and a covering button, all found again later
 * by tag. setArray_runes trims the records to one row, and draw_cell hands each present record to
 * draw_tile while the base class hides the tiles without one. Sizes come from the screen width
 * alone, so get_cell_h needs no cell. A tap on a tile's button reaches actionClick, which passes
 * the matching record to the delegate if it is still alive.
 */
#include "datascreens/WMainRuneCell.h"

#include <utility>

#include "datascreens/WDataColors.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using WDataColors::kNoticeBlue;
const lx::Color kGrey = lx::Color::white(0.31373);

// The tile width and the picture height (a picture is 90 wide to 105 high, half a tile wide).
double tile_size() {
    // For example, a 375-point screen with 3 tiles gives (375 - 30) / 3 = 115.
    return WMainTileCell::tile_width(WComFunc::screen_w(), WMainRuneCell::tiles_per_row());
}

double picture_height(double s) {
    // The picture is half a tile wide, kept at 90:105. A 120-wide tile gives a picture 60 wide and
    // 60 * 105 / 90 = 70 high.
    return s / 2 * 105 / 90;
}

std::shared_ptr<lx::Label> make_label(const lx::Rect& frame, lx::Color color, lx::Font font) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(color);
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(std::move(font));
    label->set_number_of_lines(1);
    return label;
}

}  // namespace

WMainRuneCell::WMainRuneCell(std::string reuse_identifier)
    : WMainTileCell(std::move(reuse_identifier), tiles_per_row()) {}

int WMainRuneCell::tiles_per_row() {
    return lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad ? 6 : 3;
}

double WMainRuneCell::get_cell_h() {
    // The name ends at h + 30 and the third property line at h + 31 + 36 = h + 67, so 70 leaves 3
    // points below it.
    return picture_height(tile_size()) + 70;
}

void WMainRuneCell::init_cell(double /*width*/) {
    const double s = tile_size();
    const double h = picture_height(s);
    for (int i = 0; i < cnt_per_row(); ++i) {
        const double x = tile_x(i, s);

        // The half-width picture starts a quarter of a tile in, which centers it (x + s / 4).
        auto picture = lx::View::make<lx::ImageView>(lx::Rect(x + (s - s / 2) / 2, 10, s / 2, h));
        picture->set_clips_to_bounds(true);
        picture->set_tag(kImageTag + i);
        content_view()->add_subview(picture);

        auto name = make_label(lx::Rect(x, h + 15, s, 15), kNoticeBlue, lx::Font::bold_system(15));
        name->set_tag(kNameTag + i);
        content_view()->add_subview(name);

        for (int j = 0; j < kPropertyLines; ++j) {
            auto line =
                make_label(lx::Rect(x, h + 31 + 12 * j, s, 12), kGrey, lx::Font::system(11));
            line->set_tag(property_tag(i, j));
            content_view()->add_subview(line);
        }
        // This is added after the tile's other views so it lies over them and receives the taps.
        add_tile_button(i, lx::Rect(x, 10, s, get_cell_h()));
    }
}

void WMainRuneCell::setArray_runes(WRuneDataMng::RecordList runes) {
    // Trimming before storing keeps every index that draw_cell and actionClick use within the
    // tiles that exist.
    keep_one_row(runes);
    array_runes_ = std::move(runes);
}

void WMainRuneCell::draw_cell() {
    draw_tiles(array_runes_,
               [this](int index, const nlohmann::json& rune) { draw_tile(index, rune); });
}

void WMainRuneCell::draw_tile(int index, const nlohmann::json& rune) {
    show_game_image(kImageTag + index,
                    WImageMgr::rune_image_name(lx::Record::string(rune, "key").value_or("")));
    if (auto name = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kNameTag + index)))
        name->set_text(lx::Record::string(rune, "name").value_or(""));

    // Without a "common" array, the property lines stay as hide_by_idx_hiden left them, which is
    // hidden.
    const nlohmann::json* common = lx::Record::array(rune, "common");
    if (!common)
        return;
    for (int j = 0; j < kPropertyLines && j < static_cast<int>(common->size()); ++j) {
        auto line = std::dynamic_pointer_cast<lx::Label>(view_with_tag(property_tag(index, j)));
        if (!line)
            continue;
        const nlohmann::json& entry = (*common)[j];
        line->set_text(lx::Record::string(entry, "key").value_or("") + "+" +
                       lx::Record::string(entry, "value").value_or(""));
        line->set_hidden(false);
    }
}

void WMainRuneCell::hide_by_idx_hiden(int index, bool hidden) {
    // draw_tiles calls this before draw_tile, so every property line starts hidden. A reused row
    // therefore never keeps a line from its previous rune that the new rune does not fill.
    set_tile_views_hidden(index, {kButtonTag, kImageTag, kNameTag}, hidden);
    for (int j = 0; j < kPropertyLines; ++j) {
        if (auto line = view_with_tag(property_tag(index, j)))
            line->set_hidden(true);
    }
}

void WMainRuneCell::actionClick(lx::Control& button) {
    // This returns nothing for a button past the stored records, for example on a short last row.
    const auto index = tapped_index(button, array_runes_.size());
    if (!index)
        return;
    if (auto delegate = delegate_.lock())
        delegate->click_rune_rune_cell(array_runes_[*index], *this);
}
