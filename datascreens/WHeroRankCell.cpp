/*
 * Lays out and fills one ranking row of hero tiles. init_cell gives each place a round picture,
 * five figure lines, a price strip and two centred labels, each tagged with its base tag plus the
 * place index. setArray_heros keeps the records and draw_cell fills each place from its record.
 * actionClick passes the tapped place's local hero record to the delegate. Views are looked up by
 * tag on every draw, so a view missing or of another type is skipped.
 */
#include "datascreens/WHeroRankCell.h"

#include <utility>

#include "datascreens/WDataColors.h"
#include "datascreens/WMainHeroCell.h"
#include "datascreens/WPriceStrip.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/widgets/StyledTextLabel.h"

namespace {

using WDataColors::kAccent;
const lx::Color kGrey = lx::Color::white(0.31373);

// A figure line's caption is its first three characters ("胜率 ", "MVP", "出场率").
constexpr size_t kCaptionLength = 3;

std::shared_ptr<lx::StyledTextLabel> make_figure_line(const lx::Rect& frame, int tag) {
    auto line = lx::View::make<lx::StyledTextLabel>(frame);
    line->set_background_color(lx::Color::clear());
    line->set_text_alignment(lx::TextAlignment::Left);
    line->set_number_of_lines(1);
    line->set_text_color(kAccent);
    line->set_font(lx::Font::system(9));
    line->set_tag(tag);
    return line;
}

std::shared_ptr<lx::Label> make_hero_label(const lx::Rect& frame, double font_size, int tag) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(kGrey);
    label->set_font(lx::Font::bold_system(font_size));
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_number_of_lines(1);
    label->set_tag(tag);
    return label;
}

}  // namespace

WHeroRankCell::WHeroRankCell(std::string reuse_identifier)
    : WMainTileCell(std::move(reuse_identifier), tiles_per_row()) {}

int WHeroRankCell::tiles_per_row() {
    return WMainHeroCell::tiles_per_row();
}

double WHeroRankCell::row_height(double row_width) {
    const bool tablet = lx::Device::current().idiom() == lx::UserInterfaceIdiom::Pad;
    // The views under a picture of width w end with the name label at w + 135, so 140 leaves 5
    // points below it; a tablet adds 35 more.
    return tile_width(row_width, tiles_per_row()) + 140 + (tablet ? 35 : 0);
}

void WHeroRankCell::init_cell(double row_width) {
    const double w = tile_width(row_width, cnt_per_row());
    for (int i = 0; i < cnt_per_row(); ++i) {
        const double x = tile_x(i, w);
        add_round_icon(i, w, kIconTag + i);

        const int line_tags[] = {kRankTag, kWinTag, kMvpTag, kKdaTag, kActTag};
        for (int line = 0; line < 5; ++line) {
            content_view()->add_subview(make_figure_line(
                lx::Rect(x - 2.5, w + 12 + 15 * line, w + 5, 15), line_tags[line] + i));
        }

        // The strip starts at w + 90, just below the last figure line, and is 3 points wider than
        // the picture on each side.
        auto strip = lx::View::make<WPriceStrip>(lx::Rect(x - 3, w + 90, w + 6, 15));
        strip->set_background_color(lx::Color::white());
        strip->set_tag(kPriceTag + i);
        content_view()->add_subview(strip);

        content_view()->add_subview(
            make_hero_label(lx::Rect(x - 2.5, w + 105, w + 5, 15), 11, kTitleTag + i));
        content_view()->add_subview(
            make_hero_label(lx::Rect(x - 2.5, w + 120, w + 5, 15), 12, kNameTag + i));
        // The tap area covers the picture and the 50 points under it, not the whole column.
        add_tile_button(i, lx::Rect(x, 0, w, w + 50));
    }
}

void WHeroRankCell::setArray_heros(WHeroRankList heroes) {
    // The list is cut to at most one row before it replaces the previous records.
    keep_one_row(heroes);
    array_heros_ = std::move(heroes);
}

