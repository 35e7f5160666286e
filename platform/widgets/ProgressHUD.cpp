/*
 * Shows one shared overlay on the key window, holding a spinner, a text message or an error mark
 * with text. The class-level calls reach the main thread through on_main, then call present or
 * hide on the single view from shared_view. present fills the label and spinner, covers the
 * window, fades in and may arm a run-loop timer. hide fades out and removes the view in the
 * animation's completion. Each present and hide bumps generation_, and timers and fade completions
 * capture that value, so only the newest call can still act. layout_subviews sizes the box from
 * the measured text and the kind, and draw paints the box and, for errors, the mark.
 */
#include "platform/widgets/ProgressHUD.h"

#include <algorithm>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ActivityIndicatorView.h"

namespace lx {

namespace {

constexpr double kPadding = 14;
constexpr double kIconSize = 37;
constexpr double kIconGap = 8;
constexpr double kMinBoxSide = 100;
constexpr double kMaxTextWidth = 240;
constexpr double kWindowMargin = 40;
constexpr double kCornerRadius = 10;

// Runs fn now on the main thread, else posts it there.
void on_main(std::function<void()> fn) {
    // On the main thread fn runs synchronously, before the caller returns; from any other thread
    // it only runs later.
    if (RunLoop::main().is_loop_thread())
        fn();
    else
        main_async(std::move(fn));
}

Font hud_font() {
    return Font::system(15);
}

std::shared_ptr<Window> key_window() {
    auto application = Application::shared();
    // With no application or no key window this is null, and present then drops the request
    // silently.
    return application ? application->key_window() : nullptr;
}

}  // namespace

// Static members ----------------------------------------------------------------------------

std::shared_ptr<ProgressHUD> ProgressHUD::shared_view() {
    // Never destroyed: the view's timers belong to the main run loop, which may be gone first.
    static auto* instance = new std::shared_ptr<ProgressHUD>(View::make<ProgressHUD>());
    return *instance;
}

void ProgressHUD::show(std::string status, ProgressHUDMask mask) {
    on_main([status = std::move(status), mask]() mutable {
        shared_view()->present(Kind::Spinner, std::move(status), mask, 0);
    });
}

void ProgressHUD::showInfo_duration(std::string text, double seconds) {
    on_main([text = std::move(text), seconds]() mutable {
        shared_view()->present(Kind::Info, std::move(text), ProgressHUDMask::None, seconds);
    });
}

void ProgressHUD::show_error(std::string text, double seconds) {
    on_main([text = std::move(text), seconds]() mutable {
        shared_view()->present(Kind::Error, std::move(text), ProgressHUDMask::None, seconds);
    });
}

void ProgressHUD::dismiss() {
    on_main([] { shared_view()->hide(); });
}

bool ProgressHUD::is_visible() {
    auto hud = shared_view();
    auto window = key_window();
    return hud->shown_ && window && hud->superview() == window;
}

// The view ----------------------------------------------------------------------------------

ProgressHUD::ProgressHUD(Rect frame) : View(frame) {
    status_label_ = View::make<Label>();
    status_label_->set_font(hud_font());
    status_label_->set_text_color(Color::white());
    status_label_->set_text_alignment(TextAlignment::Center);
    status_label_->set_number_of_lines(0);
    add_subview(status_label_);
    spinner_ = View::make<ActivityIndicatorView>(Rect(0, 0, kIconSize, kIconSize));
    add_subview(spinner_);
}

// The pending timer is cancelled so the main run loop holds no timer for a destroyed view.
ProgressHUD::~ProgressHUD() {
    cancel_timer();
}

void ProgressHUD::present(Kind kind, std::string text, ProgressHUDMask mask, double seconds) {
    auto window = key_window();
    // A show made before any key window exists is lost and is not retried.
    if (!window)
        return;
    // An earlier timed message's timer must not hide this newer content. A timer already firing is
    // also stopped by the generation check below.
    cancel_timer();
    const std::uint64_t generation = ++generation_;
    kind_ = kind;
    mask_ = mask;
    // The label is hidden rather than emptied, and layout treats empty text as taking no space.
    status_label_->set_hidden(text.empty());
    status_label_->set_text(std::move(text));
    if (kind == Kind::Spinner)
        spinner_->start_animating();
    else
        spinner_->stop_animating();

    set_frame(window->bounds());
    // Covering the whole window with flexible size keeps the mask over everything when the window
    // resizes.
    set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    set_background_color(mask == ProgressHUDMask::Black ? Color::black().with_alpha(kMaskAlpha)
                                                        : Color::clear());
    // With None, interaction is off, so touches reach the views beneath. A mask makes this view
    // take them, and the empty touch handlers then swallow them.
    set_user_interaction_enabled(mask != ProgressHUDMask::None);
    // A second present on the same window only raises the HUD above views added since, instead of
    // adding it twice.
    if (superview() == window) {
        window->bring_subview_to_front(shared_from_this());
    } else {
        window->add_subview(shared_from_this());
    }
    set_needs_layout();
    set_needs_display();

    if (shown_) {
        // While already shown, the content is swapped without fading again.
        set_alpha(1);
    } else {
        // This path also runs during a fade-out, because hide has already cleared shown_. The view
        // restarts from alpha 0, and the bumped generation stops hide's completion from removing
        // it.
        shown_ = true;
        set_alpha(0);
        View::animate(kFadeDuration, [this] { set_alpha(1); });
    }

    // show passes 0, so the spinner gets no timer and stays until dismiss. A negative value acts
    // the same way.
    if (seconds > 0) {
        std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared_from_this());
        timer_ = RunLoop::main().add_timer(seconds, [weak, generation] {
            auto hud = weak.lock();
            if (hud && hud->generation_ == generation) {
                // timer_ is cleared first, so hide's cancel_timer does not try to cancel the timer
                // that is firing.
                hud->timer_ = 0;
                hud->hide();
            }
        });
    }
}

