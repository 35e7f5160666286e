/*
 * Draws a hero's price as child views of a strip: set_price compares the new price and the strip
 * width with what was last built and calls rebuild only on a change. rebuild clears the children
 * and picks one layout from which of gold, points and diamond are present and numeric: a text
 * note, two prices joined by "或", or a single centred price. Every child is placed against
 * built_width_, the width at build time.
 */
#include "datascreens/WPriceStrip.h"

#include <memory>
#include <string>

#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

const char* const kGoldIcon = "icon_gold.png";
const char* const kPointsIcon = "icon_points.png";
const char* const kDiamondIcon = "icon_diamond.png";

std::shared_ptr<lx::ImageView> make_currency_icon(const std::string& name, lx::Point at) {
    auto icon = lx::View::make<lx::ImageView>(lx::Rect(at.x, at.y, 10, 10));
    icon->set_clips_to_bounds(true);
    // An empty name leaves the image unset, so a missing second currency or an empty single price
    // keeps its slot blank.
    if (!name.empty())
        icon->set_image(WImageMgr::com_image(name));
    return icon;
}

std::shared_ptr<lx::Label> make_value_label(const lx::Rect& frame, const std::string& value) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(lx::Color::black());
    label->set_font(lx::Font::bold_system(8));
    label->set_number_of_lines(1);
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_text(WComFunc::kick_h_t_blank(value));
    return label;
}

std::shared_ptr<lx::Label> make_or_label(lx::Point at) {
    auto label = lx::View::make<lx::Label>(lx::Rect(at.x, at.y, 10, 10));
    label->set_text_color(lx::Color::red());
    label->set_font(lx::Font::system(10));
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_text("或");
    return label;
}

}  // namespace

WPriceStrip::WPriceStrip(lx::Rect frame) : lx::View(frame) {}

void WPriceStrip::set_price(const nlohmann::json& price) {
    // built_width_ starts at -1, so the first call always builds, even when the price equals the
    // default held one.
    if (price == price_ && bounds().width() == built_width_)
        return;
    price_ = price;
    rebuild();
    set_needs_display();
}

void WPriceStrip::rebuild() {
    // Each removal shrinks subviews(), so the list is read again on every turn until it is empty.
    while (!subviews().empty())
        subviews().back()->remove_from_superview();
    built_width_ = bounds().width();

    const auto gold = lx::Record::string(price_, "gold");
    const auto points = lx::Record::string(price_, "points");
    const auto diamond = lx::Record::string(price_, "diamond");

    // A gold text that is not a number is a note and replaces every price; points and diamond are
    // not shown.
    if (gold && !WComFunc::is_num(gold)) {
        auto note = make_value_label(lx::Rect(0, 0, built_width_, 10), *gold);
        note->set_text_alignment(lx::TextAlignment::Center);
        add_subview(note);
        return;
    }
    // Gold pairs with points first, then diamond: {"gold": "13888", "points": "588", "diamond":
    // "20"} shows only gold and points. Gold alone shows with a blank right half.
    if (gold) {
        if (WComFunc::is_num(points))
            add_pair(kGoldIcon, *gold, kPointsIcon, *points);
        else if (WComFunc::is_num(diamond))
            add_pair(kGoldIcon, *gold, kDiamondIcon, *diamond);
        else
            add_pair(kGoldIcon, *gold, {}, {});
        return;
    }
    // Without gold, points and diamond make a pair only when both are numbers.
    if (WComFunc::is_num(points) && WComFunc::is_num(diamond)) {
        add_pair(kPointsIcon, *points, kDiamondIcon, *diamond);
        return;
    }
    if (WComFunc::is_num(points))
        add_single(kPointsIcon, *points);
    else if (WComFunc::is_num(diamond))
        add_single(kDiamondIcon, *diamond);
    else
        add_single({}, {});
}

// The first price fills the left half; "或" and the second price the right half.
void WPriceStrip::add_pair(const char* first_icon,
                           const std::string& first,
                           const std::string& second_icon,
                           const std::string& second) {
    const double w = built_width_;
    add_subview(make_currency_icon(first_icon, {0, 0}));
    // For a width of 100 the first label spans x 11 to 50, "或" sits at 50, the second icon at 60
    // and its label from 71 to 100.
    add_subview(make_value_label(lx::Rect(11, 0, w / 2 - 11, 12), first));
    add_subview(make_or_label({w / 2, 0}));
    add_subview(make_currency_icon(second_icon, {w / 2 + 10, 0}));
    add_subview(make_value_label(lx::Rect(w / 2 + 21, 0, w - (w / 2 + 21), 10), second));
}

// A single price, centred with its icon.
void WPriceStrip::add_single(const std::string& icon_name, const std::string& value) {
    const double w = built_width_;
    auto icon = make_currency_icon(icon_name, {0, 0});
    auto label = make_value_label(lx::Rect(11, 0, w - 11, 10), value);
    // The label is made first and then measured, so the pair is centred on the text's real width.
    const double t = lx::TextLayout::measure_line(label->text(), label->font()).width;
    // For w 100 and text 30 wide: x = (100 - 30 - 27) / 2 = 21.5, so the icon sits at 21.5 and the
    // label at 32.5, 40 wide.
    const double x = (w - t - 12 - 15) / 2;
    icon->set_frame(lx::Rect(x, 0, 10, 10));
    label->set_frame(lx::Rect(x + 11, 0, t + 10, 10));
    add_subview(icon);
    add_subview(label);
}
