#pragma once

#include <memory>
#include <string>
#include <vector>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/foundation/KXComRequestTableViewController.h"

class CommunityLike;
class KXComMutiText;

// "收到的赞": one row for each like the login user's posts received, in the service's order,
// with the liked post's preview. The first server page without an error clears the unread-like
// count. Rows open the liker's or a mentioned user's centre, a topic or the post's detail.
class KXComLikeTableViewController : public KXComRequestTableViewController,
                                     public KXComClickActionDelegate {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kTallRow = 168;
    static constexpr double kShortRow = 113;

    // A row as it is laid out once, when its page arrives.
    struct LikeRow {
        std::shared_ptr<CommunityLike> like;
        std::string creat_time;
        std::shared_ptr<KXComMutiText> feedMutiText;
        double totalHeight = 0;
    };

    KXComLikeTableViewController() = default;
    const char* class_name() const override { return "KXComLikeTableViewController"; }

    const std::vector<LikeRow>& rows() const { return rows_; }
    std::vector<LikeRow> likeModelListWithLikes(const std::optional<CommunityItems>& likes) const;
    LikeRow likeDictDictionaryWithLike(const std::shared_ptr<CommunityLike>& like) const;

    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;

    void handleCoreDataDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) override;
    void handleServerDataWithData_error_dataHandleFinish(const std::optional<CommunityItems>& items,
                                                         const std::optional<lx::Error>& error,
                                                         Finish finish) override;
    void handleLoadMoreDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) override;

    void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) override;
    void customObj_clickOnTopic(lx::View&, const std::shared_ptr<CommunityTopic>& topic) override;
    void customObj_clickOnURL(lx::View&, const std::string& url) override;

protected:
    void view_did_load() override;

private:
    void setRows(std::vector<LikeRow> rows);
    void appendRows(const std::vector<LikeRow>& rows);

    std::vector<LikeRow> rows_;
};
