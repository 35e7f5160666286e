#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace lx {

class ActivityIndicatorView;
class Label;
class ScrollView;

// The platform's pull-down refresh control for a list: a strip with a title and a spinner that
// sits above the list's content. The list forwards the end of each drag; letting go with the
// content pulled more than kTriggerDistance down starts refreshing (the strip stays in view
// and the action runs) until the owner calls end_refreshing. The owner sets the title.
// Main thread only.
class RefreshControl : public View {
public:
    explicit RefreshControl(Rect frame = {});
    ~RefreshControl() override;
    const char* class_name() const override { return "RefreshControl"; }

    // Puts the control above the scroll view's content.
    void attach(const std::shared_ptr<ScrollView>& scroll_view);

    const std::string& title() const;
    void set_title(std::string title);

    // Runs when a pull starts refreshing (the platform's value-changed event).
    void set_action(std::function<void()> action) { action_ = std::move(action); }

    bool is_refreshing() const { return refreshing_; }
    void begin_refreshing();
    void end_refreshing();

    void scroll_view_did_end_dragging(ScrollView& scroll_view);

    void layout_subviews() override;

    static constexpr double kTriggerDistance = 65;

private:
    std::weak_ptr<ScrollView> scroll_view_;
    std::shared_ptr<Label> title_label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::function<void()> action_;
    bool refreshing_ = false;
};

}  // namespace lx
