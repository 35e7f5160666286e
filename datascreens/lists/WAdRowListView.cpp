/*
 * The base for list views whose table may begin with an ad row. begin_refresh resets the
 * WHFTableView's flags, fetches the current ad and raises the generation number. end_load
 * dismisses the HUD and says whether that load is still the newest. entry_index maps table rows to
 * entries past the ad row, and both cell making and row selection go through it. One memory of
 * failed pictures is shared by every picture cell and cleared on each refresh. The analytics page
 * begins when the view is made and ends when it is destroyed.
 */
#include "datascreens/lists/WAdRowListView.h"

#include "datascreens/lists/WMobiAdCell.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/ui/Application.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RemoteImageView.h"
#include "services/AdvertisingIdentifier.h"
#include "services/AnalyticsService.h"
#include "toolkit/WHFTableView.h"

WAdRowListView::WAdRowListView(lx::Rect frame) : lx::View(frame) {
    set_background_color(lx::Color::white());
    AnalyticsService::shared().begin_page(kListPage);
}

WAdRowListView::~WAdRowListView() {
    AnalyticsService::shared().end_page(kListPage);
}

// Returns false when there is no "click_url". Otherwise it returns what the application answers to
// opening the URL.
bool WAdRowListView::open_ad(const nlohmann::json& ad) {
    auto click_url = lx::Record::string(ad, "click_url");
    if (!click_url)
        return false;
    std::string address =
        lx::Text::replace_all(*click_url, kAdMarker, AdvertisingIdentifier::uuid_string());
    AnalyticsService::shared().event("click_mobi_ad",
                                     lx::Text::replace_all(*click_url, kAdMarker, ""));
    return lx::Application::shared()->open_url(lx::Url::escape_illegal(address));
}

void WAdRowListView::setup_table() {
    // The table fills the view and grows with its height.
    table_ = lx::View::make<WHFTableView>(bounds());
    table_->set_background_color(lx::Color::clear());
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    // This view is the table's data source, delegate and refresh delegate, all held weakly, so it
    // must already be owned by a shared_ptr.
    auto self = std::dynamic_pointer_cast<WAdRowListView>(shared_from_this());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    table_->setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate>(self));
    add_subview(table_);

    // The status label is added after the table, so it draws above it.
    label_status_ = lx::View::make<WListStatusLabel>(WListStatusLabel::frame_in(*this));
    add_subview(label_status_);
}

void WAdRowListView::show_status_when_empty(const std::string& text) {
    // When there are entries, any status text is hidden instead of shown.
    if (entry_count() > 0) {
        hide_status();
        return;
    }
    label_status_->show_text(text);
}

void WAdRowListView::hide_status() {
    label_status_->set_hidden(true);
}

std::uint64_t WAdRowListView::begin_refresh(WHFTableView& table) {
    // The player asks for the list anew: its pictures that failed are asked again too.
    picture_failures_->clear();
    table.o_hasMore = true;
    table.o_isLoading = false;
    table.o_isRefreshing = true;
    dic_mobi_ad_info_ = WGlobalDataMng::shareInstance().get_mobi_ad_info();
    // Each refresh gets a new number. If refresh 1's load ends after refresh 2 began, end_load(1)
    // is false and its result can be dropped.
    return ++generation_;
}

void WAdRowListView::begin_load() {
    lx::ProgressHUD::show(kLoadingText, lx::ProgressHUDMask::Black);
}

bool WAdRowListView::end_load(std::uint64_t generation) {
    // The HUD is dismissed for every load, including one that is no longer the newest.
    lx::ProgressHUD::dismiss();
    return generation == generation_;
}

std::optional<std::size_t> WAdRowListView::entry_index(int row) const {
    // With an ad, row 0 is the ad (index −1, so nothing) and row 1 is entry 0. Without an ad, row
    // 0 is entry 0.
    const int index = dic_mobi_ad_info_ ? row - 1 : row;
    if (index < 0 || static_cast<std::size_t>(index) >= entry_count())
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

int WAdRowListView::number_of_rows_in_section(lx::TableView&, int) {
    // One extra row when an ad is present.
    return static_cast<int>(entry_count()) + (dic_mobi_ad_info_ ? 1 : 0);
}

std::shared_ptr<lx::TableViewCell> WAdRowListView::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto index = entry_index(index_path.row);
    // A row with no entry gets the ad cell.
    auto cell = index ? entry_cell(table, *index) : get_ad_cell(table);
    // A cell made anew asks for its picture with a memory of its own; from then on it shares
    // the list's, as the table hands it other rows.
    if (auto row = std::dynamic_pointer_cast<WPictureRowCell>(cell))
        row->image_view()->set_failures(picture_failures_);
    return cell;
}

std::shared_ptr<lx::TableViewCell> WAdRowListView::get_ad_cell(lx::TableView& table) {
    auto cell =
        std::dynamic_pointer_cast<WMobiAdCell>(table.dequeue_reusable_cell(WMobiAdCell::kReuseId));
    if (!cell) {
        cell = lx::View::make<WMobiAdCell>();
        cell->init_cell(table.bounds().width());
    }
    // With no ad, an empty object makes every field "".
    const nlohmann::json& ad = dic_mobi_ad_info_ ? *dic_mobi_ad_info_ : nlohmann::json::object();
    cell->ad_title = lx::Record::string(ad, "name").value_or("");
    cell->icon_url = lx::Record::string(ad, "icon").value_or("");
    cell->ad_desc = lx::Record::string(ad, "desc").value_or("");
    cell->draw_cell();
    return cell;
}

void WAdRowListView::open_ad_url() {
    if (dic_mobi_ad_info_)
        open_ad(*dic_mobi_ad_info_);
}

std::optional<double> WAdRowListView::height_for_row_at(lx::TableView&, const lx::IndexPath&) {
    // Every row, entry or ad, takes the ad cell's height.
    return WMobiAdCell::get_cell_h();
}

void WAdRowListView::did_select_row_at(lx::TableView&, const lx::IndexPath& index_path) {
    // The ad opens only when there is an ad and the tapped row is 0.
    if (auto index = entry_index(index_path.row))
        open_entry(*index);
    else if (dic_mobi_ad_info_ && index_path.row == 0)
        open_ad_url();
}

void WAdRowListView::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidScroll(scroll_view);
}

void WAdRowListView::scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) {
    // Only a WHFTableView gets the forwarded end of a drag.
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}
