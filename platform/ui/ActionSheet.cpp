/*
 * Builds the sheet from two rounded groups: one for the title and the non-cancel buttons, one for
 * the cancel button. A dimming mask is added to the window beside the sheet. Button indices decide
 * styling and placement: style_button picks font, colour and group, and layout_subviews stacks the
 * main group's rows with hairlines between them. show_in_view and
 * dismiss_with_clicked_button_index share visible_, which gates the delegate calls and lets the
 * finish step of a dismissal see whether the sheet was shown again during its slide.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

constexpr double kTitlePadding = 14;
constexpr double kTitleSideMargin = 16;
constexpr double kSeparator = 0.5;
constexpr Color kBoxColor = Color::white(0.97);
constexpr Color kSeparatorColor = Color::rgb255(200, 199, 204);
constexpr Color kTint = Color::rgb255(0, 122, 255);
constexpr Color kDestructive = Color::rgb255(255, 59, 48);
constexpr Color kTitleColor = Color::rgb255(143, 143, 143);
constexpr Color kHighlight = Color::white(0.87);
constexpr Color kMaskColor = Color::white(0, 0.4);

const Font& title_font() {
    static const Font font = Font::system(13);
    return font;
}

// A rounded group whose background shows as the hairlines between the rows it holds.
std::shared_ptr<View> make_group() {
    auto group = View::make<View>();
    group->set_background_color(kSeparatorColor);
    group->set_corner_radius(ActionSheet::kCornerRadius);
    // Clipping lets the rounded corners cut the title box and buttons inside the group, not only
    // the group's own background.
    group->set_clips_to_bounds(true);
    return group;
}

}  // namespace

ActionSheet::ActionSheet(std::string title,
                         std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancel_button_title,
                         std::optional<std::string> destructive_button_title,
                         std::vector<std::string> other_button_titles)
    : delegate_(std::move(delegate)),
      group_(make_group()),
      cancel_group_(make_group()),
      title_box_(View::make<View>()),
      title_label_(View::make<Label>()),
      mask_(View::make<View>()) {
    mask_->set_background_color(kMaskColor);
    title_box_->set_background_color(kBoxColor);
    title_label_->set_font(title_font());
    title_label_->set_text_color(kTitleColor);
    title_label_->set_number_of_lines(0);
    title_label_->set_text_alignment(TextAlignment::Center);
    title_label_->set_line_break_mode(LineBreakMode::WordWrap);
    title_box_->add_subview(title_label_);
    group_->add_subview(title_box_);
    add_subview(group_);
    add_subview(cancel_group_);
    // The title goes in before any button, so the first row's hairline rule in group_height
    // already sees it.
    set_title(std::move(title));
    // The indices are set first, so each button is styled and placed as what it is.
    if (destructive_button_title) {
        destructive_index_ = number_of_buttons();
        add_button_with_title(std::move(*destructive_button_title));
    }
    for (auto& other : other_button_titles)
        add_button_with_title(std::move(other));
    // With a destructive title, two others and a cancel title, the indices are Delete 0, the
    // others 1 and 2, and Cancel 3.
    if (cancel_button_title) {
        cancel_index_ = number_of_buttons();
        add_button_with_title(std::move(*cancel_button_title));
    }
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::set_title(std::string title) {
    title_ = std::move(title);
    title_label_->set_text(title_);
    set_needs_layout();
}

int ActionSheet::add_button_with_title(std::string title) {
    // The new index is the current count, so a button added after construction comes after cancel,
    // yet style_button still puts it in the main group because its index is not cancel_index_.
    int index = number_of_buttons();
    auto button = View::make<Button>();
    button->set_title(std::move(title));
    button->set_background_color(kBoxColor);
    button->set_background_image(Image::solid(kHighlight), ControlStateHighlighted);
    // The sheet owns its buttons; the handler must not keep it alive.
    button->add_action(ControlEventTouchUpInside,
                       [this, index](Control&) { button_tapped(index); });
    buttons_.push_back(button);
    style_button(index);
    set_needs_layout();
    return index;
}

void ActionSheet::style_button(int index) {
    auto& button = buttons_[static_cast<size_t>(index)];
    bool cancel = index == cancel_index_;
    button->set_title_font(cancel ? Font::bold_system(20) : Font::system(20));
    button->set_title_color(index == destructive_index_ ? kDestructive : kTint);
    (cancel ? cancel_group_ : group_)->add_subview(button);
}

std::string ActionSheet::button_title_at_index(int index) const {
    if (index < 0 || index >= number_of_buttons())
        return {};
    // A button with no normal-state title also answers an empty string.
    return buttons_[static_cast<size_t>(index)]->title_for_state(ControlStateNormal).value_or("");
}

int ActionSheet::first_other_button_index() const {
    // Scans in index order. With destructive 0 and others after it, this answers 1; a sheet
    // holding only destructive and cancel answers -1.
    for (int i = 0; i < number_of_buttons(); ++i) {
        if (i != cancel_index_ && i != destructive_index_)
            return i;
    }
    return -1;
}

// Showing and dismissing

void ActionSheet::show_in_view(const std::shared_ptr<View>& view) {
    std::shared_ptr<View> window = view ? view->window() : nullptr;
    if (!window)
        window = Application::shared()->key_window();
    // Checked after the key-window fallback, so a view outside any window still works while a key
    // window exists.
    if (visible_ || !window)
        return;
    visible_ = true;
    // The completion handler holds this pointer, so the sheet outlives the slide even if every
    // other owner lets go.
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // Called before the sheet joins the window, which is why the delegate can still add views to
    // it here.
    if (auto delegate = this->delegate())
        delegate->will_present_action_sheet(*this);

    Rect bounds = window->bounds();
    mask_->set_frame(bounds);
    mask_->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    window->add_subview(mask_);
    double height = size_that_fits(bounds.size).height;
    // The shown frame sits flush with the window's bottom edge. The starting frame is one height
    // lower, just off screen: in a window 568 high with a sheet 232 high, the sheet slides from y
    // 568 to y 336.
    Rect shown{bounds.x(), bounds.max_y() - height, bounds.width(), height};
    set_frame(shown.translated(0, height));
    // A flexible top margin keeps the sheet pinned to the bottom when the window resizes.
    set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    window->add_subview(self);
    set_user_interaction_enabled(true);

    mask_->set_alpha(0);
    View::animate(
        kSlideDuration,
        [this, shown] {
            mask_->set_alpha(1);
            set_frame(shown);
        },
        [self](bool) {
            // visible_ is checked because a dismissal begun during the slide-in has already
            // cleared it; did-present is then not sent.
            if (auto delegate = self->delegate(); delegate && self->visible_)
                delegate->did_present_action_sheet(*self);
        });
}

void ActionSheet::button_tapped(int index) {
    if (!visible_)
        return;
    // Keeps the sheet alive across the delegate call and the dismissal that follows, whatever the
    // delegate releases.
    auto self = shared_from_this();
    if (auto delegate = this->delegate())
        delegate->action_sheet_clicked_button_at_index(*this, index);
    dismiss_with_clicked_button_index(index, true);
}

void ActionSheet::dismiss_with_clicked_button_index(int index, bool animated) {
    if (!visible_)
        return;
    // Cleared before anything else, so the finish step can tell a sheet shown again mid-slide from
    // one that should leave.
    visible_ = false;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // A second tap while the sheet slides away must not answer again.
    set_user_interaction_enabled(false);
    if (auto delegate = this->delegate())
        delegate->action_sheet_will_dismiss_with_button_index(*this, index);

    auto finish = [self, index] {
        // Shown again while it slid away: it stays up.
        if (!self->visible_) {
            self->mask_->remove_from_superview();
            self->remove_from_superview();
            // Restores the mask's alpha after the fade-out drove it to 0.
            self->mask_->set_alpha(1);
        }
        if (auto delegate = self->delegate())
            delegate->action_sheet_did_dismiss_with_button_index(*self, index);
    };
    if (!animated) {
        // Without animation the delegate hears did-dismiss before this call returns.
        finish();
        return;
    }
    // One full height below the current frame, which for a sheet at the bottom edge is just off
    // screen.
    Rect hidden = frame().translated(0, frame().height());
    View::animate(
        kSlideDuration,
        [this, hidden] {
            mask_->set_alpha(0);
            set_frame(hidden);
        },
        [finish](bool) { finish(); });
}

// Layout

double ActionSheet::title_height(double width) const {
    if (title_.empty())
        return 0;
    double text = TextLayout::measure(title_, title_font(), width - 2 * kTitleSideMargin).height;
    // Text measured at 36 high gives a row of 36 + 2 * 14 = 64.
    return text + 2 * kTitlePadding;
}

// The title and every button but cancel, with hairlines between them.
double ActionSheet::group_height(double width) const {
    double height = title_height(width);
    for (int i = 0; i < number_of_buttons(); ++i) {
        if (i == cancel_index_)
            continue;
        // A hairline goes only between rows: a title row of 64 and two buttons give 64 + 0.5 + 57
        // + 0.5 + 57 = 179, while no title and two buttons give 57 + 0.5 + 57 = 114.5.
        height += (height > 0 ? kSeparator : 0) + kButtonHeight;
    }
    return height;
}

Size ActionSheet::size_that_fits(Size size) const {
    double inner = size.width - 2 * kMargin;
    double group = group_height(inner);
    double height = group;
    if (cancel_index_ >= 0)
        height += (group > 0 ? kMargin : 0) + kButtonHeight;
    return {size.width, height + kMargin};
}

void ActionSheet::layout_subviews() {
    double inner = bounds().width() - 2 * kMargin;
    double group = group_height(inner);
    group_->set_frame({kMargin, 0, inner, group});
    // Hidden when empty, so a sheet with only a cancel button shows no empty rounded box.
    group_->set_hidden(group == 0);

    double title = title_height(inner);
    title_box_->set_frame({0, 0, inner, title});
    title_box_->set_hidden(title == 0);
    title_label_->set_frame({kTitleSideMargin, 0, inner - 2 * kTitleSideMargin, title});

    double y = title;
    for (int i = 0; i < number_of_buttons(); ++i) {
        auto& button = buttons_[static_cast<size_t>(i)];
        if (i == cancel_index_) {
            // The cancel button fills its own group, so its frame starts at that group's origin.
            button->set_frame({0, 0, inner, kButtonHeight});
            continue;
        }
        y += y > 0 ? kSeparator : 0;
        button->set_frame({0, y, inner, kButtonHeight});
        y += kButtonHeight;
    }
    // With no main group, the cancel group moves up to the sheet's top instead of leaving a gap.
    cancel_group_->set_frame({kMargin, group > 0 ? group + kMargin : 0, inner, kButtonHeight});
    cancel_group_->set_hidden(cancel_index_ < 0);
}

}  // namespace lx
