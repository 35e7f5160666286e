#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/lists/WAdRowListView.h"
#include "datascreens/videos/WYKVideoApi.h"

// One video list: a fixed search of the video interface (1 by keywords, 2 by tags, 3 a show's
// videos, the show id being the first word), loaded 20 at a time on a background queue. A
// refresh starts again at page 1; a pull-up asks the next page while fewer videos are listed
// than the reply's "total". A video already listed (same "id") is not listed again. A page
// that did not come says "网络错误" ("内容过大" for a reply over the interface's limit) and
// leaves the list and its next page as they were; while the list is empty the view keeps
// saying so (a pull-down tries again). While the video interface is not set, nothing is asked
// and the view says which settings are missing. A tap opens the video's page in the in-app web
// screen.
class WVideoListView : public WAdRowListView {
public:
    explicit WVideoListView(lx::Rect frame = {});

    const char* class_name() const override { return "WVideoListView"; }

    void setup_keywords_type(const std::shared_ptr<lx::ViewController>& parent,
                             std::vector<std::string> words,
                             int search_type);
    void reset_keywords(std::vector<std::string> words);

    // The reply of one page of a search, or nothing (no reply, or a search type without a
    // request); `too_large`, when given, says whether the reply passed the interface's limit.
    // Blocks; takes its own copy of the words, so it may run on any thread.
    static std::optional<nlohmann::json> get_query_count(int search_type,
                                                         const std::vector<std::string>& words,
                                                         int page,
                                                         int count,
                                                         bool* too_large = nullptr);

    static const nlohmann::json& get_item_array(const nlohmann::json& reply);
    static std::string get_name(const nlohmann::json& video);
    static std::string get_icon_url(const nlohmann::json& video);
    static std::string get_link(const nlohmann::json& video);
    static std::int64_t get_view_cnt(const nlohmann::json& video);
    // The address of the video's player, "" when it has none. Nothing in the application calls
    // it: a tap opens the video's page (get_link).
    static std::string get_play_link(const nlohmann::json& video);
    // A count of a reply or a video: a JSON number, or the whole number a text begins with.
    static std::int64_t get_count(const nlohmann::json& record, std::string_view key);

    const std::vector<nlohmann::json>& array() const { return array_; }
    const std::vector<std::string>& array_key_words() const { return array_key_words_; }
    int search_type() const { return search_type_; }
    int next_page() const { return next_page_; }

    // WHFTableViewDelegate
    void refreshData(WHFTableView& table) override;
    void loadMoreData(WHFTableView& table) override;
    std::int64_t getTotalRows(const nlohmann::json* ret_data) override;

    static constexpr int kPageSize = 20;
    static constexpr const char* kNetworkErrorText = "网络错误";
    static constexpr const char* kTooLargeText = "内容过大";
    static constexpr const char* kNotSetText =
        "未设置视频接口\n请在 settings.json 中设置 video_api_url 和 video_client_id";

protected:
    std::size_t entry_count() const override { return array_.size(); }
    std::shared_ptr<lx::TableViewCell> entry_cell(lx::TableView& table, std::size_t index) override;
    void open_entry(std::size_t index) override;

private:
    void getRecordDataFromSrv_page_size(int page, int size);
    void take_reply(int page, WYKVideoApi::Reply fetched);

    std::vector<nlohmann::json> array_;
    std::set<std::string> listed_ids_;
    std::vector<std::string> array_key_words_;
    int search_type_ = 1;
    int next_page_ = 1;
};
