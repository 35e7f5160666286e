/*
 * Lists the users the logged-in user follows and hands a tapped user back to whoever opened the
 * list. The factory stores the completion. view_did_load builds a followings request for the
 * session's uid with pages of kPageSize, then starts the load itself. Rows come from dataArray
 * through user_at. Cells are reused by identifier, and each row's avatar and name are laid out in
 * relayoutCellWithIndexPath_cell.
 */
#include "community/users/KXComFriendTableViewController.h"

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/users/KXComFriendTableViewCell.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"

std::shared_ptr<KXComFriendTableViewController>
KXComFriendTableViewController::initWithUserSelectedComplectionBlock(Completion completion) {
    auto list = lx::ViewController::make<KXComFriendTableViewController>();
    list->complectionBlock = std::move(completion);
    return list;
}

void KXComFriendTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    KXComAddition::setTitleViewWithTitle(*this,
                                         KXComResources::string("kx_com_FriendTitle", "我的好友"));
    tableView()->set_row_height(kRowHeight);
    fetchRequest =
        std::make_shared<FollowingsListRequest>(CommunitySession::shareInstance().uid(), kPageSize);
    // Auto-start is off, and the load is started by hand on the next line, after fetchRequest is
    // in place.
    isAutoStartLoadData = false;
    loadAllData_fromServer({}, {});
}

std::shared_ptr<CommunityUser> KXComFriendTableViewController::user_at(int row) const {
    if (row < 0 || row >= static_cast<int>(dataArray.size()))
        return nullptr;
    // An item that is not a CommunityUser also gives null, so callers treat it the same as an
    // out-of-range row.
    return std::dynamic_pointer_cast<CommunityUser>(dataArray[row]);
}

int KXComFriendTableViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<lx::TableViewCell> KXComFriendTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComFriendTableViewCell>(
        table.dequeue_reusable_cell(KXComFriendTableViewCell::reuseIdentifier));
    // When no cell can be reused, a new one is built at the table's current width, which also
    // sizes its name label.
    if (!cell)
        cell = lx::View::make<KXComFriendTableViewCell>(table.bounds().width());
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    relayoutCellWithIndexPath_cell(index_path, *cell);
    return cell;
}

void KXComFriendTableViewController::relayoutCellWithIndexPath_cell(
    const lx::IndexPath& index_path,
    KXComFriendTableViewCell& cell) {
    auto user = user_at(index_path.row);
    if (!user)
        return;
    auto avatar = cell.profileImageView();
    // The avatar is set to 38 points, against the cell's 40. A corner radius of half its width
    // then makes it a circle.
    avatar->set_frame(lx::Rect(10, 15, 38, 38));
    avatar->setImageURL_placeHolderImage(user->iconUrlStrWithType(0),
                                         KXComImageView::placeHolderImageGender(user->gender));
    avatar->set_corner_radius(avatar->frame().width() / 2);
    avatar->set_clips_to_bounds(true);

    const double measured =
        lx::TextLayout::measure_line(user->name, KXComResources::font(15)).height;
    // A line measured at 14 points or less gets a 19-point label. Taller text gets 5 points of
    // padding, so an 18-point line gives 23.
    const double height = measured <= 14 ? 19 : measured + 5;
    const double x = avatar->frame().max_x() + 10;
    auto name = cell.nameLabel();
    // x is 10 + 38 + 10 = 58. The width is the content width minus that same 58, so the label
    // reaches the right edge: on a 320-point row it is 262 wide.
    name->set_frame(lx::Rect(x, 29, cell.content_view()->bounds().width() - 38 - 10 - 10, height));
    name->set_text(user->name);
}

void KXComFriendTableViewController::did_select_row_at(lx::TableView&,
                                                       const lx::IndexPath& index_path) {
    auto user = user_at(index_path.row);
    if (!user)
        return;
    // The block runs before the pop, so the opener receives the user while this list is still on
    // the stack.
    if (complectionBlock)
        complectionBlock(user);
    if (auto navigation = navigation_controller())
        navigation->pop(true);
}
