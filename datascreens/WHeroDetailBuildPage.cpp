/*
 * Draws the hero detail build page: draw_sections places the equipment block, then the rune block
 * at the y the first one returns. Each build's comma-separated item keys become a grid of 40-point
 * buttons on a 45-point pitch, under the build's title and summed price. Rune pages are three
 * columns of icons, each with the rune's name and up to four property lines. Entries without an
 * order array are shown as a name and a note. Taps go to the delegate's item and rune actions.
 */
#include "datascreens/WHeroDetailBuildPage.h"

#include <cmath>

#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "toolkit/WImageButton.h"

namespace {

// Every piece between commas, empty ones included: an empty text is one empty key.
std::vector<std::string> split_keys(const std::string& text) {
    // For "a,,b" the loop takes "a" and "" at the two commas, and the final push adds "b", giving
    // three keys; a trailing comma yields a trailing empty key.
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos;
         comma = text.find(',', start)) {
        keys.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    keys.push_back(text.substr(start));
    return keys;
}

// A property value as the rune file writes it: a text, or a number written out.
std::string property_text(const nlohmann::json& entry, const char* key) {
    // A number such as 12 is written by dump as "12"; a missing or null value gives an empty text,
    // so the property line still shows its "+".
    const nlohmann::json* value = lx::Record::value(entry, key);
    if (!value || value->is_null())
        return {};
    return value->is_string() ? value->get<std::string>() : value->dump();
}

}  // namespace

double WHeroDetailBuildPage::draw_sections() {
    const double y = draw_equipment_view_view(0, *this);
    return draw_rune_view_view(y, *this);
}

const nlohmann::json* WHeroDetailBuildPage::item_builds() const {
    if (const nlohmann::json* builds = online_or_record_array("play"))
        return builds;
    return lx::Record::array(hero(), "recommend_items");
}

long long WHeroDetailBuildPage::total_price(const std::vector<std::string>& item_keys) {
    long long total = 0;
    for (const auto& key : item_keys) {
        if (auto item = WItemDataMng::shareInstance().get_item(key))
            total += int_value(lx::Record::value(*item, "price"));
    }
    return total;
}

double WHeroDetailBuildPage::draw_equipment_view_view(double y, lx::View& parent) {
    const nlohmann::json* builds = item_builds();
    if (!builds)
        return y;
    _draw_section_fy_view("推荐出装", y + 10, parent);
    double build_y = y + 35;
    // This counts how many 45-point cells fit after the 20-point margin: a 320-wide page gives
    // floor(300 / 45) = 6 columns. The max keeps at least one column, so the division and modulo
    // below never use zero.
    const int columns = std::max(1, static_cast<int>(std::floor((page_w() - 20) / 45)));
    const lx::Font font = lx::Font::bold_system(14);
    for (const auto& build : *builds) {
        const std::optional<std::string> items = lx::Record::string(build, "items");
        if (!items)
            continue;
        const std::vector<std::string> keys = split_keys(*items);
        const std::string title = plain(build, "title");
        // The price label is placed 5 points after the measured title width (x = title_w + 25,
        // title at 20), so it follows the title's actual text.
        const double title_w = lx::TextLayout::measure(title, font, 0, 0, 14).width;
        add_label(parent, lx::Rect(20, build_y, title_w, 14), title, font, kTextGrey);
        add_label(parent, lx::Rect(title_w + 25, build_y, 200, 14),
                  "总价 " + std::to_string(total_price(keys)), font, kAccent);
        build_y += 16;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // With 6 columns, the eighth key (i = 7) lands at column 1, row 1: x = 65 and y =
            // build_y + 45.
            const double x = 20 + static_cast<double>(i % columns) * 45;
            const double button_y = build_y + static_cast<double>(i / columns) * 45;
            add_image_button(parent, lx::Rect(x, button_y, 40, 40), keys[i],
                             WImageMgr::item_image(keys[i]), 20,
                             &WHeroDetailPageDelegate::actionClickItem);
        }
        // The grid's rows, as rows_for counts them from the key count and columns, each take 45
        // points, plus a 3-point gap before the next build.
        build_y += rows_for(keys.size(), columns) * 45 + 3;
    }
    return build_y;
}

