/*
 * Shows the login user's private conversations from a paged server request and opens a chat screen
 * for the tapped row. The screen loads its first page itself when the view loads. Each cell is
 * filled from the matching entry of dataArray, cast to a private letter. A tap pushes a chat built
 * from that letter onto the navigation stack.
 */
#include "community/messages/KXComPrivateLetterTableViewController.h"

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/messages/KXComPrivateChatTableViewController.h"
#include "community/messages/KXComSysPrivateLetterCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityPrivateLetter.h"

void KXComPrivateLetterTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    // One fixed height for every row, the same height each new cell is made with below.
    tableView()->set_row_height(kRowHeight);
    KXComAddition::setForumUITitle(
        *this, KXComResources::string("kx_com_privateLetterTitle", "私信管理员"));
    fetchRequest = std::make_shared<PrivateLettersListRequest>(kPageSize);
    // Turned off so the base class starts no first load of its own; the server load on the next
    // line is the only one, with no callbacks attached.
    isAutoStartLoadData = false;
    loadAllData_fromServer(nullptr, nullptr);
}

void KXComPrivateLetterTableViewController::view_will_appear(bool animated) {
    KXComRequestTableViewController::view_will_appear(animated);
    // A badge the chat cleared goes out when the user comes back.
    tableView()->reload_data();
}

int KXComPrivateLetterTableViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<lx::TableViewCell> KXComPrivateLetterTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // A reused cell of another class casts to null and is replaced by a new one, just as when the
    // queue is empty.
    auto cell = std::dynamic_pointer_cast<KXComSysPrivateLetterCell>(
        table.dequeue_reusable_cell(KXComSysPrivateLetterCell::kReuseIdentifier));
    if (!cell) {
        cell = lx::View::make<KXComSysPrivateLetterCell>(
            lx::TableViewCellStyle::Default, KXComSysPrivateLetterCell::kReuseIdentifier,
            lx::Size(table.bounds().width(), kRowHeight));
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    // A row outside dataArray leaves the reused cell showing its old content; an item that is not
    // a letter reaches the cell as null.
    if (index_path.row >= 0 && index_path.row < static_cast<int>(dataArray.size()))
        cell->reloadCellWithPrivateLetter(
            std::dynamic_pointer_cast<CommunityPrivateLetter>(dataArray[index_path.row]));
    return cell;
}

void KXComPrivateLetterTableViewController::did_select_row_at(lx::TableView&,
                                                              const lx::IndexPath& index_path) {
    if (index_path.row < 0 || index_path.row >= static_cast<int>(dataArray.size()))
        return;
    auto letter = std::dynamic_pointer_cast<CommunityPrivateLetter>(dataArray[index_path.row]);
    auto navigation = navigation_controller();
    // The tap does nothing when the item is not a letter or the screen has no navigation
    // controller.
    if (letter && navigation)
        navigation->push(KXComPrivateChatTableViewController::initWithPrivateLetter(letter), true);
}
