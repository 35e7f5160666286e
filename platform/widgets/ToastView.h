#pragma once

#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/View.h"

namespace lx {

class Label;
class Window;

// Where a toast sits on the window.
enum class ToastGravity { Top, Center, Bottom };

// A short text toast: a dark rounded box with one or more lines of white text, shown over the
// key window for a while and then faded out. It takes no touches. One toast shows at a time:
// toasts shown meanwhile wait their turn in order. Main thread only.
class ToastView : public View {
public:
    // Placement and duration. Every toast starts with a copy of the shared settings, which are
    // one process-wide object that callers may change.
    struct Settings {
        ToastGravity gravity = ToastGravity::Bottom;
        double duration_ms = kDefaultDurationMs;
        // Distance from the window's edge for top and bottom gravity.
        double edge_offset = 80;
    };
    static Settings& shared_settings();

    // A toast of the text with a copy of the shared settings, not yet shown.
    static std::shared_ptr<ToastView> make_text(std::string text);
    // The toast on screen, or nothing; and how many wait behind it.
    static std::shared_ptr<ToastView> current();
    static std::size_t waiting_count();

    explicit ToastView(std::string text = {});
    ~ToastView() override;
    const char* class_name() const override { return "ToastView"; }

    const std::string& text() const;
    Settings& settings() { return settings_; }

    // Puts the toast on the key window for its duration, once the toasts before it are gone.
    void show();

    void layout_subviews() override;
    void draw(Painter& painter) override;
    std::shared_ptr<View> hit_test(Point) override { return nullptr; }

    static constexpr double kDefaultDurationMs = 2000;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kMaxWidthFraction = 0.8;

private:
    void present(Window& window);
    void place(const View& window);
    void hide();
    static void show_next();

    Settings settings_;
    std::shared_ptr<Label> label_;
    TimerId timer_ = 0;
};

}  // namespace lx
