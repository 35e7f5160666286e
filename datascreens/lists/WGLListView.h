#pragma once

#include <memory>
#include <optional>
#include <string>

#include "datascreens/lists/WAdRowListView.h"
#include "datascreens/lists/WWebSpider.h"

// One guide or news list, loaded page by page through WWebSpider on a background queue: a
// refresh (set-up, pull-down, a new kind) starts again at page 1, and a pull-up asks the next
// page while the last one brought entries. Rows are guide rows (cell type 1) or news rows
// (cell type 2); a tap opens the entry's article in the in-app web screen. A list that stays
// empty says "暂无数据"; a page that did not come says "网络错误" ("内容过大" for one over
// WWebSpider's limit), keeps what was listed, and is asked again by the next pull-up. Those
// messages stay in the view while the list is empty (a pull-down tries again). While the kind's
// site is not set, nothing is asked and the view says which setting is missing.
class WGLListView : public WAdRowListView {
public:
    explicit WGLListView(lx::Rect frame = {});

    const char* class_name() const override { return "WGLListView"; }

    void setup_type_key_cell_type(const std::shared_ptr<lx::ViewController>& parent,
                                  int kind,
                                  std::optional<std::string> key,
                                  int cell_type);
    void reset_type_key(int kind, std::optional<std::string> key);

    const WWebSpider::Records& array() const { return array_; }
    int spide_type() const { return spide_type_; }
    int cell_type() const { return cell_type_; }
    const std::optional<std::string>& key_word() const { return key_word_; }
    int web_idx() const { return web_idx_; }
    bool has_more_data() const { return has_more_data_; }

    // WHFTableViewDelegate
    void refreshData(WHFTableView& table) override;
    void loadMoreData(WHFTableView& table) override;
    std::int64_t getTotalRows(const nlohmann::json* ret_data) override;

    static constexpr const char* kEmptyText = "暂无数据";
    static constexpr const char* kNetworkErrorText = "网络错误";
    static constexpr const char* kTooLargeText = "内容过大";
    static constexpr const char* kNewsNotSetText =
        "未设置新闻网站的地址\n请在 settings.json 中设置 news_site_url";
    static constexpr const char* kOfficialSiteNotSetText =
        "未设置官方网站的地址\n请在 settings.json 中设置 official_site_url";

    // The text that says a kind's site is not set; nothing while it is, or the kind reads no
    // site.
    static std::optional<std::string> source_not_set_text(int kind);

protected:
    std::size_t entry_count() const override { return array_.size(); }
    std::shared_ptr<lx::TableViewCell> entry_cell(lx::TableView& table, std::size_t index) override;
    void open_entry(std::size_t index) override;

private:
    void getRecordDataFromSrv();
    // A page as the spider gave it, and whether it was over the spider's limit.
    struct Fetched {
        std::optional<WWebSpider::Records> records;
        bool too_large = false;
    };
    void take_page(Fetched page);

    WWebSpider::Records array_;
    int spide_type_ = 1;
    int cell_type_ = 1;
    std::optional<std::string> key_word_;
    int web_idx_ = 1;
    bool has_more_data_ = false;
};
