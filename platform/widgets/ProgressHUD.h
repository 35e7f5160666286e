#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/View.h"

namespace lx {

class ActivityIndicatorView;
class Label;

// What a HUD does to the screen behind it: nothing (touches pass through), blocks touches, or
// blocks touches and dims the screen.
enum class ProgressHUDMask { None, Clear, Black };

// The window-level HUD: one shared overlay over the key window that shows a spinner with an
// optional status text, a text message for a while, or an error message for a while. Each
// show replaces what the HUD showed; timed messages end on the current Clock.
//
// The class-level operations may be called from any thread: they run at once on the main
// thread and are posted to it from any other. The view itself is main-thread only.
class ProgressHUD : public View {
public:
    enum class Kind { Spinner, Info, Error };

    // The spinner, with the status below it when there is one. Stays until dismissed.
    static void show(std::string status = {}, ProgressHUDMask mask = ProgressHUDMask::None);
    // A text message without an image for `seconds`.
    static void showInfo_duration(std::string text, double seconds);
    // An error mark with the text for `seconds`.
    static void show_error(std::string text, double seconds = kErrorDuration);
    static void dismiss();

    // Main thread only: whether the HUD shows on the key window, and the shared view (made on
    // first use).
    static bool is_visible();
    static std::shared_ptr<ProgressHUD> shared_view();

    explicit ProgressHUD(Rect frame = {});
    ~ProgressHUD() override;

    const char* class_name() const override { return "ProgressHUD"; }

    Kind kind() const { return kind_; }
    ProgressHUDMask mask() const { return mask_; }
    bool is_shown() const { return shown_; }
    // The rounded box that holds the content, in the HUD's coordinates.
    Rect box_rect() const { return box_; }
    const std::shared_ptr<Label>& status_label() const { return status_label_; }
    const std::shared_ptr<ActivityIndicatorView>& spinner() const { return spinner_; }

    void layout_subviews() override;
    void draw(Painter& painter) override;

    // The HUD swallows the touches it takes (with a mask); without one it takes none.
    void touches_began(const Touch&) override {}
    void touches_moved(const Touch&) override {}
    void touches_ended(const Touch&) override {}
    void touches_cancelled(const Touch&) override {}

    static constexpr double kErrorDuration = 2;
    static constexpr double kFadeDuration = 0.15;
    static constexpr double kMaskAlpha = 0.4;

private:
    void present(Kind kind, std::string text, ProgressHUDMask mask, double seconds);
    void hide();
    void cancel_timer();

    Kind kind_ = Kind::Spinner;
    ProgressHUDMask mask_ = ProgressHUDMask::None;
    bool shown_ = false;
    // Counts shows, so a fade or timer left from an earlier show does not end a later one.
    std::uint64_t generation_ = 0;
    TimerId timer_ = 0;
    Rect box_;
    Rect icon_;  // the spinner's or the error mark's place; empty for a text message
    std::shared_ptr<Label> status_label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace lx
