/*
 * Runs one video list: setup_keywords_type stores the words, the search type and the parent
 * screen, logs the entry and loads page 1. refreshData and loadMoreData ask for pages through
 * getRecordDataFromSrv_page_size, which runs get_query_count in a background load and passes the
 * result to take_reply. take_reply appends the new videos to array_, advances next_page_ and
 * reloads the table. entry_cell and open_entry read rows from array_ by index. array_, listed_ids_
 * and next_page_ are reset together on a refresh, and otherwise change only when a page arrives.
 */
#include "datascreens/videos/WVideoListView.h"

#include "datascreens/videos/WVideoListCell.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/AnalyticsService.h"
#include "toolkit/WComWebViewController.h"
#include "toolkit/WHFTableView.h"

WVideoListView::WVideoListView(lx::Rect frame) : WAdRowListView(frame) {}

void WVideoListView::setup_keywords_type(const std::shared_ptr<lx::ViewController>& parent,
                                         std::vector<std::string> words,
                                         int search_type) {
    array_key_words_ = std::move(words);
    search_type_ = search_type;
    parent_vc = parent;
    std::string label = "KEY-WORD:";
    // The words go into the label in reverse order, each followed by a blank: {"a", "b"} gives
    // "KEY-WORD:b a ".
    for (auto word = array_key_words_.rbegin(); word != array_key_words_.rend(); ++word)
        label += *word + " ";
    AnalyticsService::shared().event("Enter_Video_List", label);
    // The table must exist before refreshData, which dereferences table() and clears its rows.
    setup_table();
    refreshData(*table());
}

void WVideoListView::reset_keywords(std::vector<std::string> words) {
    // Keeps the search type and the parent screen. Only the words change, and the list starts
    // again at page 1.
    array_key_words_ = std::move(words);
    refreshData(*table());
}

std::optional<nlohmann::json> WVideoListView::get_query_count(int search_type,
                                                              const std::vector<std::string>& words,
                                                              int page,
                                                              int count,
                                                              bool* too_large) {
    nlohmann::json params = {{"page", page}, {"count", count}};
    switch (search_type) {
        case 1:
            params["keyword"] = words;
            return WYKVideoApi::get_video_by_keywords(params, too_large);
        case 2:
            params["tag"] = words;
            return WYKVideoApi::get_video_by_tags(params, too_large);
        case 3:
            // The show search takes only the first word as its id. With no words it sends an empty
            // id.
            params["show_id"] = words.empty() ? "" : words.front();
            return WYKVideoApi::get_video_by_show_id(params, too_large);
        default:
            return std::nullopt;
    }
}

const nlohmann::json& WVideoListView::get_item_array(const nlohmann::json& reply) {
    // A static empty array gives a reply without a "videos" array something to return by reference
    // that outlives the call.
    static const auto* none = new nlohmann::json(nlohmann::json::array());
    const nlohmann::json* videos = lx::Record::array(reply, "videos");
    return videos ? *videos : *none;
}

std::string WVideoListView::get_name(const nlohmann::json& video) {
    return lx::Record::string(video, "title").value_or("");
}

std::string WVideoListView::get_icon_url(const nlohmann::json& video) {
    return lx::Record::string(video, "thumbnail").value_or("");
}

std::string WVideoListView::get_link(const nlohmann::json& video) {
    return lx::Record::string(video, "link").value_or("");
}

std::string WVideoListView::get_play_link(const nlohmann::json& video) {
    return lx::Record::string(video, "play_link").value_or("");
}

std::int64_t WVideoListView::get_view_cnt(const nlohmann::json& video) {
    return get_count(video, "view_count");
}

void WVideoListView::refreshData(WHFTableView& table) {
    begin_refresh(table);
    // A refresh of any other table stops after begin_refresh, so none of this list's state is
    // touched.
    if (&table != this->table().get())
        return;
    // Clearing listed_ids_ together with array_ lets page 1 list again the videos that were
    // skipped as duplicates before.
    array_.clear();
    listed_ids_.clear();
    next_page_ = 1;
    hide_status();
    // Reloads before the fetch so the old rows disappear while page 1 is loading.
    table.reload_data();
    getRecordDataFromSrv_page_size(1, kPageSize);
}