double WHeroDetailBuildPage::draw_rune_view_view(double y, lx::View& parent) {
    const nlohmann::json* pages = online_or_record_array("rune");
    if (!pages || pages->empty())
        return y;
    _draw_section_fy_view("符文推荐", y + 10, parent);
    double page_y = y + 35;
    for (const auto& page : *pages) {
        if (const nlohmann::json* keys = lx::Record::array(page, "order")) {
            // An empty order array draws nothing and is not treated as a note; the continue skips
            // the note branch.
            if (!keys->empty())
                page_y = draw_rune_page(page_y, parent, page);
            continue;
        }
        // A note without runes: its name, then its text.
        const std::string name = text(page, "name");
        if (name.empty())
            continue;
        add_label(parent, lx::Rect(20, page_y, page_w() - 30, 14), name, lx::Font::bold_system(14),
                  kLinkBlue);
        page_y += 16;
        page_y += add_multiline_label(parent, 20, page_y, page_w() - 30, plain(page, "des"),
                                      lx::Font::bold_system(14), kTextGrey) +
                  5;
    }
    return page_y;
}

double WHeroDetailBuildPage::draw_rune_page(double y,
                                            lx::View& parent,
                                            const nlohmann::json& page) {
    // This is dereferenced without a check, so callers must already have found a non-empty "order"
    // array, as draw_rune_view_view does.
    const nlohmann::json& keys = *lx::Record::array(page, "order");
    const double column_w = page_w() / 3;
    const double icon_w = column_w / 3;
    // Icons keep a 90:105 width-to-height ratio: on a 300-wide page a column is 100, and an icon
    // is about 33.3 wide and 38.9 high.
    const double icon_h = icon_w * 105 / 90;

    add_label(parent, lx::Rect(20, y, page_w() - 30, 18), text(page, "name"),
              lx::Font::bold_system(16), kLinkBlue, 0);
    const double base = y + 20;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A non-string key becomes empty, so its button is still laid out and its slot keeps the
        // three-column grid aligned.
        const std::string key = keys[i].is_string() ? keys[i].get<std::string>() : "";
        const double x0 = column_w * static_cast<double>(i % 3);
        const double button_y = base + static_cast<double>(i / 3) * (icon_h + 64);
        add_image_button(parent, lx::Rect(x0 + icon_w, button_y, icon_w, icon_h), key,
                         WImageMgr::rune_image(key), 0, &WHeroDetailPageDelegate::actionClickRune);

        auto rune = WRuneDataMng::shareInstance().get_rune(key);
        const double name_y = button_y + icon_h + 2;
        auto rune_name =
            add_label(parent, lx::Rect(x0, name_y, column_w, 15), rune ? text(*rune, "name") : "",
                      lx::Font::bold_system(15), kLinkBlue, 0);
        rune_name->set_text_alignment(lx::TextAlignment::Center);
        const nlohmann::json* common = rune ? lx::Record::array(*rune, "common") : nullptr;
        const std::size_t shown = common ? std::min<std::size_t>(common->size(), 4) : 0;
        for (std::size_t k = 0; k < shown; ++k) {
            const nlohmann::json& property = (*common)[k];
            auto line = add_label(
                parent, lx::Rect(x0, name_y + 15 * static_cast<double>(k + 1), column_w, 13),
                property_text(property, "key") + "+" + property_text(property, "value"),
                lx::Font::system(11), kTextGrey);
            line->set_text_alignment(lx::TextAlignment::Center);
        }
    }
    return base + rows_for(keys.size(), 3) * (icon_h + 66) + 8;
}
