/*
 * Shows users as rows of KXComUserTableViewCell, keeping them in `dataArray`, the row store it
 * shares with its request-table base. view_did_load seeds that store from `userList` when one is
 * given and adds the finish button. Each cell made in cell_for_row_at gets a follow callback
 * leading to customObj_clickOnFollowUser, which passes the login gate, sends the follow or
 * unfollow, redraws the rows and notifies the delegate. insertUserToTableView and
 * deleteUserFromTableView let other screens add or drop a row by uid. Closures hold the controller
 * only weakly, so one that runs after the list is gone redraws nothing.
 */
#include "community/users/KXComUserTableViewController.h"

#include <algorithm>

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/users/KXComUserTableViewCell.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

KXComUserTableViewController::KXComUserTableViewController(Completion completion)
    : completion(std::move(completion)), has_next_button_(true) {}

void KXComUserTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    tableView()->set_row_height(KXComUserTableViewCell::rowHeight);
    tableView()->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    KXComAddition::setForumUITitle(
        *this, title().empty() ? KXComResources::string("userList", "用户列表") : title());
    // A given userList replaces the rows; when it is empty the rows come from the base class's
    // request.
    if (!userList.empty()) {
        dataArray.assign(userList.begin(), userList.end());
        tableView()->reload_data();
    }
    if (has_next_button_) {
        // Weak, so the closure kept by this controller's own navigation item does not keep the
        // controller alive.
        std::weak_ptr<lx::ViewController> weak = shared_from_this();
        navigation_item().set_right_item(KXComBarButtonItem::initWithTitle_target_action(
            KXComResources::string("FinishStep", "完成"), [weak] {
                if (auto self = std::static_pointer_cast<KXComUserTableViewController>(weak.lock()))
                    self->onClickNext();
            }));
    }
}

void KXComUserTableViewController::view_will_appear(bool animated) {
    KXComRequestTableViewController::view_will_appear(animated);
    tableView()->reload_data();
}

void KXComUserTableViewController::onClickNext() {
    if (completion)
        completion(shared_from_this());
}

std::shared_ptr<CommunityUser> KXComUserTableViewController::user_at(int row) const {
    // Out-of-range rows and items that are not CommunityUser give null; both callers skip such
    // rows.
    if (row < 0 || row >= static_cast<int>(dataArray.size()))
        return nullptr;
    return std::dynamic_pointer_cast<CommunityUser>(dataArray[row]);
}

int KXComUserTableViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<lx::TableViewCell> KXComUserTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComUserTableViewCell>(
        table.dequeue_reusable_cell(KXComUserTableViewCell::reuseIdentifier));
    // A fresh cell is laid out for the table's current width, which fixes its column positions for
    // as long as the cell is reused.
    if (!cell)
        cell = lx::View::make<KXComUserTableViewCell>(table.bounds().width());
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    // Reassigned on every dequeue because a reused cell still holds the previous assignment; the
    // weak capture keeps a cell from owning the controller.
    cell->onTouchFollowButton = [weak](const std::shared_ptr<CommunityUser>& user) {
        if (auto self = std::static_pointer_cast<KXComUserTableViewController>(weak.lock()))
            self->customObj_clickOnFollowUser(user);
    };
    // Must be set before reloadCellWithUser, which reads it to add or remove the distance line.
    cell->showDistance = showDistance;
    if (auto user = user_at(index_path.row))
        cell->reloadCellWithUser(user);
    return cell;
}

std::optional<double> KXComUserTableViewController::height_for_row_at(lx::TableView&,
                                                                      const lx::IndexPath&) {
    // Matches the cell's own layout: 61 points with the distance line, 49 without.
    return showDistance ? KXComUserTableViewCell::rowHeightWithDistance
                        : KXComUserTableViewCell::rowHeight;
}

void KXComUserTableViewController::did_select_row_at(lx::TableView&,
                                                     const lx::IndexPath& index_path) {
    auto user = user_at(index_path.row);
    if (user && callbackBlock)
        callbackBlock(shared_from_this(), user);
}

void KXComUserTableViewController::customObj_clickOnFollowUser(
    const std::shared_ptr<CommunityUser>& user) {
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak, user](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            if (error)
                return;
            // A relation of 1 or 3 sends an unfollow; any other value sends a follow.
            const bool follow = user->relation != 1 && user->relation != 3;
            CommunityWriteRequests::followUser(
                user, follow, [weak, user](std::optional<lx::Error> error) {
                    // After the toast for a failure, the redraw and the delegate call below still
                    // run, whether or not the request failed.
                    if (error)
                        KXComShowToast::showFetchResultTipWithError(error);
                    auto self = std::static_pointer_cast<KXComUserTableViewController>(weak.lock());
                    if (!self)
                        return;
                    self->tableView()->reload_data();
                    // A delegate that is already gone is skipped without notice.
                    if (auto delegate = self->userOperationFinishDelegate.lock())
                        delegate->focusedUserOperationFinish(user);
                });
        });
}

void KXComUserTableViewController::insertUserToTableView(
    const std::shared_ptr<CommunityUser>& user) {
    if (!user || awaitsFirstLoad())
        return;
    // The same user may come back as another record (a reload, an "already followed" reply).
    const bool listed = std::any_of(dataArray.begin(), dataArray.end(), [&](const auto& item) {
        auto row = std::dynamic_pointer_cast<CommunityUser>(item);
        // A match by pointer or by uid counts as listed, so a fresh record of a user already shown
        // is not added a second time.
        return row && (row == user || row->uid == user->uid);
    });
    if (listed)
        return;
    // New users go to the top, and the whole table is reloaded rather than one row inserted.
    dataArray.insert(dataArray.begin(), user);
    tableView()->reload_data();
}

void KXComUserTableViewController::deleteUserFromTableView(
    const std::shared_ptr<CommunityUser>& user) {
    if (!user || awaitsFirstLoad())
        return;
    // Matches only by uid and removes only the first such row; a user who is not listed leaves the
    // table untouched.
    auto it = std::find_if(dataArray.begin(), dataArray.end(), [&](const auto& item) {
        auto row = std::dynamic_pointer_cast<CommunityUser>(item);
        return row && row->uid == user->uid;
    });
    if (it == dataArray.end())
        return;
    dataArray.erase(it);
    tableView()->reload_data();
}