void WVideoListView::loadMoreData(WHFTableView& table) {
    if (&table == this->table().get())
        getRecordDataFromSrv_page_size(next_page_, kPageSize);
}

std::int64_t WVideoListView::get_count(const nlohmann::json& record, std::string_view key) {
    // A JSON integer is taken as it is. Otherwise the value is read as text, so a missing key
    // reads an empty text.
    if (auto count = lx::Record::integer(record, key))
        return *count;
    // Some replies send counts as text.
    return lx::Text::leading_integer64(lx::Record::string(record, key).value_or(""));
}

std::int64_t WVideoListView::getTotalRows(const nlohmann::json* ret_data) {
    // With no reply data the total is -1 instead of 0.
    if (!ret_data)
        return -1;
    return get_count(*ret_data, "total");
}

void WVideoListView::getRecordDataFromSrv_page_size(int page, int size) {
    // Resets the table's loading flags here, since no reply will ever come to clear them.
    if (!WYKVideoApi::is_configured()) {
        // Nothing to ask: the list says which settings are missing instead.
        auto& table = *this->table();
        table.o_isLoading = false;
        table.o_isRefreshing = false;
        table.o_hasMore = false;
        show_status_when_empty(kNotSetText);
        return;
    }
    load_page<WYKVideoApi::Reply>(
        [type = search_type_, words = array_key_words_, page, size] {
            WYKVideoApi::Reply reply;
            reply.object = get_query_count(type, words, page, size, &reply.too_large);
            return reply;
        },
        [this, page](WYKVideoApi::Reply reply) { take_reply(page, std::move(reply)); });
}

void WVideoListView::take_reply(int page, WYKVideoApi::Reply fetched) {
    auto& table = *this->table();
    table.o_isLoading = false;
    table.o_isRefreshing = false;
    // A missing page leaves array_ and next_page_ as they were, so the next pull-up asks for the
    // same page again.
    if (!fetched.object) {
        lx::ProgressHUD::show_error(fetched.too_large ? kTooLargeText : kNetworkErrorText);
        show_status_when_empty(fetched.too_large ? kTooLargeText : kOfflineText);
        return;
    }
    const nlohmann::json& reply = *fetched.object;
    for (const auto& video : get_item_array(reply)) {
        if (!video.is_object())
            continue;
        // A page that shifted since the last one may repeat videos already listed.
        if (auto id = lx::Record::string(video, "id"); id && !listed_ids_.insert(*id).second)
            continue;
        array_.push_back(video);
    }
    // Advances even when every video on the page was a duplicate, so a page that only repeats
    // earlier videos does not stall the paging.
    next_page_ = page + 1;
    // Passes the number of unique videos listed, not the number of rows fetched, together with the
    // reply that carries "total".
    table.setHasMore_retData(static_cast<std::int64_t>(array_.size()), &reply);
    table.reload_data();
    show_status_when_empty(kNothingText);
}

std::shared_ptr<lx::TableViewCell> WVideoListView::entry_cell(lx::TableView& table,
                                                              std::size_t index) {
    // "cell" is the default reuse identifier of WVideoListCell, so reused cells come from this
    // same list.
    auto cell = std::dynamic_pointer_cast<WVideoListCell>(table.dequeue_reusable_cell("cell"));
    if (!cell) {
        cell = lx::View::make<WVideoListCell>();
        // Only a newly made cell is laid out, at the table's current width. A reused cell keeps
        // its layout and only gets new data.
        cell->init_cell(table.bounds().width());
    }
    // at() throws for an index past the listed videos.
    const auto& video = array_.at(index);
    cell->video_title = get_name(video);
    cell->image_url = get_icon_url(video);
    cell->view_cnt = get_view_cnt(video);
    cell->draw_cell();
    return cell;
}

void WVideoListView::open_entry(std::size_t index) {
    const auto& video = array_.at(index);
    // The parent screen is held weakly, and it is locked only at tap time.
    WComWebViewController::open_page(parent_vc.lock(), get_link(video), get_name(video));
}
