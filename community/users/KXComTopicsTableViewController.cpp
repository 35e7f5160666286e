/*
 * Lists topics from the inherited fetch request; each row can be followed or unfollowed, or
 * opened. Rows come from dataArray, and a cell's button follows or unfollows behind the login
 * gate, while a tap pushes the topic's page. An observer of
 * CommunityService::followTopicNotification, added in view_did_load and removed in the destructor,
 * keeps the login user's own followed-topics list in step by inserting or deleting rows, and only
 * redraws any other list. While has_next_button_ is set, the bar gets a back button and a next
 * item that hands this controller to completion.
 */
#include "community/users/KXComTopicsTableViewController.h"

#include <algorithm>

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/users/KXComCommonTopicTableViewCell.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityWriteRequests.h"

KXComTopicsTableViewController::KXComTopicsTableViewController(Completion completion)
    : completion(std::move(completion)), has_next_button_(true) {}

KXComTopicsTableViewController::~KXComTopicsTableViewController() {
    // The observer exists only once the view has loaded, so it is removed only then.
    if (follow_observer_)
        lx::NotificationCenter::default_center().remove_observer(*follow_observer_);
}

void KXComTopicsTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    tableView()->set_row_height(rowHeight);
    // An empty title falls back to the resource string.
    KXComAddition::setForumUITitle(
        *this, title().empty() ? KXComResources::string("kx_com_topicList", "话题列表") : title());
    // Kept as a weak ViewController pointer; each closure casts it back to this type after lock().
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    if (has_next_button_) {
        KXComAddition::setForumUIBackButton(*this, [weak] {
            if (auto self = std::static_pointer_cast<KXComTopicsTableViewController>(weak.lock()))
                self->onClickBack();
        });
        navigation_item().set_right_item(KXComBarButtonItem::initWithTitle_target_action(
            KXComResources::string("kx_com_nextStep", "下一步"), [weak] {
                if (auto self =
                        std::static_pointer_cast<KXComTopicsTableViewController>(weak.lock()))
                    self->onClickNext();
            }));
    }
    follow_observer_ = lx::NotificationCenter::default_center().add_observer(
        CommunityService::followTopicNotification, [weak](const lx::Notification& notification) {
            auto self = std::static_pointer_cast<KXComTopicsTableViewController>(weak.lock());
            // any_cast on a pointer gives null when the object holds another type, so such
            // notifications, like ones with a null topic, are ignored.
            const auto* topic =
                std::any_cast<std::shared_ptr<CommunityTopic>>(&notification.object);
            if (self && topic && *topic)
                self->handleFollowTopicNotification(*topic);
        });
}

void KXComTopicsTableViewController::onClickNext() {
    // The completion receives this controller; with none set, next does nothing.
    if (completion)
        completion(shared_from_this());
}

void KXComTopicsTableViewController::onClickBack() {
    auto navigation = navigation_controller();
    // When another screen is below this one, back pops; otherwise the screen dismisses itself.
    if (navigation && navigation->view_controllers().size() > 1) {
        navigation->pop(true);
        return;
    }
    // closeCompletion is moved into the dismiss callback and then emptied, so a second back tap
    // cannot run it again.
    dismiss(true, [closed = std::move(closeCompletion)] {
        if (closed)
            closed();
    });
    closeCompletion = {};
}

std::shared_ptr<lx::TableViewCell> KXComTopicsTableViewController::cell_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    return cellForIndexPath(index_path);
}

std::shared_ptr<KXComCommonTopicTableViewCell> KXComTopicsTableViewController::cellForIndexPath(
    const lx::IndexPath& index_path) {
    lx::TableView& table = *tableView();
    auto cell = std::dynamic_pointer_cast<KXComCommonTopicTableViewCell>(
        table.dequeue_reusable_cell(KXComCommonTopicTableViewCell::reuseIdentifier));
    if (!cell) {
        // A new cell is made only when none can be reused, sized to the table's width and
        // rowHeight.
        cell = lx::View::make<KXComCommonTopicTableViewCell>(
            lx::Size{table.bounds().width(), rowHeight});
    }
    // Index and closure are set on every use because a reused cell still carries the ones of its
    // previous row.
    cell->index = index_path.row;
    // Only rows inside dataArray that hold a CommunityTopic are filled with topic data.
    if (index_path.row < static_cast<int>(dataArray.size())) {
        if (auto topic = std::dynamic_pointer_cast<CommunityTopic>(dataArray[index_path.row]))
            cell->reloadWithTopic(*topic);
    }
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    // The closure keeps the row's index path, so a tap follows whatever topic is in that row when
    // tapped.
    cell->clickOnButton = [weak, index_path](KXComCommonTopicTableViewCell&) {
        if (auto self = std::static_pointer_cast<KXComTopicsTableViewController>(weak.lock()))
            self->followTopicAtCell_index(index_path);
    };
    return cell;
}

