/*
 * Keeps a guide or news list in array_, fetched one page at a time. refreshData restarts at page 1
 * and loadMoreData asks for the next page; both go through getRecordDataFromSrv. Its background
 * result reaches take_page only if no newer refresh began. web_idx_ is the next page to ask for,
 * and has_more_data_ with getTotalRows tell the table whether pull-ups should go on.
 */
#include "datascreens/lists/WGLListView.h"

#include "datascreens/lists/WMainGLCell.h"
#include "datascreens/lists/WMainNewsCell.h"
#include "gamedata/WSourceSetting.h"
#include "platform/foundation/Record.h"
#include "platform/widgets/ProgressHUD.h"
#include "toolkit/WComWebViewController.h"
#include "toolkit/WHFTableView.h"

WGLListView::WGLListView(lx::Rect frame) : WAdRowListView(frame) {}

void WGLListView::setup_type_key_cell_type(const std::shared_ptr<lx::ViewController>& parent,
                                           int kind,
                                           std::optional<std::string> key,
                                           int cell_type) {
    key_word_ = std::move(key);
    spide_type_ = kind;
    parent_vc = parent;
    web_idx_ = 1;
    cell_type_ = cell_type;
    setup_table();
    array_.clear();
    refreshData(*table());
}

void WGLListView::reset_type_key(int kind, std::optional<std::string> key) {
    spide_type_ = kind;
    key_word_ = std::move(key);
    web_idx_ = 1;
    refreshData(*table());
}

void WGLListView::refreshData(WHFTableView& table) {
    web_idx_ = 1;
    // Starting a new generation here drops any page still in flight, so its entries never join the
    // cleared list.
    begin_refresh(table);
    if (&table != this->table().get())
        return;
    array_.clear();
    hide_status();
    table.reload_data();
    getRecordDataFromSrv();
}

std::optional<std::string> WGLListView::source_not_set_text(int kind) {
    const char* source = WWebSpider::source_setting(kind);
    // A kind with no setting, or one whose address is set, has nothing to report.
    if (!source || WSourceSetting::address(source))
        return std::nullopt;
    return std::string(source) == WWebSpider::kNewsSiteSetting ? kNewsNotSetText
                                                               : kOfficialSiteNotSetText;
}

void WGLListView::loadMoreData(WHFTableView& table) {
    if (&table == this->table().get())
        getRecordDataFromSrv();
}

std::int64_t WGLListView::getTotalRows(const nlohmann::json* /*ret_data*/) {
    const auto count = static_cast<std::int64_t>(array_.size());
    // While the last page brought entries, the total runs 100 ahead of what is held: 20 entries
    // give 120, and after an empty page it is 20.
    return has_more_data_ ? count + 100 : count;
}

void WGLListView::getRecordDataFromSrv() {
    if (auto not_set = source_not_set_text(spide_type_)) {
        // Nothing to ask: the list says which setting is missing instead.
        auto& table = *this->table();
        // Clearing the flags ends the spinner. With o_hasMore false, later load_page calls also
        // stop before showing the HUD.
        table.o_isLoading = false;
        table.o_isRefreshing = false;
        table.o_hasMore = false;
        show_status_when_empty(*not_set);
        return;
    }
    load_page<Fetched>(
        [kind = spide_type_, page = web_idx_, key = key_word_]() -> Fetched {
            // A kind or key word without a list is an empty list, not a failure.
            if (!WWebSpider::page_url(kind, page, key))
                return {WWebSpider::Records()};
            Fetched fetched;
            fetched.records = WWebSpider::get_gl_com_idx_key(kind, page, key, &fetched.too_large);
            return fetched;
        },
        [this](Fetched page) { take_page(std::move(page)); });
}

void WGLListView::take_page(Fetched fetched) {
    auto& table = *this->table();
    table.o_isLoading = false;
    table.o_isRefreshing = false;
    if (!fetched.records) {
        // The page did not come: what is listed stays, and the next pull-up asks it again.
        lx::ProgressHUD::show_error(fetched.too_large ? kTooLargeText : kNetworkErrorText);
        // web_idx_ is left as it was, so the next pull-up asks for the same page.
        table.o_hasMore = true;
        table.reload_data();
        show_status_when_empty(fetched.too_large ? kTooLargeText : kOfflineText);
        return;
    }
    WWebSpider::Records& page = *fetched.records;
    // An empty page ends the list, but the page number still moves on.
    has_more_data_ = !page.empty();
    ++web_idx_;
    for (auto& record : page)
        array_.push_back(std::move(record));
    table.setHasMore_retData(static_cast<std::int64_t>(array_.size()), nullptr);
    if (array_.empty())
        lx::ProgressHUD::show_error(kEmptyText);
    table.reload_data();
    // The status line shows only while the list is still empty.
    show_status_when_empty(kEmptyText);
}

std::shared_ptr<lx::TableViewCell> WGLListView::entry_cell(lx::TableView& table,
                                                           std::size_t index) {
    auto cell = std::dynamic_pointer_cast<WMainGLCell>(table.dequeue_reusable_cell("cell"));
    // A reused cell keeps the row kind it was made with; only a new cell is sized to the table's
    // width.
    if (!cell) {
        if (cell_type_ == 2)
            cell = lx::View::make<WMainNewsCell>();
        else
            cell = lx::View::make<WMainGLCell>();
        cell->init_cell(table.bounds().width());
    }
    cell->para = array_.at(index);
    cell->draw_cell();
    return cell;
}

void WGLListView::open_entry(std::size_t index) {
    const auto& entry = array_.at(index);
    // A missing address or title is passed as an empty string.
    WComWebViewController::open_page(
        parent_vc.lock(), lx::Record::string(entry, WWebSpider::kClickUrlKey).value_or(""),
        lx::Record::string(entry, WWebSpider::kTitleKey).value_or(""));
}