void ProgressHUD::hide() {
    cancel_timer();
    if (!shown_)
        return;
    shown_ = false;
    // Bumping the generation here also makes any fade completion from an earlier hide stale.
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    View::animate(
        kFadeDuration, [this] { set_alpha(0); },
        [weak, generation](bool) {
            auto hud = weak.lock();
            if (!hud || hud->generation_ != generation)
                return;
            // This runs only if no present or hide came during the fade. A present in between
            // keeps the view on screen.
            hud->spinner_->stop_animating();
            hud->remove_from_superview();
        });
}

void ProgressHUD::cancel_timer() {
    if (timer_ == 0)
        return;
    RunLoop::main().cancel_timer(timer_);
    timer_ = 0;
}

void ProgressHUD::layout_subviews() {
    const Rect b = bounds();
    // The text width is capped at 240 and shrunk to fit the window margins. On a 320-wide window:
    // 320 - 80 - 28 = 212, so text wraps at 212.
    const double max_text =
        std::max(0.0, std::min(kMaxTextWidth, b.width() - 2 * kWindowMargin - 2 * kPadding));
    const std::string& text = status_label_->text();
    const Size text_size = text.empty() ? Size{} : TextLayout::measure(text, hud_font(), max_text);
    const bool has_icon = kind_ != Kind::Info;

    double width = text_size.width + 2 * kPadding;
    double height = text_size.height + 2 * kPadding;
    if (has_icon) {
        // Icon kinds never go below 100×100. A spinner with no text: width 28 becomes 100, height
        // 37 + 28 = 65 becomes 100.
        width = std::max(kMinBoxSide, width);
        height = kIconSize + 2 * kPadding + (text.empty() ? 0 : kIconGap + text_size.height);
        height = std::max(kMinBoxSide, height);
    }
    box_ = Rect(b.mid_x() - width / 2, b.mid_y() - height / 2, width, height);

    double content_height = text_size.height;
    if (has_icon)
        content_height += kIconSize + (text.empty() ? 0 : kIconGap);
    // The icon and text stack is centred vertically in the box. With no text the stack is only the
    // 37-point icon.
    double y = box_.mid_y() - content_height / 2;
    if (has_icon) {
        icon_ = Rect(box_.mid_x() - kIconSize / 2, y, kIconSize, kIconSize);
        y += kIconSize + kIconGap;
    } else {
        icon_ = {};
    }
    // The spinner's frame is zeroed when the kind is not Spinner, so it takes no space. An Error
    // kind keeps icon_ for the drawn mark.
    spinner_->set_frame(kind_ == Kind::Spinner ? icon_ : Rect());
    status_label_->set_frame(
        Rect(box_.mid_x() - text_size.width / 2, y, text_size.width, text_size.height));
}

void ProgressHUD::draw(Painter& painter) {
    painter.fill_rounded_rect(box_, kCornerRadius, Color::black().with_alpha(0.8));
    if (kind_ != Kind::Error)
        return;
    // The error mark: a ring with a cross.
    const Rect ring = icon_.inset_by({3, 3, 3, 3});
    painter.stroke_ellipse(ring, Color::white(), 2);
    const Rect cross = ring.inset_by({10, 10, 10, 10});
    painter.draw_line(cross.origin, {cross.max_x(), cross.max_y()}, Color::white(), 2);
    painter.draw_line({cross.max_x(), cross.min_y()}, {cross.min_x(), cross.max_y()},
                      Color::white(), 2);
}

}  // namespace lx
