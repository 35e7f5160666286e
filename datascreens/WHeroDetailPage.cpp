/*
 * Base drawing support for the hero detail pages. The constructor fixes the data source and keeps
 * a weak link to the delegate. draw_page runs the subclass's draw_sections from y = 0 and sizes
 * the scroll content from the y it returns. The static helpers build labels, measured text blocks
 * and picture buttons that the subclasses stack downward. Record lookups turn absent values into
 * empty text, zero or null, so a section can choose to draw nothing.
 */
#include "datascreens/WHeroDetailPage.h"

#include <cctype>
#include <cmath>

#include "gamedata/WComFunc.h"
#include "platform/foundation/Record.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "toolkit/WImageButton.h"

WHeroDetailPage::WHeroDetailPage(lx::Rect frame,
                                 WHeroDetailSource source,
                                 std::weak_ptr<WHeroDetailPageDelegate> delegate)
    : lx::ScrollView(frame), source_(std::move(source)), delegate_(std::move(delegate)) {
    // A missing hero record becomes an empty object so hero() can always be dereferenced; every
    // lookup on it then finds nothing.
    if (!source_.dic_hero)
        source_.dic_hero = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    set_user_interaction_enabled(true);
}

void WHeroDetailPage::draw_page() {
    const double y = draw_sections();
    // The 40 points past the last section leave a bottom margin; e.g. sections ending at y = 900
    // give a content height of 940.
    set_content_size(lx::Size(page_w(), y + 40));
}

void WHeroDetailPage::_draw_section_fy_view(const std::string& title, double y, lx::View& parent) {
    // A 5 x 20 accent bar at x = 10, with the title beside it at x = 20 and 2 points lower so the
    // 16-point text sits within the bar's height.
    auto bar = lx::View::make(lx::Rect(10, y, 5, 20));
    bar->set_background_color(kAccent);
    parent.add_subview(bar);
    add_label(parent, lx::Rect(20, y + 2, 180, 16), title, lx::Font::bold_system(16), kAccent);
}

const nlohmann::json* WHeroDetailPage::online_or_record_array(const char* key) const {
    if (source_.dic_KX_hero_detail) {
        // The online entry wins only when it exists and holds an array under the key; otherwise
        // the record's array is used, which may itself be null.
        if (const auto* online = lx::Record::array(*source_.dic_KX_hero_detail, key))
            return online;
    }
    return lx::Record::array(hero(), key);
}

std::shared_ptr<lx::Label> WHeroDetailPage::add_label(lx::View& parent,
                                                      lx::Rect frame,
                                                      const std::string& text,
                                                      const lx::Font& font,
                                                      lx::Color color,
                                                      int lines) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_font(font);
    label->set_text_color(color);
    label->set_number_of_lines(lines);
    label->set_text(text);
    parent.add_subview(label);
    return label;
}

double WHeroDetailPage::add_multiline_label(lx::View& parent,
                                            double x,
                                            double y,
                                            double width,
                                            const std::string& text,
                                            const lx::Font& font,
                                            lx::Color color) {
    // The height comes from laying out the text at the given width, so the label fits its wrapped
    // text; passing 0 lines lets it wrap without limit.
    const double height = lx::TextLayout::measure(text, font, width).height;
    add_label(parent, lx::Rect(x, y, width, height), text, font, color, 0);
    return height;
}

std::shared_ptr<WImageButton> WHeroDetailPage::add_image_button(
    lx::View& parent,
    lx::Rect frame,
    std::any data,
    lx::ImageRef image,
    double corner_radius,
    void (WHeroDetailPageDelegate::*tap)(WImageButton&)) {
    auto button = lx::View::make<WImageButton>(frame);
    button->set_o_data(std::move(data));
    button->set_image(std::move(image));
    // Rounding and clipping apply only for a positive radius; 0 keeps square corners.
    if (corner_radius > 0) {
        button->set_corner_radius(corner_radius);
        button->set_clips_to_bounds(true);
    }
    // The action holds the delegate weakly, so buttons don't keep the screen alive, and a tap
    // after the screen is gone does nothing.
    std::weak_ptr<WHeroDetailPageDelegate> weak = delegate_;
    button->add_action(lx::ControlEventTouchUpInside, [weak, tap](lx::Control& sender) {
        if (auto delegate = weak.lock())
            ((*delegate).*tap)(static_cast<WImageButton&>(sender));
    });
    parent.add_subview(button);
    return button;
}

std::string WHeroDetailPage::plain(const nlohmann::json& record, const char* key) {
    return safe_html_to_text(lx::Record::string(record, key));
}

std::string WHeroDetailPage::text(const nlohmann::json& record, const char* key) {
    return lx::Record::string(record, key).value_or("");
}

long long WHeroDetailPage::int_value(const nlohmann::json* value) {
    if (!value)
        return 0;
    // Integers pass through unchanged. Floats are cut toward zero (3.9 gives 3, -3.9 gives -3),
    // and infinite, NaN or huge floats give 0 instead of an out-of-range cast.
    if (value->is_number_integer())
        return value->get<long long>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        return std::isfinite(number) && std::fabs(number) < 1e15 ? static_cast<long long>(number)
                                                                 : 0;
    }
    // Anything other than a number or text, such as null, booleans, arrays and objects, gives 0.
    if (!value->is_string())
        return 0;
    const std::string& s = value->get_ref<const std::string&>();
    // Leading spaces and one sign are skipped, then digits are read up to the first non-digit: "
    // -42 kg" gives -42, while "abc" or "" gives 0.
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long result = 0;
    // Stops short of overflowing: prices and growth values are small.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && result < 1e15; ++i)
        result = result * 10 + (s[i] - '0');
    return negative ? -result : result;
}

int WHeroDetailPage::rows_for(std::size_t count, int columns) {
    // Rounds up: 7 things in 3 columns need 3 rows, and 0 things need 0. A non-positive column
    // count answers 0 rather than dividing by it.
    if (columns <= 0)
        return 0;
    return static_cast<int>((count + columns - 1) / columns);
}
