#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace lx {

class ActionSheetDelegate;
class Button;
class Label;

// A choice of actions that slides up from the bottom of the window over a dimmed mask, which
// takes every touch meant for the screen below. Buttons are numbered in the order they were
// made: the destructive button first (0) when there is one, then the other buttons, then the
// cancel button; buttons added later follow. The sheet shows an optional title and the
// buttons in index order in one rounded group, with the cancel button apart below it.
// Tapping a button tells the delegate its index (clicked, will-dismiss, then did-dismiss once
// the sheet has slid away). The window keeps a shown sheet alive; its delegate is held weakly.
// The sheet is the panel itself: its groups stand kMargin in from its sides, the first at its
// top, their corners rounded by kCornerRadius; a view added to the sheet is placed in the
// sheet's own coordinates. Main thread only.
class ActionSheet : public View {
public:
    ActionSheet(std::string title,
                std::weak_ptr<ActionSheetDelegate> delegate = {},
                std::optional<std::string> cancel_button_title = std::nullopt,
                std::optional<std::string> destructive_button_title = std::nullopt,
                std::vector<std::string> other_button_titles = {});
    ~ActionSheet() override;

    const char* class_name() const override { return "ActionSheet"; }

    const std::string& title() const { return title_; }
    void set_title(std::string title);

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<ActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Answers the new button's index.
    int add_button_with_title(std::string title);
    int number_of_buttons() const { return static_cast<int>(buttons_.size()); }
    // Empty for an index out of range.
    std::string button_title_at_index(int index) const;
    // -1 when there is none.
    int cancel_button_index() const { return cancel_index_; }
    int destructive_button_index() const { return destructive_index_; }
    int first_other_button_index() const;

    // Slides the sheet up over the window of `view` (the key window when the view is in none).
    // Does nothing while the sheet is shown or when there is no window.
    void show_in_view(const std::shared_ptr<View>& view);
    // Dismisses without telling the delegate of a click (will- and did-dismiss only).
    void dismiss_with_clicked_button_index(int index, bool animated);
    bool is_visible() const { return visible_; }

    // The panel's height for its title and buttons at the given width.
    Size size_that_fits(Size size) const override;
    void layout_subviews() override;

    static constexpr double kButtonHeight = 57;
    static constexpr double kMargin = 8;
    static constexpr double kCornerRadius = 13;
    static constexpr double kSlideDuration = 0.3;

private:
    void button_tapped(int index);
    void style_button(int index);
    double title_height(double width) const;
    double group_height(double width) const;

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::shared_ptr<View> group_;
    std::shared_ptr<View> cancel_group_;
    std::shared_ptr<View> title_box_;
    std::shared_ptr<Label> title_label_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> mask_;
    int cancel_index_ = -1;
    int destructive_index_ = -1;
    bool visible_ = false;
};

}  // namespace lx
