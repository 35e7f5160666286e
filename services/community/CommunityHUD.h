#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace lx {
class ActivityIndicatorView;
class Label;
}  // namespace lx

// A progress HUD over one view: a dark rounded box with a spinner and a label in the middle,
// covering the view so its controls take no touches while it shows. Main thread.
class CommunityHUD : public lx::View {
public:
    static constexpr double fadeDuration = 0.2;

    // Adds a HUD over the whole of `view` and answers it.
    static std::shared_ptr<CommunityHUD> showHUDAddedTo_animated(
        const std::shared_ptr<lx::View>& view,
        bool animated);
    // Hides the topmost HUD over `view`; false when there is none.
    static bool hideHUDForView_animated(const std::shared_ptr<lx::View>& view, bool animated);

    explicit CommunityHUD(lx::Rect frame = {});

    const char* class_name() const override { return "CommunityHUD"; }

    const std::string& labelText() const;
    void setLabelText(std::string text);
    // The label's own background; the box shows through a clear one.
    void setLabelBackgroundColor(lx::Color color);

    // Removes the HUD, after a fade when animated.
    void hide_animated(bool animated);

    void layout_subviews() override;
    void draw(lx::Painter& painter) override;
    // Touches stop here, so nothing under the HUD reacts while it shows.
    void touches_began(const lx::Touch&) override {}
    void touches_moved(const lx::Touch&) override {}
    void touches_ended(const lx::Touch&) override {}
    void touches_cancelled(const lx::Touch&) override {}

private:
    std::shared_ptr<lx::ActivityIndicatorView> spinner_;
    std::shared_ptr<lx::Label> label_;
    lx::Rect box_;
    bool hiding_ = false;
};
