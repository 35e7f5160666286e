#pragma once

#include <memory>
#include <string>
#include <vector>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComHtmlBodyCellDelegate.h"
#include "community/feeds/KXComHtmlFeedStyle.h"
#include "community/feeds/KXComMedalRow.h"
#include "community/foundation/KXComWebViewDelegate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "services/community/CommunityRemoteImageView.h"

namespace lx {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace lx
class KXComFeedTapReports;
class KXComImageView;
class KXComWebView;

// The first row of the post detail screen for a rich HTML post: the author's header (circular
// portrait, name, one medal, time), the pinned, elite and bulletin marks, and the post's HTML,
// cut down by KXComHtmlSanitizer, in a KXComWebView. The row's height is known only once the
// page has loaded: the cell then measures the page, stores its height in the shared layout
// model (once per load, so repeated finishes and table reloads never grow the row) and tells
// its KXComHtmlBodyCellDelegate, which lays the table out again. Taps on the portrait and on
// the page's links go to its KXComClickActionDelegate; the page itself never navigates. Main
// thread.
class KXComFeedDetailViewHtmlBodyCell : public lx::TableViewCell,
                                        public KXComWebViewDelegate,
                                        public CommunityRemoteImageViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "KXComFeedDetailViewHtmlBodyCell";
    // What shows for a post without HTML.
    static const std::string kPlaceholderPage;

    KXComFeedDetailViewHtmlBodyCell();
    const char* class_name() const override { return "KXComFeedDetailViewHtmlBodyCell"; }

    // Fills the cell for the row on every display. The HTML is handed to the web view each
    // time; only a page that differs from the one on show (or follows a failure) loads.
    void layoutFeedWithfeedStyle_tableView_cellForRowAtIndexPath(
        const std::shared_ptr<KXComHtmlFeedStyle>& style,
        lx::TableView& table,
        const lx::IndexPath& index_path);

    // The page the web view loads for a post's HTML (the placeholder page when there is
    // none): the sanitised HTML as it stands when it is a whole "<html>...</html>" document,
    // else wrapped in one.
    static std::string pageForRichText(const std::string& rich_text);

    std::weak_ptr<KXComClickActionDelegate> delegate;
    std::weak_ptr<KXComHtmlBodyCellDelegate> htmlBodyCellDelegate;
    // Top of the card inside the cell.
    double cellBgViewTopEdge = 0;

    const std::shared_ptr<CommunityFeed>& feed() const { return feed_; }
    const std::shared_ptr<KXComHtmlFeedStyle>& feedStyle() const { return feedStyle_; }
    const lx::IndexPath& indexPath() const { return indexPath_; }

    // Parts, for the owner and for tests.
    const std::shared_ptr<lx::View>& feedBgView() const { return feedBgView_; }
    const std::shared_ptr<lx::ImageView>& topImage() const { return topImage_; }
    const std::shared_ptr<lx::ImageView>& eletImage() const { return eletImage_; }
    const std::shared_ptr<lx::ImageView>& publicImage() const { return publicImage_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<KXComImageView>& portrait() const { return portrait_; }
    const std::shared_ptr<lx::Label>& createTime() const { return createTime_; }
    const std::shared_ptr<KXComImageView>& loacationIMG() const { return loacationIMG_; }
    const std::shared_ptr<lx::Label>& loacationName() const { return loacationName_; }
    const std::shared_ptr<KXComWebView>& webView() const { return webView_; }
    int curMedalCount() const { return medals_->curMedalCount(); }
    const std::vector<std::shared_ptr<CommunityRemoteImageView>>& medalViewArray() const {
        return medals_->medalViewArray();
    }
    void layoutMedalViews();

    // Reports to the delegate, with the cell as sender: the portrait tap and the page's links.
    void didTapPortrait();
    void turnToUserCenterWithUser(const std::shared_ptr<CommunityUser>& user);
    void clickInUrl(const std::string& url);
    // The same reports for the controls a post row carries: the author's profile, forward,
    // like, comment (no comment: the post's own) and more. Nothing in the application calls
    // them yet; kept for a bar of post actions inside the row.
    void onClickUserProfile();
    void didClickOnForwardButton();
    void didClickOnLikeButton();
    void didClickOnCommentButton();
    void onClickOnMoreButton(lx::Button& sender);
    // And those of a post row's text and pictures: the post's or the forwarded post's detail (a
    // removed forwarded post reports nothing), and a mention or topic the post carries. Nothing
    // in the application calls them yet either.
    void goToFeedDetailView();
    void goToFeedDetaiView();
    void goToForwardDetailView();
    void tapOnImageGridView();
    void clickInUserWithUserNameString(const std::string& mention);
    void clickInTopicWithTopicNameString(const std::string& mention);

    // KXComWebViewDelegate. A link never loads in the cell: a validated topic or user id
    // opens that topic or user when the local store knows it, a tapped web address goes to
    // the delegate, and anything else does nothing.
    bool KXComWebView_shouldStartLoadWithRequest_navigationType(
        KXComWebView& view,
        const std::string& url,
        lx::WebNavigationType type) override;
    void KXComWebViewDidFinishLoad(KXComWebView& view) override;
    void KXComWebView_didFailLoadWithError(KXComWebView& view, const lx::Error& error) override;

    // CommunityRemoteImageViewDelegate: a medal's picture arrived.
    void imageViewLoadedImage(CommunityRemoteImageView& view) override;

private:
    void createSubViews();
    // The header; answers the bottom of the name label.
    double doLayoutWebViewAboveWithFeedStyle_viewWidth(const KXComHtmlFeedStyle& style,
                                                       double width);
    // Loads the page and places the web view; answers the web view's height + 10.
    double doLayoutWebViewWithFeedStyle_viewWidth(const KXComHtmlFeedStyle& style);
    void doLayoutAvatarImageViewWithFeed(const CommunityFeed& feed);
    void placeMarks(const CommunityFeed& feed, const KXComHtmlFeedStyle& style, double width);
    // Measures the loaded page and sets the row's height from it.
    void adjustCellWithWebviewLoadingFinish();

    KXComFeedTapReports reports();
    std::shared_ptr<KXComClickActionDelegate> live_delegate() const { return delegate.lock(); }

    std::shared_ptr<CommunityFeed> feed_;
    std::shared_ptr<KXComHtmlFeedStyle> feedStyle_;
    lx::IndexPath indexPath_;

    std::shared_ptr<lx::View> feedBgView_;
    std::shared_ptr<lx::ImageView> topImage_;
    std::shared_ptr<lx::ImageView> eletImage_;
    std::shared_ptr<lx::ImageView> publicImage_;
    std::shared_ptr<lx::Label> nameLabel_;
    std::shared_ptr<KXComImageView> portrait_;
    std::shared_ptr<lx::Label> createTime_;
    std::shared_ptr<KXComImageView> loacationIMG_;
    std::shared_ptr<lx::Label> loacationName_;
    std::shared_ptr<KXComWebView> webView_;
    std::unique_ptr<KXComMedalRow> medals_;
};
