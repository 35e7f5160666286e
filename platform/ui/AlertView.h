#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace lx {

class AlertViewDelegate;
class Button;
class Label;

// A modal question over the key window: a centred box with a title, a message and a row of
// buttons, above a dimmed mask that takes every touch meant for the screen below. The cancel
// button, when there is one, is button 0 and the other buttons follow in order. Two buttons sit
// side by side (cancel on the left); more stack, cancel last. Tapping a button tells the
// delegate its index (clicked, will-dismiss, then did-dismiss once the alert has faded out).
// The window keeps a shown alert alive; its delegate is held weakly. Main thread only.
class AlertView : public View {
public:
    AlertView(std::string title,
              std::string message,
              std::weak_ptr<AlertViewDelegate> delegate = {},
              std::optional<std::string> cancel_button_title = std::nullopt,
              std::vector<std::string> other_button_titles = {});
    ~AlertView() override;

    const char* class_name() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    void set_title(std::string title);
    const std::string& message() const { return message_; }
    void set_message(std::string message);

    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<AlertViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Answers the new button's index.
    int add_button_with_title(std::string title);
    int number_of_buttons() const { return static_cast<int>(buttons_.size()); }
    // Empty for an index out of range.
    std::string button_title_at_index(int index) const;
    // -1 when there is none.
    int cancel_button_index() const { return cancel_index_; }
    int first_other_button_index() const;

    // Adds the alert over the key window, fading in. Does nothing while it is shown or when
    // there is no key window.
    void show();
    // Dismisses without telling the delegate of a click (will- and did-dismiss only).
    void dismiss_with_clicked_button_index(int index, bool animated);
    bool is_visible() const { return visible_; }

    // The box's size for its texts and buttons; the width is fixed.
    Size size_that_fits(Size size) const override;
    void layout_subviews() override;
    void draw(Painter& painter) override;

    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;
    static constexpr double kFadeDuration = 0.2;

private:
    void button_tapped(int index);
    bool buttons_side_by_side() const;
    // The button rects in the box, in index order.
    std::vector<Rect> button_rects() const;
    double text_height() const;
    void update_button_fonts();

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<Label> title_label_;
    std::shared_ptr<Label> message_label_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> mask_;
    int cancel_index_ = -1;
    bool visible_ = false;
};

}  // namespace lx
