#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/dispatch/BlockingFetch.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/widgets/PictureFailures.h"
#include "toolkit/WHFTableView.h"
#include "toolkit/WHFTableViewDelegate.h"
#include "toolkit/WListStatusLabel.h"

namespace lx {
class ViewController;
}  // namespace lx

// What the guide, news and video lists share: a refreshable table over the whole view whose
// first row, when a self-served ad was taken at the last refresh, is that ad (a tap opens its
// address outside the app); the other rows are the list's entries, 70 points high. Loads run
// behind the blocking "加载中" HUD; each refresh starts a new generation, so a load that comes
// back after a newer refresh is dropped. While the list holds no entry, a line in the middle of
// the view says why (the source is not set, the network failed and a pull-down tries again, or
// there is nothing), so an empty list is never a blank page. The view's life is the analytics
// page "Video_List_View". Main thread only.
class WAdRowListView : public lx::View,
                       public WHFTableViewDelegate,
                       public lx::TableViewDataSource,
                       public lx::TableViewDelegate {
public:
    explicit WAdRowListView(lx::Rect frame);
    ~WAdRowListView() override;

    const std::shared_ptr<WHFTableView>& table() const { return table_; }
    // The line that says why the list is empty; hidden while it shows entries.
    const std::shared_ptr<WListStatusLabel>& label_status() const { return label_status_; }
    const std::optional<nlohmann::json>& dic_mobi_ad_info() const { return dic_mobi_ad_info_; }
    std::weak_ptr<lx::ViewController> parent_vc;

    // Opens an ad's address outside the app: every "@dolmidfd@" becomes the advertising
    // identifier; the event "click_mobi_ad" is sent with the address as configured, marker
    // taken out (never the identifier); only an http(s) address opens. An ad without
    // "click_url" does nothing. Answers whether an address was opened.
    static bool open_ad(const nlohmann::json& ad);

    std::shared_ptr<lx::TableViewCell> get_ad_cell(lx::TableView& table);
    void open_ad_url();

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) override;

    static constexpr const char* kAdMarker = "@dolmidfd@";
    static constexpr const char* kListPage = "Video_List_View";
    static constexpr const char* kLoadingText = "加载中";
    static constexpr const char* kOfflineText = "网络错误\n下拉可重试";
    static constexpr const char* kNothingText = "暂无数据";

protected:
    // The table over the view's bounds and the status line above it, added once.
    void setup_table();
    // Shows the text in the status line while the list holds no entry; hides it otherwise.
    void show_status_when_empty(const std::string& text);
    void hide_status();
    // The start of a refresh: the table may load again, the next ad of the rotation is taken,
    // and the pictures that failed the list's views on the network are asked again.
    // Answers the new generation.
    std::uint64_t begin_refresh(WHFTableView& table);
    // On a later turn of the main loop: nothing more when the table offers no more rows;
    // else the HUD, `work` off the main thread, and `take` with its result back on the main
    // thread unless a newer refresh came first. The list stays alive until then.
    template <class Result>
    void load_page(std::function<Result()> work, std::function<void(Result)> take);

    virtual std::size_t entry_count() const = 0;
    virtual std::shared_ptr<lx::TableViewCell> entry_cell(lx::TableView& table,
                                                          std::size_t index) = 0;
    virtual void open_entry(std::size_t index) = 0;

private:
    // The entry a row shows; nothing for the ad row or a row past the end.
    std::optional<std::size_t> entry_index(int row) const;

    void begin_load();
    // Dismisses the HUD; whether the load's generation is still the current one.
    bool end_load(std::uint64_t generation);

    std::shared_ptr<WHFTableView> table_;
    std::shared_ptr<WListStatusLabel> label_status_;
    std::optional<nlohmann::json> dic_mobi_ad_info_;
    std::uint64_t generation_ = 0;
    // What the pictures of the list's cells remember of the addresses that failed them, shared
    // by every cell, so the list's passes ask each once whichever cell shows it.
    std::shared_ptr<lx::PictureFailures> picture_failures_ =
        std::make_shared<lx::PictureFailures>();
};

template <class Result>
void WAdRowListView::load_page(std::function<Result()> work, std::function<void(Result)> take) {
    std::weak_ptr<View> weak = weak_from_this();
    lx::main_async([weak, work = std::move(work), take = std::move(take)]() mutable {
        auto self = std::static_pointer_cast<WAdRowListView>(weak.lock());
        if (!self)
            return;
        if (!self->table_->o_hasMore) {
            self->table_->o_isLoading = false;
            return;
        }
        self->begin_load();
        lx::run_blocking_fetch<Result>(std::move(work), [self, generation = self->generation_,
                                                         take = std::move(take)](Result result) {
            if (self->end_load(generation))
                take(std::move(result));
        });
    });
}
