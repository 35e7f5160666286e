/*
 * Lays out a fixed-width box, with title and message labels above its buttons, and shows it
 * centred over the key window, with a dimming mask added as a sibling. text_height, button_rects
 * and size_that_fits work from the same measurements, so layout_subviews, draw and show agree on
 * where each button lies. draw paints hairlines along those same rects. visible_ gates show,
 * button taps and dismissal, and the fade's finish step checks it to tell whether the alert was
 * shown again meanwhile.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

constexpr double kPadding = 20;
constexpr double kSideMargin = 16;
constexpr double kTitleMessageGap = 4;
constexpr Color kAlertBoxColor = Color::white(0.97);
constexpr Color kAlertSeparatorColor = Color::rgb255(200, 199, 204);
constexpr Color kAlertTint = Color::rgb255(0, 122, 255);
constexpr Color kAlertHighlight = Color::white(0.87);
constexpr Color kAlertMaskColor = Color::white(0, 0.4);

const Font& alert_title_font() {
    static const Font font = Font::bold_system(17);
    return font;
}

const Font& message_font() {
    static const Font font = Font::system(13);
    return font;
}

double text_width() {
    // 270 - 2 * 16 leaves 238 points for each line of text.
    return AlertView::kWidth - 2 * kSideMargin;
}

std::shared_ptr<Label> make_label(const Font& font) {
    auto label = View::make<Label>();
    label->set_font(font);
    label->set_number_of_lines(0);
    label->set_text_alignment(TextAlignment::Center);
    label->set_line_break_mode(LineBreakMode::WordWrap);
    return label;
}

double measured_height(const std::string& text, const Font& font) {
    // An empty text is not measured and counts as 0, which later drops the gap and padding that
    // depend on it.
    return text.empty() ? 0 : TextLayout::measure(text, font, text_width()).height;
}

}  // namespace

AlertView::AlertView(std::string title,
                     std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancel_button_title,
                     std::vector<std::string> other_button_titles)
    : delegate_(std::move(delegate)),
      title_label_(make_label(alert_title_font())),
      message_label_(make_label(message_font())),
      mask_(View::make<View>()) {
    set_background_color(kAlertBoxColor);
    set_corner_radius(12);
    set_clips_to_bounds(true);
    mask_->set_background_color(kAlertMaskColor);
    add_subview(title_label_);
    add_subview(message_label_);
    set_title(std::move(title));
    set_message(std::move(message));
    if (cancel_button_title)
        cancel_index_ = add_button_with_title(std::move(*cancel_button_title));
    for (auto& other : other_button_titles)
        add_button_with_title(std::move(other));
}

AlertView::~AlertView() = default;

void AlertView::set_title(std::string title) {
    title_ = std::move(title);
    title_label_->set_text(title_);
    set_needs_layout();
}

void AlertView::set_message(std::string message) {
    message_ = std::move(message);
    message_label_->set_text(message_);
    set_needs_layout();
}

int AlertView::add_button_with_title(std::string title) {
    int index = number_of_buttons();
    auto button = View::make<Button>();
    button->set_title(std::move(title));
    button->set_title_color(kAlertTint);
    button->set_background_image(Image::solid(kAlertHighlight), ControlStateHighlighted);
    // The alert owns its buttons; the handler must not keep it alive.
    button->add_action(ControlEventTouchUpInside,
                       [this, index](Control&) { button_tapped(index); });
    buttons_.push_back(button);
    add_subview(button);
    // Restyles every button on each add, picking the bold font by cancel_index_ as it stands at
    // that moment.
    update_button_fonts();
    set_needs_layout();
    return index;
}

std::string AlertView::button_title_at_index(int index) const {
    if (index < 0 || index >= number_of_buttons())
        return {};
    return buttons_[static_cast<size_t>(index)]->title_for_state(ControlStateNormal).value_or("");
}

int AlertView::first_other_button_index() const {
    // A cancel button holds index 0, so the first other button is 1. Cancel alone gives first 1,
    // which is not below 1 button, so the answer is -1.
    int first = cancel_index_ == 0 ? 1 : 0;
    return first < number_of_buttons() ? first : -1;
}

void AlertView::update_button_fonts() {
    for (int i = 0; i < number_of_buttons(); ++i)
        buttons_[static_cast<size_t>(i)]->set_title_font(i == cancel_index_ ? Font::bold_system(17)
                                                                            : Font::system(17));
}

// Showing and dismissing

void AlertView::show() {
    auto window = Application::shared()->key_window();
    if (visible_ || !window)
        return;
    visible_ = true;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto delegate = this->delegate())
        delegate->will_present_alert_view(*this);

    mask_->set_frame(window->bounds());
    mask_->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    window->add_subview(mask_);
    // The argument is ignored; the width is always kWidth.
    Size size = size_that_fits({});
    Rect bounds = window->bounds();
    // Centred: a 320 by 568 window and a 270 by 150 box give an origin of 25, 209.
    set_frame({bounds.x() + (bounds.width() - size.width) / 2,
               bounds.y() + (bounds.height() - size.height) / 2, size.width, size.height});
    // Flexible margins on all four sides keep the box centred when the window resizes.
    set_autoresizing_mask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                          AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    window->add_subview(self);
    set_user_interaction_enabled(true);

    mask_->set_alpha(0);
    // The box and the mask fade in together from fully transparent.
    set_alpha(0);
    View::animate(
        kFadeDuration,
        [this] {
            mask_->set_alpha(1);
            set_alpha(1);
        },
        [self](bool) {
            // visible_ is checked because a dismissal started during the fade-in has already
            // cleared it; did-present is then skipped.
            if (auto delegate = self->delegate(); delegate && self->visible_)
                delegate->did_present_alert_view(*self);
        });
}

void AlertView::button_tapped(int index) {
    if (!visible_)
        return;
    // Keeps the alert alive across the delegate call and the dismissal after it.
    auto self = shared_from_this();
    if (auto delegate = this->delegate())
        delegate->alert_view_clicked_button_at_index(*this, index);
    dismiss_with_clicked_button_index(index, true);
}

void AlertView::dismiss_with_clicked_button_index(int index, bool animated) {
    if (!visible_)
        return;
    visible_ = false;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // A second tap while the alert fades out must not answer again.
    set_user_interaction_enabled(false);
    if (auto delegate = this->delegate())
        delegate->alert_view_will_dismiss_with_button_index(*this, index);

    auto finish = [self, index] {
        // Shown again while it faded out: it stays up.
        if (!self->visible_) {
            self->mask_->remove_from_superview();
            self->remove_from_superview();
            self->mask_->set_alpha(1);
            // Both alphas are restored after the fade-out drove them to 0.
            self->set_alpha(1);
        }
        if (auto delegate = self->delegate())
            delegate->alert_view_did_dismiss_with_button_index(*self, index);
    };
    if (!animated) {
        finish();
        return;
    }
    View::animate(
        kFadeDuration,
        [this] {
            mask_->set_alpha(0);
            set_alpha(0);
        },
        [finish](bool) { finish(); });
}

// Layout and drawing

bool AlertView::buttons_side_by_side() const {
    // Only exactly two buttons share a row; one button, or three and more, stack.
    return number_of_buttons() == 2;
}

double AlertView::text_height() const {
    double title = measured_height(title_, alert_title_font());
    double message = measured_height(message_, message_font());
    if (title == 0 && message == 0)
        return 0;
    double gap = title > 0 && message > 0 ? kTitleMessageGap : 0;
    // A title of 21 and a message of 32 give 20 + 21 + 4 + 32 + 20 = 97. With neither text the
    // result is 0, and the buttons start at the top.
    return kPadding + title + gap + message + kPadding;
}

Size AlertView::size_that_fits(Size) const {
    // With text 97 high, three stacked buttons give 97 + 3 * 44 = 229; two side by side give 97 +
    // 44 = 141.
    double buttons = buttons_side_by_side() ? kButtonHeight : kButtonHeight * number_of_buttons();
    return {kWidth, text_height() + buttons};
}

std::vector<Rect> AlertView::button_rects() const {
    std::vector<Rect> rects(buttons_.size());
    double top = text_height();
    if (buttons_side_by_side()) {
        // Cancel on the left; without a cancel button, in index order.
        int left = cancel_index_ == 1 ? 1 : 0;
        rects[static_cast<size_t>(left)] = {0, top, kWidth / 2, kButtonHeight};
        rects[static_cast<size_t>(1 - left)] = {kWidth / 2, top, kWidth / 2, kButtonHeight};
        return rects;
    }
    // Stacked: the other buttons in order, cancel last.
    double y = top;
    // Cancel 0 with others 1 and 2 places 1 at top, 2 at top + 44 and cancel at top + 88.
    for (int i = 0; i < number_of_buttons(); ++i) {
        if (i == cancel_index_)
            continue;
        rects[static_cast<size_t>(i)] = {0, y, kWidth, kButtonHeight};
        y += kButtonHeight;
    }
    if (cancel_index_ >= 0)
        rects[static_cast<size_t>(cancel_index_)] = {0, y, kWidth, kButtonHeight};
    return rects;
}

void AlertView::layout_subviews() {
    double title = measured_height(title_, alert_title_font());
    double message = measured_height(message_, message_font());
    double y = kPadding;
    title_label_->set_frame({kSideMargin, y, text_width(), title});
    if (title > 0 && message > 0)
        y += title + kTitleMessageGap;
    else
        y += title;
    message_label_->set_frame({kSideMargin, y, text_width(), message});
    auto rects = button_rects();
    // Frames come from button_rects, the same rects draw uses, so the hairlines line up with the
    // buttons.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->set_frame(rects[i]);
}

void AlertView::draw(Painter& painter) {
    // A hairline above each button and between two side by side.
    for (const Rect& rect : button_rects()) {
        painter.draw_line({rect.x(), rect.y()}, {rect.max_x(), rect.y()}, kAlertSeparatorColor, 0.5);
        // Only a right-hand button of a side-by-side pair starts past x 0, so stacked buttons get
        // no vertical line.
        if (rect.x() > 0)
            painter.draw_line({rect.x(), rect.y()}, {rect.x(), rect.max_y()}, kAlertSeparatorColor, 0.5);
    }
}

}  // namespace lx