void WHeroRankCell::draw_cell() {
    draw_tiles(array_heros_,
               [this](int index, const WHeroRankRecord& ranked) { draw_tile(index, ranked); });
}

void WHeroRankCell::draw_tile(int index, const WHeroRankRecord& ranked) {
    static const nlohmann::json no_hero = nlohmann::json::object();
    // A ranked entry without a local hero is drawn against an empty object. Its picture name,
    // prices, epithet and name fall back to empty, but its figures still show.
    const nlohmann::json& hero = ranked.local_hero_detail ? *ranked.local_hero_detail : no_hero;
    const nlohmann::json& record = ranked.record;

    show_game_image(kIconTag + index,
                    WImageMgr::hero_image_name(lx::Record::string(hero, "key").value_or("")));
    if (auto strip = std::dynamic_pointer_cast<WPriceStrip>(view_with_tag(kPriceTag + index)))
        draw_point_view_hero(*strip, hero);
    if (auto title = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kTitleTag + index)))
        title->set_text(lx::Record::string(hero, "title").value_or(""));
    if (auto name = std::dynamic_pointer_cast<lx::Label>(view_with_tag(kNameTag + index)))
        name->set_text(lx::Record::string(hero, "name").value_or(""));

    auto figure = [&](const char* key) { return WHeroRankRecord::figure_text(record, key); };
    // Some files write a rate with its sign; it gets none added.
    auto percent = [&](const char* key) {
        std::string text = figure(key);
        return text.ends_with('%') ? text : text + "%";
    };
    draw_figure_line(kRankTag + index, "段位 " + figure("rank"));
    draw_figure_line(kWinTag + index, "胜率 " + percent("win"));
    draw_figure_line(kMvpTag + index, "MVP " + percent("mvp"));
    draw_figure_line(kKdaTag + index, "KDA " + figure("kda"));
    draw_figure_line(kActTag + index, "出场率 " + percent("act"));
}

void WHeroRankCell::draw_figure_line(int tag, const std::string& text) {
    auto line = std::dynamic_pointer_cast<lx::StyledTextLabel>(view_with_tag(tag));
    if (!line)
        return;
    // A reused line still carries the range styles of the hero it showed before, so they are
    // cleared first.
    line->clear_range_styles();
    line->set_text(text);
    line->set_text_color(kGrey);
    line->set_color_for_range(lx::TextRange{0, kCaptionLength}, kAccent);
    // The bold font spans the whole text measured in UTF-16 units: "出场率 12%" is 7 units long.
    line->set_font_for_range(lx::TextRange{0, lx::Text::utf16_length(text)},
                             lx::Font::bold_system(10));
}

void WHeroRankCell::hide_by_idx_hiden(int index, bool hidden) {
    // The button is hidden with the rest, so a hidden place stops taking taps.
    set_tile_views_hidden(index,
                          {kButtonTag, kIconTag, kRankTag, kWinTag, kMvpTag, kKdaTag, kActTag,
                           kPriceTag, kTitleTag, kNameTag},
                          hidden);
}

void WHeroRankCell::draw_point_view_hero(WPriceStrip& strip, const nlohmann::json& hero) {
    // Only gold, points and diamond that read as text are copied into a fresh object. A key the
    // hero lacks is left out rather than set empty, and the strip sees no other fields.
    nlohmann::json own = nlohmann::json::object();
    for (const char* key : {"gold", "points", "diamond"}) {
        if (auto price = lx::Record::string(hero, key))
            own[key] = *price;
    }
    strip.set_price(own);
}

void WHeroRankCell::actionClick(lx::Control& button) {
    const auto index = tapped_index(button, array_heros_.size());
    // A tap that maps to no kept record ends here.
    if (!index)
        return;
    // The record passed on can be null for a ranked entry that has no local hero.
    if (auto delegate = delegate_.lock())
        delegate->click_hero_hero_cell(array_heros_[*index]->local_hero_detail, *this);
}
