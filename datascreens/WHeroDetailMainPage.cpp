/*
 * Draws the hero detail main page as a column of sections. draw_sections passes y from each
 * draw_*_view_view to the next, and each returns the y below what it drew; most return their input
 * unchanged when their data is missing or empty. Sections read the hero record through text, plain
 * and Record lookups. The price row and the update notes also ask WHeroDataMng, and the update
 * notes are keyed by the source's hero_key. Grids of image buttons send taps to the delegate's
 * hero and skin actions, and the fav button reaches action_fav through a weak delegate.
 */
#include "datascreens/WHeroDetailMainPage.h"

#include <cmath>

#include "gamedata/WComFunc.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "toolkit/WImageButton.h"

namespace {

const lx::Color kBlack = lx::Color::black();

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so a replacement containing from is not scanned
    // again: "a;b;c" with ";" to " " becomes "a b c".
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A 12 x 12 price icon; an empty name leaves it without a picture.
void add_price_icon(lx::View& parent, double x, const std::string& name) {
    auto icon = lx::View::make<lx::ImageView>(lx::Rect(x, 0, 12, 12));
    icon->set_clips_to_bounds(true);
    if (!name.empty())
        icon->set_image(WImageMgr::com_image(name));
    parent.add_subview(icon);
}

}  // namespace

double WHeroDetailMainPage::draw_sections() {
    double y = 0;
    y = draw_main_info_view_view(y, *this);
    y = draw_sns_view_view(y, *this);
    y = draw_chg_info_view_view(y, *this);
    y = draw_grow_view_view(y, *this);
    y = draw_attribute_view_view(y, *this);
    y = draw_relation_view_view(y, *this);
    y = draw_skin_view_view(y, *this);
    y = draw_dianping_view_view(y, *this);
    y = draw_xinde_view_view(y, *this);
    y = draw_story_view_view(y, *this);
    return y;
}

double WHeroDetailMainPage::draw_main_info_view_view(double y, lx::View& parent) {
    auto portrait = lx::View::make<lx::ImageView>(lx::Rect(10, y + 10, 60, 60),
                                                  WImageMgr::hero_image(text(hero(), "key")));
    portrait->set_corner_radius(30);
    portrait->set_clips_to_bounds(true);
    parent.add_subview(portrait);

    add_label(parent, lx::Rect(80, y + 13, 180, 20),
              plain(hero(), "title") + " " + plain(hero(), "name"), lx::Font::bold_system(16),
              kTextGrey);
    add_label(parent, lx::Rect(80, y + 35, 180, 14), replace_all(text(hero(), "filter"), ";", " "),
              lx::Font::bold_system(14), kAccent);

    auto price_view = lx::View::make(lx::Rect(80, y + 53, 160, 13));
    parent.add_subview(price_view);
    _draw_point_view(*price_view);

    // The fav button sits 60 points in from the right edge; the delegate draws its state before it
    // is added.
    auto fav = lx::View::make<lx::Button>(lx::Rect(page_w() - 60, y + 15, 40, 40));
    fav->set_accessibility_label("fav");
    // The action captures the delegate weakly, so the button does not keep it alive, and a tap
    // after it is gone does nothing.
    std::weak_ptr<WHeroDetailPageDelegate> weak = delegate();
    fav->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto delegate = weak.lock())
            delegate->action_fav(static_cast<lx::Button&>(sender));
    });
    if (auto owner = delegate())
        owner->_draw_fav_btn_state(*fav);
    parent.add_subview(fav);
    // 81 is the 10-point top margin, the 60-point portrait and 11 below it; the price row at y +
    // 53 ends at y + 66, inside that height.
    return y + 81;
}

