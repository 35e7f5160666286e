#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/widgets/PullRefreshDelegate.h"

namespace lx {

class ActivityIndicatorView;
class ArrowView;
class Label;
class ScrollView;

enum class PullRefreshState { Idle, Release, Loading };

// The common part of the pull-down header and the pull-up footer of a list: a band of
// kBandHeight points on the side next to the rows, with a status text, an arrow and a spinner.
//
// The list forwards its scrolling here. While the user drags, pulling the content more than
// kTriggerDistance past this view's edge turns Idle into Release (and back when it goes less
// far). Letting go in Release, with the delegate not loading, turns it into Loading: the list's
// inset grows so the band stays in view, and the delegate is told. finish_loading gives the
// inset back and returns to Idle. Main thread only.
class PullRefreshView : public View {
public:
    PullRefreshView(Rect frame, PullRefreshPosition position);
    ~PullRefreshView() override;

    PullRefreshPosition position() const { return position_; }
    PullRefreshState state() const { return state_; }

    std::shared_ptr<PullRefreshDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<PullRefreshDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void scroll_view_did_scroll(ScrollView& scroll_view);
    void scroll_view_did_end_dragging(ScrollView& scroll_view);
    void finish_loading(ScrollView& scroll_view);

    // How far the content of the list is pulled past this view's edge (0 or less when not).
    virtual double pulled_distance(const ScrollView& scroll_view) const = 0;
    // The text shown in a state.
    virtual std::string text_for_state(PullRefreshState state) const = 0;

    const std::shared_ptr<Label>& status_label() const { return status_label_; }
    const std::shared_ptr<ArrowView>& arrow() const { return arrow_; }
    const std::shared_ptr<ActivityIndicatorView>& spinner() const { return spinner_; }

    void layout_subviews() override;

    static constexpr double kTriggerDistance = 65;
    static constexpr double kBandHeight = 65;

protected:
    // The band next to the rows, in bounds coordinates.
    virtual Rect band_rect() const = 0;
    // The list's inset while loading, so the band stays in view.
    virtual EdgeInsets loading_inset(const ScrollView& scroll_view, EdgeInsets inset) const = 0;
    // Whether the arrow points down in a state (it turns over in Release).
    virtual bool arrow_points_down(PullRefreshState state) const = 0;

    // Shows the state; subclasses call it from their constructors once built.
    void set_state(PullRefreshState state);

private:
    PullRefreshPosition position_;
    PullRefreshState state_ = PullRefreshState::Idle;
    std::weak_ptr<PullRefreshDelegate> delegate_;
    // The list's inset before loading widened it.
    EdgeInsets saved_inset_;
    std::shared_ptr<Label> status_label_;
    std::shared_ptr<ArrowView> arrow_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace lx
