/*
 * Drives a head and a foot load-status strip from the scroll callbacks the owner forwards. While
 * scrolling it sets each strip's status from the content offset; when a drag ends past a threshold
 * it starts a refresh or a next-page load through the delegate and marks that strip 2.
 * either_loading reads 2 on both strips, so a second load cannot start while one runs. While the
 * head loads the scroll view's frame moves down, and each finish block slides it back to the rest
 * position taken in setRefreshScrollView.
 */
#include "community/foundation/KXComRefreshView.h"

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComLoadStatusView.h"
#include "platform/ui/ScrollView.h"

KXComRefreshView::KXComRefreshView(lx::Rect frame, std::shared_ptr<lx::ScrollView> scroll_view) {
    setRefreshScrollView(std::move(scroll_view));
    setHeadViewWithFrame(frame);
    setFootViewWithFrame(frame);
}

void KXComRefreshView::setRefreshScrollView(std::shared_ptr<lx::ScrollView> scroll_view) {
    scroll_view_ = std::move(scroll_view);
    // Without a scroll view the rest position is 0 and move_scroll_view does nothing.
    start_location_ = scroll_view_ ? scroll_view_->frame().y() : 0;
}

std::shared_ptr<KXComLoadStatusView> KXComRefreshView::loadStatusViewWithFrame_isPull(
    lx::Rect frame,
    bool is_pull) {
    const double h = is_pull ? headHeight : footHeight;
    // The strip sits at the bottom of the frame with 5 points below it: for a 100-high frame and
    // the 60-point head, y = 100 − 60 − 5 = 35.
    auto strip =
        lx::View::make<KXComLoadStatusView>(lx::Rect(0, frame.height() - h - 5, frame.width(), h));
    strip->hidenVews();
    strip->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    strip->setIsPull(is_pull);
    return strip;
}

void KXComRefreshView::setHeadViewWithFrame(lx::Rect frame) {
    head_ = loadStatusViewWithFrame_isPull(frame, true);
}

void KXComRefreshView::setFootViewWithFrame(lx::Rect frame) {
    foot_ = loadStatusViewWithFrame_isPull(frame, false);
}

bool KXComRefreshView::isBeginScrollBottom(const lx::ScrollView& scroll) const {
    const double y = scroll.content_offset().y;
    const double h = scroll.content_size().height;
    // True once scrolled down, with content taller than the view and less than one view height of
    // it left below the offset: content 1000, view 600, offset 450 leaves 550 < 600.
    return y > 0 && h > scroll.frame().height() && h - y < scroll.bounds().height();
}

bool KXComRefreshView::isScrollToBottom(const lx::ScrollView& scroll) const {
    const double y = scroll.content_offset().y;
    const double h = scroll.content_size().height;
    // Fifty points stricter than isBeginScrollBottom: with a 600-high view less than 550 must
    // remain, so offset 460 on 1000 of content (540 left) qualifies and 450 does not.
    return y > 0 && h - y < scroll.bounds().height() - 50;
}

bool KXComRefreshView::either_loading() const {
    return head_->loadStatus() == 2 || foot_->loadStatus() == 2;
}

void KXComRefreshView::move_scroll_view(double y, double seconds) {
    if (!scroll_view_)
        return;
    auto scroll = scroll_view_;
    // Only the frame's y changes; the lambda holds its own shared_ptr copy, so the scroll view
    // lives as long as the lambda does.
    auto move = [scroll, y] {
        lx::Rect frame = scroll->frame();
        scroll->set_frame({frame.x(), y, frame.width(), frame.height()});
    };
    if (seconds > 0)
        lx::View::animate(seconds, move);
    else
        move();
}

void KXComRefreshView::refreshScrollViewDidScroll_haveNextPage(lx::ScrollView& scroll, bool n) {
    head_->setHaveNextPage(n);
    foot_->setHaveNextPage(n);
    const double y = scroll.content_offset().y;
    // Pulling above the top marks the head 1 once deeper than beginPullHeight (65 by default),
    // else 0; while either strip loads the pull changes nothing.
    if (y < 0 && !either_loading()) {
        head_->setLoadStatus(y < -beginPullHeight ? 1 : 0);
    } else if (head_->loadStatus() != 2 && head_->loadStatus() != 3) {
        move_scroll_view(start_location_, 0);
        head_->setLoadStatus(0);
        head_->indicateImageView()->set_rotation(0);
    }
    // Dragging near the bottom with a next page and no load sets the foot to 1 only inside the
    // last 50 points; returning keeps the resets below from undoing it.
    if (isBeginScrollBottom(scroll) && scroll.is_dragging() && !either_loading() && n) {
        foot_->setLoadStatus(isScrollToBottom(scroll) ? 1 : 0);
        return;
    }
    // A foot at 2 or 3 only hides its views when scrolled to the top, or becomes 3 when no next
    // page remains.
    if (foot_->loadStatus() == 2 || foot_->loadStatus() == 3) {
        if (y <= 0)
            foot_->hidenVews();
        else if (!n)
            foot_->setLoadStatus(3);
        return;
    }
    if (n) {
        foot_->setLoadStatus(0);
        foot_->indicateImageView()->set_rotation(0);
    } else {
        foot_->setLoadStatus(3);
    }
}

void KXComRefreshView::refreshScrollViewDidEndDragging_haveNextPage(lx::ScrollView& scroll,
                                                                    bool n) {
    head_->setHaveNextPage(n);
    foot_->setHaveNextPage(n);
    auto delegate = refreshDelegate.lock();
    const double y = scroll.content_offset().y;
    // A weak copy of alive_: once the controller is destroyed, finish blocks that run later find
    // it expired and do nothing.
    std::weak_ptr<bool> alive = alive_;
    // The head is checked first; if it starts a load, either_loading is already true at the foot
    // check below, so one drag never starts both.
    if (!either_loading() && y < -beginPullHeight) {
        if (delegate && delegate->refreshData_loadingFinishHandler) {
            head_->setLoadStatus(2);
            // The drop by loadingDrop is instant; the slide back over slideBackDuration happens
            // only when the delegate calls finish.
            move_scroll_view(start_location_ + loadingDrop, 0);
            delegate->refreshData_loadingFinishHandler(*this, [this, alive] {
                if (alive.expired())
                    return;
                head_->setLoadStatus(3);
                foot_->setLoadStatus(0);
                move_scroll_view(start_location_, slideBackDuration);
            });
        } else {
            // With no refresh handler the head goes straight to 3 and nothing loads.
            head_->setLoadStatus(3);
        }
    }
    if (isScrollToBottom(scroll) && !either_loading() && n) {
        if (delegate && delegate->loadMoreData_loadingFinishHandler) {
            foot_->setLoadStatus(2);
            delegate->loadMoreData_loadingFinishHandler(*this, [this, alive] {
                if (alive.expired())
                    return;
                foot_->setLoadStatus(3);
                head_->setLoadStatus(0);
                move_scroll_view(start_location_, slideBackDuration);
            });
        } else {
            foot_->setLoadStatus(3);
        }
        return;
    }
    if (!n)
        foot_->setLoadStatus(3);
}
