#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

class KXComLoadStatusView;
class KXComRefreshView;
namespace lx {
class ScrollView;
}

// The owner's loading for a KXComRefreshView. Each operation is optional (empty when the owner
// does not answer it); each gets a finish block to call once when its loading has ended,
// successful or not.
struct KXComRefreshViewDelegate {
    using Finish = std::function<void()>;
    std::function<void(KXComRefreshView&, Finish)> refreshData_loadingFinishHandler;
    std::function<void(KXComRefreshView&, Finish)> loadMoreData_loadingFinishHandler;
};

// Pull-down refresh and pull-up loading for a plain scroll view: it drives a 60-point head
// strip and a 50-point foot strip, which the owner places around its content, from the scroll
// callbacks the owner forwards. At most one of the two loads at a time. Main thread only.
class KXComRefreshView {
public:
    KXComRefreshView(lx::Rect frame, std::shared_ptr<lx::ScrollView> scroll_view);
    KXComRefreshView(const KXComRefreshView&) = delete;
    KXComRefreshView& operator=(const KXComRefreshView&) = delete;

    const std::shared_ptr<KXComLoadStatusView>& headView() const { return head_; }
    const std::shared_ptr<KXComLoadStatusView>& footView() const { return foot_; }

    std::weak_ptr<KXComRefreshViewDelegate> refreshDelegate;
    double beginPullHeight = 65;

    const std::shared_ptr<lx::ScrollView>& refreshScrollView() const { return scroll_view_; }
    // Stores the scroll view; its frame's y becomes the rest position.
    void setRefreshScrollView(std::shared_ptr<lx::ScrollView> scroll_view);
    double startLocation() const { return start_location_; }

    static std::shared_ptr<KXComLoadStatusView> loadStatusViewWithFrame_isPull(lx::Rect frame,
                                                                               bool is_pull);
    void setHeadViewWithFrame(lx::Rect frame);
    void setFootViewWithFrame(lx::Rect frame);

    bool isBeginScrollBottom(const lx::ScrollView& scroll_view) const;
    bool isScrollToBottom(const lx::ScrollView& scroll_view) const;

    void refreshScrollViewDidScroll_haveNextPage(lx::ScrollView& scroll_view, bool have_next);
    void refreshScrollViewDidEndDragging_haveNextPage(lx::ScrollView& scroll_view, bool have_next);

    static constexpr double headHeight = 60;
    static constexpr double footHeight = 50;
    static constexpr double slideBackDuration = 0.5;
    // How far the scroll view moves down while the head loads, so the head stays in view.
    static constexpr double loadingDrop = 50;

private:
    bool either_loading() const;
    void move_scroll_view(double y, double seconds);

    std::shared_ptr<KXComLoadStatusView> head_;
    std::shared_ptr<KXComLoadStatusView> foot_;
    std::shared_ptr<lx::ScrollView> scroll_view_;
    double start_location_ = 0;
    // Lets finish blocks that outlive the controller do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