void KXComTopicsTableViewController::did_select_row_at(lx::TableView&,
                                                       const lx::IndexPath& index_path) {
    showTopicPostTableViewWithTopicAtIndexPath(index_path);
}

void KXComTopicsTableViewController::showTopicPostTableViewWithTopicAtIndexPath(
    const lx::IndexPath& index_path) {
    // Taps outside dataArray, or on an item that is not a topic, push nothing.
    if (index_path.row < 0 || index_path.row >= static_cast<int>(dataArray.size()))
        return;
    auto topic = std::dynamic_pointer_cast<CommunityTopic>(dataArray[index_path.row]);
    auto navigation = navigation_controller();
    if (topic && navigation)
        navigation->push(lx::ViewController::make<KXComTopicFeedViewController>(topic), true);
}

void KXComTopicsTableViewController::followTopicAtCell_index(const lx::IndexPath& index_path) {
    if (index_path.row < 0 || index_path.row >= static_cast<int>(dataArray.size()))
        return;
    // The topic object itself is captured below, so the request acts on it even if the rows shift
    // during login.
    auto topic = std::dynamic_pointer_cast<CommunityTopic>(dataArray[index_path.row]);
    if (!topic)
        return;
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    KXComLoginManager::performLogin_completion(
        shared_from_this(), [weak, topic](const std::shared_ptr<CommunityUser>&,
                                          const std::optional<lx::Error>& error) {
            if (error)
                return;
            CommunityWriteRequests::followTopic(
                topic, !topic->is_focused, [weak](std::optional<lx::Error> error) {
                    // A failure shows a toast; the table is redrawn either way so the button
                    // reflects the topic's state.
                    if (error)
                        KXComShowToast::showFetchResultTipWithError(error);
                    if (auto self =
                            std::static_pointer_cast<KXComTopicsTableViewController>(weak.lock()))
                        self->tableView()->reload_data();
                });
        });
}

void KXComTopicsTableViewController::handleFollowTopicNotification(
    const std::shared_ptr<CommunityTopic>& topic) {
    // Only the login user's own followed topics change with the login user's follows; another
    // user's list, like any other, only shows the new button state.
    auto followed = std::dynamic_pointer_cast<FollowedTopicsListRequest>(fetchRequest);
    const std::string& me = CommunitySession::shareInstance().uid();
    // Any list that is not a followed-topics request, or a logged-out session, or another user's
    // list is only redrawn.
    if (!followed || me.empty() || followed->uid != me) {
        tableView()->reload_data();
        return;
    }
    // The topic's new is_focused decides between adding and removing the row.
    if (topic->is_focused)
        insertTopicToTableView(topic);
    else
        deleteTopicFromTableView(topic);
}

void KXComTopicsTableViewController::insertTopicToTableView(
    const std::shared_ptr<CommunityTopic>& topic) {
    // Before the first load the row would come with the first page anyway; a topic already listed
    // as the same object is not added twice.
    if (awaitsFirstLoad() ||
        std::find(dataArray.begin(), dataArray.end(), topic) != dataArray.end())
        return;
    // New follows go to the top of the list.
    dataArray.insert(dataArray.begin(), topic);
    tableView()->reload_data();
}

void KXComTopicsTableViewController::deleteTopicFromTableView(
    const std::shared_ptr<CommunityTopic>& topic) {
    // Matches by topicID, so the row goes even when the list holds a different object for the same
    // topic; only the first match is removed.
    auto it = std::find_if(dataArray.begin(), dataArray.end(), [&](const auto& item) {
        auto row = std::dynamic_pointer_cast<CommunityTopic>(item);
        return row && row->topicID == topic->topicID;
    });
    if (it == dataArray.end())
        return;
    dataArray.erase(it);
    tableView()->reload_data();
}
