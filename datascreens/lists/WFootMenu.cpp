/*
 * Builds the foot menu's boxes, labels and buttons, then finds them again by tag, either to
 * recolour a choice or to turn a tapped button back into its entry index.
 */
#include "datascreens/lists/WFootMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

const lx::Color kChosen = lx::Color::rgb(0.8, 0.3294, 0.1569);
const lx::Color kGrey = lx::Color::white(0.3137);

}  // namespace

std::shared_ptr<lx::View> WFootMenu::make(const lx::Rect& frame,
                                          const std::vector<std::string>& labels,
                                          std::function<void(lx::Control&)> on_tap) {
    auto menu = lx::View::make(frame);
    menu->set_background_color(lx::Color::clear());
    const double w = frame.width();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int index = static_cast<int>(i);
        // Each box takes a tenth of the bar less a 1-point gap: with w = 320, box 2 starts at x
        // 64.5 and is 31 wide.
        const lx::Rect box_frame(index * w / 10 + 0.5, 0, w / 10 - 1, 40);

        auto box = lx::View::make(box_frame);
        box->set_corner_radius(3);
        // The first entry starts out chosen.
        box->set_background_color(i == 0 ? kChosen : kGrey);
        box->set_tag(kBoxTag + index);
        menu->add_subview(box);

        auto label = lx::View::make<lx::Label>(box_frame);
        label->set_text_color(lx::Color::white());
        label->set_font(lx::Font::system(10));
        label->set_text_alignment(lx::TextAlignment::Center);
        label->set_number_of_lines(2);
        label->set_text(labels[i]);
        label->set_tag(kLabelTag + index);
        menu->add_subview(label);

        // The button is added last, so it lies over its box and label and takes the tap.
        auto button = lx::View::make<lx::Button>(box_frame);
        button->set_tag(kButtonTag + index);
        button->add_action(lx::ControlEventTouchUpInside, on_tap);
        menu->add_subview(button);
    }
    return menu;
}

void WFootMenu::select(lx::View& menu, std::size_t count, int index) {
    for (std::size_t i = 0; i < count; ++i) {
        // An index outside 0..count-1, such as -1, leaves every box grey; a box whose tag is not
        // found is skipped.
        if (auto box = menu.view_with_tag(kBoxTag + static_cast<int>(i)))
            box->set_background_color(static_cast<int>(i) == index ? kChosen : kGrey);
    }
}

int WFootMenu::index_of(const lx::Control& button, std::size_t count) {
    // With four entries, tag 302 gives 2; a box or label tag, or a tag past the count, gives -1.
    const int index = button.tag() - kButtonTag;
    return index >= 0 && index < static_cast<int>(count) ? index : -1;
}