void WHeroDetailMainPage::_draw_point_view(lx::View& price_view) {
    const double w = price_view.frame().width();
    const std::string key = text(hero(), "key");
    // Online prices win when they come back as an object; otherwise the record itself supplies
    // gold, points and diamond.
    std::optional<nlohmann::json> online = WHeroDataMng::shareInstance().get_hero_price_KX(key);
    const nlohmann::json& prices = online && online->is_object() ? *online : hero();
    const std::optional<std::string> gold = lx::Record::string(prices, "gold");
    const std::optional<std::string> points = lx::Record::string(prices, "points");
    const std::optional<std::string> diamond = lx::Record::string(prices, "diamond");

    const lx::Font value_font = lx::Font::bold_system(12);
    auto value_label = [&](double x, double width, const std::string& value) {
        add_label(price_view, lx::Rect(x, 0, width, 12), WComFunc::kick_h_t_blank(value),
                  value_font, kBlack);
    };
    auto non_empty = [](const std::optional<std::string>& value) {
        return value && !value->empty();
    };
    // Two prices joined by "或": the first after its icon, the second after the word.
    auto draw_pair = [&](const std::string& first, const std::string& first_icon,
                         const std::string& second, const std::string& second_icon) {
        add_price_icon(price_view, 0, first_icon);
        value_label(15, w / 2 - 15, first);
        // The word "或" is placed just after the measured first value plus 15 points for its icon
        // and gap. A first value 30 wide puts the word at 45, the second icon at 63 and the second
        // value at 78.
        const double x =
            lx::TextLayout::measure(WComFunc::kick_h_t_blank(first), value_font, 0, 0, 13).width +
            15;
        auto word = add_label(price_view, lx::Rect(x, 0, 18, 12), "或", lx::Font::system(12),
                              lx::Color::red());
        word->set_text_alignment(lx::TextAlignment::Center);
        add_price_icon(price_view, x + 18, second_icon);
        value_label(x + 33, w - (x + 33), second);
    };

    // Cases in order: a numeric gold is paired with points, else with diamond, else with an empty
    // second. A non-numeric gold is shown alone as text. Then come points with diamond, points
    // alone if numeric, diamond alone, and finally an empty placeholder.
    if (gold && WComFunc::is_num(gold)) {
        if (non_empty(points))
            draw_pair(*gold, "icon_gold.png", *points, "icon_points.png");
        else if (non_empty(diamond))
            draw_pair(*gold, "icon_gold.png", *diamond, "icon_diamond.png");
        else
            draw_pair(*gold, "icon_gold.png", "", "");
    } else if (gold) {
        add_label(price_view, lx::Rect(0, 0, w, 12), *gold, value_font, kBlack);
    } else if (points && diamond) {
        // Both only need to be present here; empty strings still draw the pair.
        draw_pair(*points, "icon_points.png", *diamond, "icon_diamond.png");
    } else if (non_empty(points) && WComFunc::is_num(points)) {
        // Single prices are indented 10 points, unlike a pair, which starts at 0.
        add_price_icon(price_view, 10, "icon_points.png");
        value_label(25, w / 2 - 25, *points);
    } else if (non_empty(diamond)) {
        add_price_icon(price_view, 10, "icon_diamond.png");
        value_label(25, w / 2 - 25, *diamond);
    } else {
        // With no usable price the row still gets an empty icon and label, keeping the layout.
        add_price_icon(price_view, 10, "");
        value_label(25, w / 2 - 25, "");
    }
}

double WHeroDetailMainPage::draw_sns_view_view(double y, lx::View& /*parent*/) {
    // Draws nothing and takes no height.
    return y;
}

double WHeroDetailMainPage::draw_chg_info_view_view(double y, lx::View& parent) {
    std::optional<nlohmann::json> entry =
        WHeroDataMng::shareInstance().get_hero_modify_des(source().hero_key);
    if (!entry)
        return y + 10;
    _draw_section_fy_view("版本更新", y + 10, parent);
    const double top = y + 35;
    // The summary line, passed through safe_html_to_text, goes above this hero's own log from the
    // entry.
    add_label(parent, lx::Rect(20, top, page_w() - 25, 14),
              safe_html_to_text(WHeroDataMng::shareInstance().get_hero_total_des()),
              lx::Font::bold_system(14), kAccent);
    const double height =
        add_multiline_label(parent, 20, top + 15, page_w() - 30, plain(*entry, "log"),
                            lx::Font::bold_system(14), kBlack);
    return top + 15 + height;
}

double WHeroDetailMainPage::draw_grow_view_view(double y, lx::View& parent) {
    const nlohmann::json* grow = lx::Record::array(hero(), "grow");
    if (!grow || grow->empty())
        return y;
    _draw_section_fy_view("能力", y + 10, parent);
    double row_y = y + 35;
    for (const auto& entry : *grow) {
        add_label(parent, lx::Rect(20, row_y, 60, 14), plain(entry, "name"),
                  lx::Font::bold_system(14), kTextGrey);
        // The value fills that many of the ten 9-point bars on an 11-point pitch: 7 gives seven
        // accent bars and three pale ones. Values above 10 fill all of them; 0 or below fill none.
        const long long value = int_value(lx::Record::value(entry, "value"));
        for (int k = 0; k < 10; ++k) {
            auto cell = lx::View::make(lx::Rect(80 + 11 * k, row_y, 9, 14));
            cell->set_background_color(k < value ? kAccent : kPaleBar);
            parent.add_subview(cell);
        }
        row_y += 16;
    }
    return row_y;
}

double WHeroDetailMainPage::draw_attribute_view_view(double y, lx::View& parent) {
    const nlohmann::json* attributes = lx::Record::array(hero(), "attribute");
    if (!attributes || attributes->empty())
        return y;
    _draw_section_fy_view("属性", y + 10, parent);
    double row_y = y + 35;
    for (const auto& entry : *attributes) {
        add_label(parent, lx::Rect(20, row_y, 60, 14), plain(entry, "name"),
                  lx::Font::bold_system(14), kTextGrey);
        add_label(parent, lx::Rect(80, row_y, 100, 14), plain(entry, "base"), lx::Font::system(14),
                  kTextGrey);
        row_y += 15;
    }
    return row_y;
}

