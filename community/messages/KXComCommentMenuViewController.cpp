/*
 * Builds the comments page. view_did_load adds the two comment lists as children and then lays the
 * two-tab strip over them. Tab taps reach transitionFromIndex_toIndex through a delegate that
 * holds only a weak reference back here. That method starts loading an empty, idle list and then
 * swaps children through KXComAddition. view_did_appear resizes every child to the view's height
 * minus the strip.
 */
#include "community/messages/KXComCommentMenuViewController.h"

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComCommentTableViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "services/community/CommunityListRequests.h"

void KXComCommentMenuViewController::view_did_load() {
    KXComViewController::view_did_load();
    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_comment", "评论"));
    view()->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    // Children come first: the transition at their end needs both lists. The strip is added after
    // them and is brought to the front, so it draws above the received list.
    createSubControllers();
    createMenuView();
}

void KXComCommentMenuViewController::view_did_appear(bool animated) {
    KXComViewController::view_did_appear(animated);
    resetFrameForChildViewControllers();
}

std::shared_ptr<KXComCommentTableViewController> KXComCommentMenuViewController::list(
    int index) const {
    const auto& children = this->children();
    // An out-of-range index gives null, and so does a child that is not a comment list.
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    return std::dynamic_pointer_cast<KXComCommentTableViewController>(children[index]);
}

void KXComCommentMenuViewController::createMenuView() {
    menuView_ = KXComHorizonCollectionView::initWithFrame_itemCount(
        lx::Rect(0, kStripTop, view()->bounds().width(), kStripHeight), 2);
    // The screen is made at the window's height and settles under the bar afterwards: the
    // strip keeps its height where the lists below it take the change.
    menuView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    menuDelegate_ = std::make_shared<KXComHorizonCollectionViewDelegate>();
    // The delegate's closures lock a weak reference. The controller owns the delegate, so no
    // ownership cycle forms, and once the controller is gone a tap does nothing.
    std::weak_ptr<KXComCommentMenuViewController> weak =
        std::static_pointer_cast<KXComCommentMenuViewController>(shared_from_this());
    menuDelegate_->horizonCollectionView_reloadCell_atIndexPath =
        [weak](KXComHorizonCollectionView& view, KXComHorizonCollectionCell& cell,
               const lx::IndexPath& path) {
            if (auto self = weak.lock())
                self->horizonCollectionView_reloadCell_atIndexPath(view, cell, path);
        };
    menuDelegate_->horizonCollectionView_didSelectedColumn =
        [weak](KXComHorizonCollectionView& view, int column) {
            if (auto self = weak.lock())
                self->horizonCollectionView_didSelectedColumn(view, column);
        };
    menuView_->cellDelegate = menuDelegate_;
    menuView_->setItemSpace(0);
    menuView_->setIndicatorLineHeight(3);
    menuView_->scrollIndicatorView()->set_background_color(
        KXComTools::colorWithHexString("#008BEA"));
    // Indicator sizes scale from a 375-wide layout: on a 414-wide screen the scale is 1.104, so
    // the line is about 81.7 wide and starts about 61.8 in.
    const double scale = lx::Screen::width() / 375;
    menuView_->setIndicatorLineWidth(74 * scale);
    menuView_->setIndicatorLineLeftEdge(56 * scale);
    view()->add_subview(menuView_);
    view()->bring_subview_to_front(menuView_);
}

void KXComCommentMenuViewController::createSubControllers() {
    const lx::Rect frame = view()->frame();
    // Lists start at kListTop, just below the strip's bottom at 2 + 49 = 51, and take the rest of
    // the view's height.
    const lx::Rect list_frame(frame.x(), kListTop, frame.width(), frame.height() - kListTop);
    auto received = lx::ViewController::make<KXComCommentTableViewController>(
        std::make_shared<ReceivedCommentsListRequest>(KXComCommentTableViewController::kPageSize));
    add_child(received);
    // Only the received list's view joins the view tree here; the sent list gets just a frame and
    // its parent.
    view()->add_subview(received->view());
    received->view()->set_frame(list_frame);
    received->did_move_to_parent(shared_from_this());

    auto sent = lx::ViewController::make<KXComCommentTableViewController>(
        std::make_shared<SentCommentsListRequest>(KXComCommentTableViewController::kPageSize));
    add_child(sent);
    sent->view()->set_frame(list_frame);
    sent->did_move_to_parent(shared_from_this());
    // A transition from 0 to 0 shows the received tab when the page opens and starts its first
    // load if that list is empty and idle.
    transitionFromIndex_toIndex(0, 0);
}

void KXComCommentMenuViewController::transitionFromIndex_toIndex(int from, int to) {
    auto shown = list(to);
    if (!shown)
        return;
    // The list loads only when it has no items and no load is running, so switching back to a
    // filled or loading tab fetches nothing.
    if (shown->dataArray.empty() && shown->isLoadFinish) {
        // The list's own first-page hook takes the unread count down.
        shown->isAutoStartLoadData = false;
        shown->loadAllData_fromServer(nullptr, nullptr);
    }
    // The animations and completion callbacks are left empty.
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *this, static_cast<std::size_t>(from), static_cast<std::size_t>(to), {}, {});
}

void KXComCommentMenuViewController::resetFrameForChildViewControllers() {
    // Example: in a 600-high view with the strip present, each child becomes 551 high and keeps
    // its position and width.
    const double height = view()->bounds().height() - (menuView_ ? kStripHeight : 0);
    for (const auto& child : children()) {
        auto child_view = child->view();
        const lx::Rect f = child_view->frame();
        child_view->set_frame(lx::Rect(f.x(), f.y(), f.width(), height));
    }
}

void KXComCommentMenuViewController::horizonCollectionView_reloadCell_atIndexPath(
    KXComHorizonCollectionView& view,
    KXComHorizonCollectionCell& cell,
    const lx::IndexPath& path) {
    // Row 0 is the received tab and every other row the sent tab. The current tab is blue and the
    // rest gray.
    cell.label()->set_text(path.row == 0
                               ? KXComResources::string("kx_com_receiveComment", "收到的评论")
                               : KXComResources::string("kx_com_sendComment", "发出的评论"));
    cell.label()->set_text_color(
        KXComTools::colorWithHexString(path.row == view.currentIndex() ? "#008BEA" : "#999999"));
}

void KXComCommentMenuViewController::horizonCollectionView_didSelectedColumn(
    KXComHorizonCollectionView& view,
    int column) {
    // The strip's lastIndex is the tab being left.
    transitionFromIndex_toIndex(view.lastIndex(), column);
}
