/*
 * Lists every community topic, page by page, through the request-table base, and hands each tapped
 * topic to the opener's block. view_did_load sets the request and starts the first load itself.
 * cell_for_row_at and did_select_row_at both read rows through topic_at, so a row that has no
 * topic shows an empty cell and ignores taps.
 */
#include "community/editors/KXComEditTopicsViewController.h"

#include "community/editors/KXComEditTopicsTableViewCell.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityTopic.h"

std::shared_ptr<KXComEditTopicsViewController>
KXComEditTopicsViewController::initWithTopicSelectedComplectionBlock(Completion completion) {
    auto chooser = lx::ViewController::make<KXComEditTopicsViewController>();
    chooser->complectionBlock = std::move(completion);
    return chooser;
}

void KXComEditTopicsViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    KXComAddition::setTitleViewWithTitle(*this, KXComResources::string("kx_com_topic", "话题"));
    // Matches the cell's own 45-point height.
    tableView()->set_row_height(45);
    fetchRequest = std::make_shared<AllTopicsListRequest>(kPageSize);
    // Automatic loading is turned off, and the first page is asked for right away instead.
    isAutoStartLoadData = false;
    loadAllData_fromServer({}, {});
}

void KXComEditTopicsViewController::view_will_appear(bool animated) {
    KXComRequestTableViewController::view_will_appear(animated);
    // The controller makes itself the table's delegate on each appearance, so the taps reach
    // did_select_row_at.
    tableView()->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(
        std::static_pointer_cast<KXComEditTopicsViewController>(shared_from_this())));
}

std::shared_ptr<CommunityTopic> KXComEditTopicsViewController::topic_at(int row) const {
    // Rows outside the loaded data give no topic, never an out-of-range read.
    if (row < 0 || row >= static_cast<int>(dataArray.size()))
        return nullptr;
    // An item in the data that is not a topic also gives null.
    return std::dynamic_pointer_cast<CommunityTopic>(dataArray[row]);
}

std::shared_ptr<lx::TableViewCell> KXComEditTopicsViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComEditTopicsTableViewCell>(
        table.dequeue_reusable_cell(KXComEditTopicsTableViewCell::reuseIdentifier));
    // When no cell can be reused, a new one is made at the table's current width.
    if (!cell)
        cell = lx::View::make<KXComEditTopicsTableViewCell>(table.bounds().width());
    cell->setWithTopic(topic_at(index_path.row));
    cell->set_selection_style(lx::TableViewCellSelectionStyle::Gray);
    return cell;
}

void KXComEditTopicsViewController::did_select_row_at(lx::TableView& table,
                                                      const lx::IndexPath& index_path) {
    // Deselected at once without animation, so the row does not stay gray while the opener reacts.
    table.deselect_row_at(index_path, false);
    auto topic = topic_at(index_path.row);
    // A null topic or an unset block makes the tap do nothing.
    if (topic && complectionBlock)
        complectionBlock(topic);
}
