/*
 * Builds the status line hidden, in dark-blue 15-point centred wrapping text, and sizes it to its
 * text when shown.
 */
#include "toolkit/WListStatusLabel.h"

#include <algorithm>
#include <limits>

WListStatusLabel::WListStatusLabel(lx::Rect frame) : lx::Label(frame) {
    set_background_color(lx::Color::clear());
    set_text_color(lx::Color::rgb(0, 0.26275, 0.48627));
    set_font(lx::Font::system(15));
    set_text_alignment(lx::TextAlignment::Center);
    set_number_of_lines(0);
    set_line_break_mode(lx::LineBreakMode::WordWrap);
    set_user_interaction_enabled(false);
    set_hidden(true);
}

void WListStatusLabel::show_text(std::string text) {
    set_text(std::move(text));
    const lx::Rect now = frame();
    constexpr double kUnlimited = std::numeric_limits<double>::max();
    // The text is measured at the current width with unbounded height: a 30-point need still gets
    // 60, and a 90-point need gets 90.
    const double needed = size_that_fits({now.width(), kUnlimited}).height;
    set_frame({now.x(), now.y(), now.width(), std::max(kLeastHeight, needed)});
    set_hidden(false);
}

lx::Rect WListStatusLabel::frame_in(const lx::View& list) {
    // The label is inset 10 points at each side and placed 80 down, so a 320-wide list gives x 10
    // and width 300.
    return {10, 80, list.bounds().width() - 20, kLeastHeight};
}
