/*
 * Draws the skill page as two stacked sections: one block per skill, then the recommended raise
 * orders. Skill data comes from two parallel lists, the online detail's "skill" array and the
 * record's "ability" array. The longer list sets how many blocks are drawn, and entries are paired
 * by index. Each field comes from the online entry when the lookup finds it there, else from the
 * record's entry. Each drawing step takes a start y and returns the y below it, which the next
 * step uses.
 */
#include "datascreens/WHeroDetailSkillPage.h"

#include <cmath>

#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/widgets/StyledTextLabel.h"
#include "toolkit/WImageButton.h"

namespace {

// Null for a null list or an index past its end, so when one list is shorter its missing entries
// read as absent and the other list supplies the fields.
const nlohmann::json* entry_at(const nlohmann::json* list, std::size_t index) {
    return list && index < list->size() ? &(*list)[index] : nullptr;
}

// "word:value" in text grey with the word and its colon in link blue.
void add_stat_line(lx::View& parent, double y, const std::string& word, const std::string& value) {
    auto line = lx::View::make<lx::StyledTextLabel>(lx::Rect(60, y, 300, 14));
    line->set_font(lx::Font::bold_system(14));
    line->set_text_color(WHeroDetailPage::kTextGrey);
    line->set_text(word + ":" + value);
    line->set_color_for_range({0, 3}, WHeroDetailPage::kLinkBlue);
    parent.add_subview(line);
}

}  // namespace

double WHeroDetailSkillPage::draw_sections() {
    // Skills come first; the raise orders start where the skill blocks end.
    const double y = draw_skill_view_view(0, *this);
    return draw_add_point_view_view(y, *this);
}

const nlohmann::json* WHeroDetailSkillPage::_get_skill_main_local(const nlohmann::json* online,
                                                                  const nlohmann::json* local) {
    const std::size_t online_count = online ? online->size() : 0;
    const std::size_t local_count = local ? local->size() : 0;
    // The comparison is strict, so a tie picks the online list. Online 4 and local 5 draws 5
    // blocks driven by the local list; 4 and 4 is driven by the online one; both null gives null
    // and no blocks.
    return local_count > online_count ? local : online;
}

const nlohmann::json* WHeroDetailSkillPage::_get_skill_info_local_key(const nlohmann::json* online,
                                                                      const nlohmann::json* local,
                                                                      const char* key) {
    // Falls back to the local entry only when the online entry is null or its lookup finds nothing
    // for the key.
    if (online) {
        if (const auto* value = lx::Record::value(*online, key))
            return value;
    }
    return local ? lx::Record::value(*local, key) : nullptr;
}

double WHeroDetailSkillPage::draw_skill_view_view(double y, lx::View& parent) {
    const nlohmann::json* online = source().dic_KX_hero_detail
                                       ? lx::Record::array(*source().dic_KX_hero_detail, "skill")
                                       : nullptr;
    const nlohmann::json* local = lx::Record::array(hero(), "ability");
    // The header is drawn even when there are no skills, and the blocks start 35 below the
    // section's start.
    _draw_section_fy_view("英雄技能", y + 10, parent);
    double block_y = y + 35;
    const nlohmann::json* driving = _get_skill_main_local(online, local);
    const std::size_t count = driving ? driving->size() : 0;
    for (std::size_t i = 0; i < count; ++i)
        block_y = _draw_one_skill_local_fy_view_idx(entry_at(online, i), entry_at(local, i),
                                                    block_y, parent, i);
    return block_y;
}

