/*
 * Declares the community-feed gallery page. One object fills the rows and also receives their
 * taps: it is the data source and delegate of its own table, and the click delegate of every feed
 * cell it makes. Its rows live in styles_, which the first-page reply fills. The status text is
 * kept beside the label, so styles() and status() read the page's state without going through any
 * view.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComFeedStyle.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace lx {
class Label;
class TableView;
}  // namespace lx
// Only a shared pointer to the request is held here, so its full type is needed only in the source
// file.
class NewFeedsListRequest;

// The widget gallery's page of community posts: the newest posts of the community (on a first
// run, its demo content) in feed cells, each tap named in a status line. It stands in for the
// feed lists until they show these rows.
class KXComFeedsGalleryController : public lx::ViewController,
                                    public lx::TableViewDataSource,
                                    public lx::TableViewDelegate,
                                    public KXComClickActionDelegate {
public:
    KXComFeedsGalleryController();
    const char* class_name() const override { return "KXComFeedsGalleryController"; }

    // The rows shown (one style per post).
    const std::vector<std::shared_ptr<KXComFeedStyle>>& styles() const { return styles_; }
    // The text last written to the status line. It is empty until view_did_load sets the loading
    // message.
    const std::string& status() const { return status_text_; }

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;

    void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) override;
    void customObj_clickOnTopic(lx::View&, const std::shared_ptr<CommunityTopic>& topic) override;
    void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnURL(lx::View&, const std::string& url) override;
    void customObj_clickOnOriginFeedText(lx::View&,
                                         const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnLocationText(lx::View&,
                                       const std::shared_ptr<CommunityFeed>& feed) override;
    bool customObj_click_item_key(lx::View&,
                                  WImageButton&,
                                  const std::optional<std::string>& key) override;
    bool customObj_click_rune_key(lx::View&,
                                  WImageButton&,
                                  const std::optional<std::string>& key) override;

protected:
    void view_did_load() override;

private:
    void load();
    void set_status(std::string text);

    std::shared_ptr<lx::TableView> table_;
    std::shared_ptr<lx::Label> status_;
    std::string status_text_;
    // Owns the pending first-page request for as long as the page exists.
    std::shared_ptr<NewFeedsListRequest> request_;
    // Rows in table order: row n of the table reads element n. This vector and the table's count
    // must change together, as they do in the reply handler just before reload_data.
    std::vector<std::shared_ptr<KXComFeedStyle>> styles_;
};
