/*
 * Builds the page the gallery pushes for a hero row: the constructor keeps the row's name, role
 * and colour and titles the page with the name, and view_did_load lays out a badge in that colour,
 * the name in large bold text and a line giving the role and how to go back.
 */
#include "gallery/DemoDetailController.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace lx {

DemoDetailController::DemoDetailController(std::string name, std::string role, Color color)
    : name_(std::move(name)), role_(std::move(role)), color_(color) {
    set_title(name_);
}

void DemoDetailController::view_did_load() {
    view()->set_background_color(Color::white());
    double width = view()->bounds().width();

    // A 120-point square centred across the view's width; a corner radius of 60, half its side,
    // turns it into a circle.
    auto badge = View::make(Rect((width - 120) / 2, 40, 120, 120));
    badge->set_background_color(color_);
    badge->set_corner_radius(60);
    view()->add_subview(badge);

    auto name = View::make<Label>(Rect(20, 180, width - 40, 40));
    name->set_font(Font::bold_system(28));
    name->set_text_alignment(TextAlignment::Center);
    name->set_text(name_);
    view()->add_subview(name);

    auto role = View::make<Label>(Rect(20, 230, width - 40, 60));
    role->set_font(Font::system(15));
    role->set_text_color(Color::dark_gray());
    role->set_text_alignment(TextAlignment::Center);
    role->set_number_of_lines(0);
    role->set_text("定位：" + role_ + "。轻点左上角的返回回到画廊。");
    view()->add_subview(role);
}

}  // namespace lx