double WHeroDetailMainPage::draw_relation_view_view(double y, lx::View& parent) {
    const nlohmann::json* relations = lx::Record::array(hero(), "relation");
    if (!relations || relations->empty())
        return y;
    _draw_section_fy_view("英雄关系", y + 10, parent);
    // This is the same 45-point grid as the item builds: a 320-wide page gives 6 columns, and
    // never fewer than 1.
    const int columns = std::max(1, static_cast<int>(std::floor((page_w() - 20) / 45)));
    double group_y = y + 35;
    for (const auto& group : *relations) {
        const nlohmann::json* order = lx::Record::array(group, "order");
        // Groups without heroes are skipped, name and description included.
        if (!order || order->empty())
            continue;
        add_label(parent, lx::Rect(20, group_y, page_w() - 30, 14), text(group, "name"),
                  lx::Font::bold_system(14), kLinkBlue);
        for (std::size_t i = 0; i < order->size(); ++i) {
            const std::string key = (*order)[i].is_string() ? (*order)[i].get<std::string>() : "";
            const int column = static_cast<int>(i % columns);
            const int row = static_cast<int>(i / columns);
            add_image_button(parent, lx::Rect(20 + column * 45, group_y + 16 + row * 45, 40, 40),
                             key, WImageMgr::hero_image(key), 20,
                             &WHeroDetailPageDelegate::actionClickHero);
        }
        // The description starts 3 points below the name (16 points) and the icon grid's rows_for
        // rows of 45 points each.
        const double des_y = group_y + 16 + rows_for(order->size(), columns) * 45 + 3;
        const double height =
            add_multiline_label(parent, 20, des_y, page_w() - 30, plain(group, "des"),
                                lx::Font::bold_system(14), kTextGrey);
        group_y = des_y + height + 5;
    }
    return group_y;
}

double WHeroDetailMainPage::draw_skin_view_view(double y, lx::View& parent) {
    const nlohmann::json* skins = lx::Record::array(hero(), "skin");
    if (!skins || skins->empty())
        return y;
    _draw_section_fy_view("英雄皮肤", y + 10, parent);
    // Skins use a wider 58-point pitch and 93-point rows, which fit the 60-high picture, a 3-point
    // gap and a 25-high two-line name.
    const int columns = std::max(1, static_cast<int>(std::floor((page_w() - 20) / 58)));
    const double grid_top = y + 42;
    for (std::size_t i = 0; i < skins->size(); ++i) {
        const nlohmann::json& skin = (*skins)[i];
        const double x = 20 + static_cast<double>(i % columns) * 58;
        const double button_y = grid_top + static_cast<double>(i / columns) * 93;
        // The skin entry itself is passed where the other grids pass a key.
        add_image_button(parent, lx::Rect(x, button_y, 53, 60), skin,
                         WImageMgr::skin_image(text(skin, "key")), 0,
                         &WHeroDetailPageDelegate::actionClickSkin);
        std::string name = text(skin, "name");
        // Nameless skins are labelled by their position: the first one is "皮肤-0".
        if (name.empty())
            name = "皮肤-" + std::to_string(i);
        auto label = add_label(parent, lx::Rect(x, button_y + 63, 53, 25), name,
                               lx::Font::system(9), kAccent, 2);
        label->set_text_alignment(lx::TextAlignment::Center);
    }
    return grid_top + rows_for(skins->size(), columns) * 93 + 3;
}

double WHeroDetailMainPage::draw_named_paragraphs(double y,
                                                  lx::View& parent,
                                                  const char* key,
                                                  const std::string& title) {
    // Shared by the review and tips sections; only the record key and the title differ.
    const nlohmann::json* entries = lx::Record::array(hero(), key);
    if (!entries || entries->empty())
        return y;
    _draw_section_fy_view(title, y + 10, parent);
    double entry_y = y + 35;
    for (const auto& entry : *entries) {
        const std::string name = plain(entry, "name");
        const std::string value = plain(entry, "value");
        // A named entry reads "name: value"; without a name only the value is shown, with no
        // leading colon.
        const std::string paragraph = name.empty() ? value : name + ": " + value;
        // Each paragraph's measured height plus 5 moves the next one down.
        entry_y += add_multiline_label(parent, 20, entry_y, page_w() - 30, paragraph,
                                       lx::Font::bold_system(14), kTextGrey) +
                   5;
    }
    return entry_y;
}

double WHeroDetailMainPage::draw_dianping_view_view(double y, lx::View& parent) {
    return draw_named_paragraphs(y, parent, "exif", "英雄点评");
}

double WHeroDetailMainPage::draw_xinde_view_view(double y, lx::View& parent) {
    return draw_named_paragraphs(y, parent, "tip", "使用心得");
}

double WHeroDetailMainPage::draw_story_view_view(double y, lx::View& parent) {
    const std::string story = text(hero(), "background");
    // An empty or missing background leaves the whole section out.
    if (story.empty())
        return y;
    _draw_section_fy_view("背景故事", y + 10, parent);
    const double top = y + 35;
    return top +
           add_multiline_label(parent, 20, top, page_w() - 30, story, lx::Font::bold_system(14),
                               kTextGrey) +
           5;
}
