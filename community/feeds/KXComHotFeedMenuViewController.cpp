/*
 * Builds one feed list per day count in kDays as child controllers, all framed by listFrame, and
 * puts only the first on the view. The topic variant also builds a segmented day menu whose
 * changes go through didSelectedHotFeedPage to setPage. setPage records the old and new page, and
 * transitionFromViewControllers refreshes the chosen list if it is empty and swaps it in through
 * KXComAddition. view_did_appear re-frames every child so the lists follow the view's final
 * bounds.
 */
#include "community/feeds/KXComHotFeedMenuViewController.h"

#include "community/feeds/KXComFeedWithTopicTableViewController.h"
#include "community/feeds/KXComTopFeedTableViewHelper.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComSegmentedControl.h"
#include "community/foundation/KXComTools.h"
#include "services/community/CommunityListRequests.h"

namespace {

constexpr int kPageSize = 20;

}  // namespace

KXComHotFeedMenuViewController::KXComHotFeedMenuViewController() = default;

KXComHotFeedMenuViewController::KXComHotFeedMenuViewController(
    std::shared_ptr<CommunityTopic> topic)
    : topic(std::move(topic)) {}

void KXComHotFeedMenuViewController::view_did_load() {
    // The topic must be set before the view loads, since it picks the variant here.
    if (topic)
        createTopicHotFeedsSubViewControllers();
    else
        createHotFeedsSubViewControllers();
}

lx::Rect KXComHotFeedMenuViewController::listFrame() {
    const lx::Rect bounds = view()->bounds();
    if (!dayMenu_)
        return bounds;
    const double top = kMenuHeight + kMenuGap;
    return lx::Rect(0, top, bounds.width(), bounds.height() - top);
}

std::shared_ptr<KXComFeedTableViewController> KXComHotFeedMenuViewController::listAtPage(
    std::int64_t index) const {
    // Returns null for an out-of-range index, and also for a child that is not a
    // KXComFeedTableViewController.
    if (index < 0 || index >= static_cast<std::int64_t>(children().size()))
        return nullptr;
    return std::dynamic_pointer_cast<KXComFeedTableViewController>(children()[index]);
}

void KXComHotFeedMenuViewController::createHotFeedsSubViewControllers() {
    // Lists are added in kDays order, so a child's index, its page and its kDays index are the
    // same number.
    for (int days : kDays) {
        auto list = lx::ViewController::make<KXComFeedTableViewController>(
            std::make_shared<HotFeedsListRequest>(kPageSize, days));
        list->feedCellBgViewTopEdge = 0;
        list->isLoadLoacalData = false;
        list->isShowEditButton = true;
        list->topFeedTableViewHelper = std::make_shared<KXComTopFeedTableViewHelper>(
            std::make_shared<TopFeedsListRequest>(kPageSize));
        addList(list);
    }
    showFirstPage();
}

void KXComHotFeedMenuViewController::addList(
    const std::shared_ptr<KXComFeedTableViewController>& list) {
    list->view()->set_frame(listFrame());
    list->view()->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    add_child(list);
    // The child is added first, then told of its new parent.
    list->did_move_to_parent(shared_from_this());
}

void KXComHotFeedMenuViewController::showFirstPage() {
    // One list on the view at a time, so only the shown list loads and shows a compose button.
    view()->add_subview(children().front()->view());
    // At load lastPage and currentPage are both 0, so this loads the first list when it is empty.
    transitionFromViewControllers();
}

void KXComHotFeedMenuViewController::createTopicHotFeedsSubViewControllers() {
    const double width = view()->bounds().width();
    // The menu is inset 40 points from each side; at width 320 it spans x 40 to 280, 27 high.
    dayMenu_ = lx::View::make<KXComSegmentedControl>(
        std::vector<std::string>{"1天内", "3天内", "7天内", "30天内"},
        lx::Rect(40, 0, width - 80, kMenuHeight));
    const auto blue = KXComTools::colorWithHexString("#008BEA");
    dayMenu_->set_tint_color(blue);
    dayMenu_->setfont_titleColor_selectedColor(KXComResources::font(14), blue, lx::Color::white());
    // A weak pointer keeps the action from holding this controller alive; the cast needs the
    // controller to be owned by a shared_ptr.
    std::weak_ptr<KXComHotFeedMenuViewController> weak =
        std::static_pointer_cast<KXComHotFeedMenuViewController>(shared_from_this());
    dayMenu_->add_action(lx::ControlEventValueChanged, [weak](lx::Control& control) {
        if (auto self = weak.lock())
            self->didSelectedHotFeedPage(static_cast<KXComSegmentedControl&>(control));
    });
    view()->add_subview(dayMenu_);

    for (int days : kDays) {
        auto list = lx::ViewController::make<KXComFeedWithTopicTableViewController>(
            topic, std::make_shared<TopicHotFeedsListRequest>(topic->topicID, kPageSize, days));
        list->isLoadLoacalData = false;
        list->isShowEditButton = true;
        list->feedCellBgViewTopEdge = 2.0;
        addList(list);
    }
    showFirstPage();
}

void KXComHotFeedMenuViewController::view_did_appear(bool) {
    const lx::Rect frame = listFrame();
    for (const auto& child : children())
        child->view()->set_frame(frame);
}

void KXComHotFeedMenuViewController::setPage(std::int64_t new_page) {
    // A page outside 0 to 3 changes nothing; for example, setPage(4) returns at once.
    if (new_page < 0 || new_page >= static_cast<std::int64_t>(kDays.size()))
        return;
    // Moving from page 3 to 1 sets lastPage to 3 and currentPage to 1, so the transition knows
    // which child to swap out.
    lastPage = currentPage;
    currentPage = new_page;
    page = new_page;
    transitionFromViewControllers();
}

void KXComHotFeedMenuViewController::transitionFromViewControllers() {
    auto list = listAtPage(currentPage);
    if (!list)
        return;
    // Pinned posts come with the list's own refresh; its first showing then loads nothing more.
    if (list->dataArray.empty()) {
        list->isAutoStartLoadData = false;
        list->refreshFeeds({});
    }
    // Both indices are in range, because setPage bounds every page it stores.
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *this, static_cast<std::size_t>(lastPage), static_cast<std::size_t>(currentPage), {},
            {});
}

void KXComHotFeedMenuViewController::didSelectedHotFeedPage(KXComSegmentedControl& menu) {
    // Segment indices follow kDays order, so the index is passed straight through as the page.
    setPage(menu.selected_segment_index());
}