double WHeroDetailSkillPage::_draw_one_skill_local_fy_view_idx(const nlohmann::json* online,
                                                               const nlohmann::json* local,
                                                               double y,
                                                               lx::View& parent,
                                                               std::size_t index) {
    // A value of another type than text counts as absent, as everywhere in the records.
    auto field = [&](const char* key) {
        const nlohmann::json* value = _get_skill_info_local_key(online, local, key);
        return safe_html_to_text(value && value->is_string()
                                     ? std::optional<std::string>(value->get<std::string>())
                                     : std::nullopt);
    };

    // Each block opens with a grey rule 10 below its start y, inset 5 points on both sides.
    auto separator = lx::View::make(lx::Rect(5, y + 10, page_w() - 10, 1));
    separator->set_background_color(lx::Color::gray());
    parent.add_subview(separator);

    std::string image_key = field("key");
    // Without a "key" field, the image key is built from the hero key and the skill's position;
    // e.g. hero key K and index 2 give "K_2".
    if (image_key.empty())
        image_key = source().hero_key + "_" + std::to_string(index);
    auto icon = lx::View::make<lx::ImageView>(lx::Rect(5, y + 13, 50, 50),
                                              WImageMgr::skill_image(image_key));
    // A radius of half the 50-point side makes the icon round.
    icon->set_corner_radius(25);
    icon->set_clips_to_bounds(true);
    parent.add_subview(icon);

    // The first entry is labelled as the passive skill; later ones are numbered by their index, so
    // index 1 is skill 1.
    const std::string kind = index == 0 ? "被动技能" : "技能" + std::to_string(index);
    add_label(parent, lx::Rect(60, y + 13, 200, 15), field("name") + "  " + kind,
              lx::Font::bold_system(15), kLinkBlue);
    add_stat_line(parent, y + 29, "冷却", field("cooldown"));
    add_stat_line(parent, y + 44, "消耗", field("cost"));

    const lx::Font body = lx::Font::system(14);
    const double effect_y = y + 63;
    // The effect text and the tip below it are measured at the page width less 20, so the block
    // grows with its text.
    const double h1 = add_multiline_label(parent, 10, effect_y, page_w() - 20, field("effect"),
                                          body, lx::Color::black());
    const double h2 = add_multiline_label(parent, 10, effect_y + h1 + 3, page_w() - 20,
                                          "点评:" + field("tip"), body, lx::Color::black());
    // The next block starts 3 below the tip: e.g. y = 35 with an effect 34 high and a tip 17 high
    // returns 98 + 34 + 3 + 17 + 3 = 155.
    return effect_y + h1 + 3 + h2 + 3;
}

double WHeroDetailSkillPage::draw_add_point_view_view(double y, lx::View& parent) {
    const nlohmann::json* orders = online_or_record_array("add_ability");
    // Without an orders array, the whole section, header included, is left out and y comes back
    // unchanged.
    if (!orders)
        return y;
    _draw_section_fy_view("技能加点", y + 10, parent);
    double order_y = y + 35;
    // Uses as many 45-point columns as fit in the width less 20, and at least one: a 320-wide page
    // gives floor(300 / 45) = 6.
    const int columns = std::max(1, static_cast<int>(std::floor((page_w() - 20) / 45)));
    for (const auto& entry : *orders) {
        const nlohmann::json* order = lx::Record::array(entry, "order");
        // An entry without a non-empty "order" array is skipped, along with its name and
        // description.
        if (!order || order->empty())
            continue;
        add_label(parent, lx::Rect(20, order_y, page_w() - 30, 14), text(entry, "name"),
                  lx::Font::bold_system(14), kTextGrey);
        for (std::size_t i = 0; i < order->size(); ++i) {
            // A non-text key becomes an empty key, so its button still takes its slot in the grid.
            const std::string key = (*order)[i].is_string() ? (*order)[i].get<std::string>() : "";
            // Button i sits in column i % columns and row i / columns, 40 x 40 on a 45-point pitch
            // and 16 below the name line; radius 20 makes it round.
            const double x = 20 + static_cast<double>(i % columns) * 45;
            const double button_y = order_y + 16 + static_cast<double>(i / columns) * 45;
            add_image_button(parent, lx::Rect(x, button_y, 40, 40), key,
                             WImageMgr::skill_image(key), 20,
                             &WHeroDetailPageDelegate::actionClickSkill);
        }
        // Advances past the name line and the button rows: 8 buttons in 6 columns make 2 rows, so
        // 16 + 90 + 3 = 109. The description then adds its height plus 2.
        order_y += 16 + rows_for(order->size(), columns) * 45 + 3;
        order_y += add_multiline_label(parent, 20, order_y, page_w() - 30, text(entry, "des"),
                                       lx::Font::bold_system(14), kTextGrey) +
                   2;
    }
    return order_y;
}
