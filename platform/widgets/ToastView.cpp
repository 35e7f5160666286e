/*
 * Shows toasts one at a time over the key window. A process-wide weak pointer tracks the toast on
 * screen, and a queue of strong pointers keeps the waiting ones alive. show() either queues a
 * toast or presents it. present() sizes the toast, adds it and starts a timer; the timer calls
 * hide(), which fades the toast out and, once it is removed, calls show_next() to present the head
 * of the queue.
 */
#include "platform/widgets/ToastView.h"

#include <algorithm>
#include <deque>

#include "platform/graphics/Painter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

constexpr double kPadding = 10;
constexpr double kCornerRadius = 6;

std::weak_ptr<ToastView>& on_screen() {
    static auto* toast = new std::weak_ptr<ToastView>();
    return *toast;
}

std::deque<std::shared_ptr<ToastView>>& waiting() {
    static auto* queue = new std::deque<std::shared_ptr<ToastView>>();
    return *queue;
}

std::shared_ptr<Window> key_window() {
    auto application = Application::shared();
    return application ? application->key_window() : nullptr;
}

}  // namespace

ToastView::Settings& ToastView::shared_settings() {
    static auto* settings = new Settings();
    return *settings;
}

std::shared_ptr<ToastView> ToastView::make_text(std::string text) {
    return View::make<ToastView>(std::move(text));
}

std::shared_ptr<ToastView> ToastView::current() {
    auto toast = on_screen().lock();
    // A toast that was presented and has since been removed from its window no longer counts, even
    // while something still holds it.
    return toast && toast->superview() ? toast : nullptr;
}

std::size_t ToastView::waiting_count() {
    return waiting().size();
}

// The shared settings are copied here, so later changes to them reach only toasts made afterwards.
ToastView::ToastView(std::string text) : settings_(shared_settings()) {
    set_background_color(Color::clear());
    label_ = View::make<Label>();
    label_->set_font(Font::system(15));
    label_->set_text_color(Color::white());
    label_->set_text_alignment(TextAlignment::Center);
    label_->set_number_of_lines(0);
    label_->set_text(std::move(text));
    add_subview(label_);
}

ToastView::~ToastView() {
    if (timer_)
        RunLoop::main().cancel_timer(timer_);
}

const std::string& ToastView::text() const {
    return label_->text();
}

void ToastView::show() {
    auto window = key_window();
    if (!window)
        return;
    auto self = std::static_pointer_cast<ToastView>(shared_from_this());
    auto shown = current();
    // Showing the toast already on screen falls through to present() again, which restarts its
    // timer and brings its alpha back to 1.
    if (shown && shown != self) {
        waiting().push_back(self);
        return;
    }
    // With nothing on screen, whatever still waits belongs to a window that is gone.
    if (!shown)
        waiting().clear();
    present(*window);
}

void ToastView::present(Window& window) {
    auto self = std::static_pointer_cast<ToastView>(shared_from_this());
    on_screen() = self;
    place(window);
    if (superview().get() != &window)
        window.add_subview(self);
    set_alpha(1);
    if (timer_)
        RunLoop::main().cancel_timer(timer_);
    std::weak_ptr<ToastView> weak = self;
    // Milliseconds become the seconds the timer takes, with a negative duration treated as 0: 2000
    // gives 2.0. The weak capture leaves a toast that was freed first untouched.
    timer_ = RunLoop::main().add_timer(std::max(0.0, settings_.duration_ms) / 1000, [weak] {
        if (auto toast = weak.lock()) {
            // Zeroed before hide() so the destructor does not cancel a timer that has already
            // fired.
            toast->timer_ = 0;
            toast->hide();
        }
    });
}

void ToastView::show_next() {
    auto window = key_window();
    // present() puts the toast on the window, which makes current() non-null, so each call
    // presents at most one waiting toast.
    while (window && !waiting().empty() && !current()) {
        auto next = waiting().front();
        waiting().pop_front();
        next->present(*window);
    }
    if (!window)
        waiting().clear();
}

void ToastView::place(const View& window) {
    const Rect area = window.bounds();
    // For a window 400 wide, the text gets 400 × 0.8 − 20 = 300, the box is at most 320 wide, and
    // x = (400 − 320) / 2 = 40.
    const double max_text = area.width() * kMaxWidthFraction - 2 * kPadding;
    Size text = label_->size_that_fits({max_text, 0});
    text.width = std::min(text.width, max_text);
    const double width = text.width + 2 * kPadding;
    const double height = text.height + 2 * kPadding;
    double y = (area.height() - height) / 2;
    if (settings_.gravity == ToastGravity::Top)
        y = settings_.edge_offset;
    else if (settings_.gravity == ToastGravity::Bottom)
        y = area.height() - settings_.edge_offset - height;
    set_frame({(area.width() - width) / 2, y, width, height});
    set_needs_layout();
}

void ToastView::hide() {
    std::weak_ptr<ToastView> weak = std::static_pointer_cast<ToastView>(shared_from_this());
    View::animate(
        kFadeDuration, [this] { set_alpha(0); },
        [weak](bool) {
            // A toast shown again while fading has alpha 1 by the time the fade ends, so it stays
            // on screen and the queue does not advance.
            if (auto toast = weak.lock(); toast && toast->alpha() == 0) {
                toast->remove_from_superview();
                show_next();
            }
        });
}

void ToastView::layout_subviews() {
    label_->set_frame(bounds().inset_by({kPadding, kPadding, kPadding, kPadding}));
}

void ToastView::draw(Painter& painter) {
    painter.fill_rounded_rect(bounds(), kCornerRadius, Color::black().with_alpha(0.75));
}

}  // namespace lx
