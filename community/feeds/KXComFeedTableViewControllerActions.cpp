// The taps of a feed list's rows and the entries of its more sheet.

#include "community/editors/KXComEditViewController.h"
#include "community/editors/KXComReplyEditViewController.h"
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/feeds/KXComShareCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComWebViewController.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// A more-sheet entry: `key` names the resource string and also identifies the entry in
// `runMoreEntry`. `fallback` is passed to `KXComResources::string` with it.
struct SheetEntry {
    const char* key;
    const char* fallback;
};

constexpr SheetEntry kDelete{"kx_com_delete", "删除"};
constexpr SheetEntry kCollect{"kx_com_collect", "收藏"};
// Both `kCollect` and `kUncollect` lead to `collectFeed`, which picks the direction from the
// post's own `has_collected`, not from the entry tapped.
constexpr SheetEntry kUncollect{"kx_com_cancelCollect", "取消收藏"};
constexpr SheetEntry kShare{"kx_com_share", "分享"};
constexpr SheetEntry kSpamUser{"kx_com_spamUser", "举报用户"};
constexpr SheetEntry kSpamContent{"kx_com_spamContent", "举报内容"};
constexpr SheetEntry kCopy{"kx_com_copy", "拷贝"};
constexpr SheetEntry kCancel{"kx_com_cancel", "取消"};

// Produces the shown title of an entry. The more sheet's entries and buttons are matched by this
// text, so each entry's text must be distinct.
std::string text_of(const SheetEntry& entry) {
    return KXComResources::string(entry.key, entry.fallback);
}

// Asks before a deletion; the list runs it on "删除".
class DeleteQuestion : public lx::AlertViewDelegate {
public:
    // `deleteFeed` keeps the instance in the list's `deleteQuestion_`, so the callback stays alive
    // at least until the next deletion replaces it.
    DeleteQuestion(std::function<void()> confirmed) : confirmed_(std::move(confirmed)) {}

    // Any button other than cancel confirms. The alert built in `deleteFeed` has only one other
    // button, the delete one.
    void alert_view_clicked_button_at_index(lx::AlertView& alert, int index) override {
        if (index != alert.cancel_button_index() && confirmed_)
            confirmed_();
    }

private:
    std::function<void()> confirmed_;
};

}  // namespace

// Runs `action` on this list after the login flow reports no error. The list is captured weakly,
// so a list closed during login gets nothing and is not kept alive by the login flow.
void KXComFeedTableViewController::afterLogin(
    std::function<void(KXComFeedTableViewController&)> action) {
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    KXComLoginManager::performLogin_completion(
        self_ptr(), [weak, action = std::move(action)](const std::shared_ptr<CommunityUser>&,
                                                       const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (self && !error)
                action(*self);
        });
}

// A null screen or a list without a navigation controller pushes nothing; every screen-opening tap
// below goes through here.
void KXComFeedTableViewController::pushScreen(const std::shared_ptr<lx::ViewController>& screen) {
    if (!screen)
        return;
    if (auto navigation = navigation_controller())
        navigation->push(screen, true);
}

// Yields no index path when the sender is not a table cell or the list has no table view.
// Otherwise the table view's own answer is returned.
std::optional<lx::IndexPath> KXComFeedTableViewController::indexPathOfCell(lx::View& cell) const {
    auto* table_cell = dynamic_cast<lx::TableViewCell*>(&cell);
    if (!table_cell || !tableView())
        return std::nullopt;
    return tableView()->index_path_for_cell(*table_cell);
}

// Opening screens -----------------------------------------------------------------------------

void KXComFeedTableViewController::customObj_clickOnUser(
    lx::View&,
    const std::shared_ptr<CommunityUser>& user) {
    if (!user)
        return;
    // On a user's own post list, tapping that same user does nothing, so the same user screen is
    // not stacked again.
    auto own = std::dynamic_pointer_cast<UserFeedsListRequest>(fetchRequest);
    if (own && own->fuid == user->uid)
        return;
    pushScreen(lx::ViewController::make<KXComUserCenterViewController>(user));
}

void KXComFeedTableViewController::customObj_clickOnTopic(
    lx::View&,
    const std::shared_ptr<CommunityTopic>& topic) {
    if (!topic)
        return;
    // Same guard as for users: tapping the topic a topic list already shows opens nothing.
    auto own = std::dynamic_pointer_cast<TopicFeedsListRequest>(fetchRequest);
    if (own && own->topicId == topic->topicID)
        return;
    pushScreen(lx::ViewController::make<KXComTopicFeedViewController>(topic));
}

void KXComFeedTableViewController::customObj_clickOnFeedText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    auto detail = lx::ViewController::make<KXComFeedDetailViewController>(
        feed, KXComFeedDetailViewController::kShowTypeFeedText);
    // The detail screen reports finished operations back to this list through its
    // `feedOperationFinishDelegate`.
    detail->feedOperationFinishDelegate =
        std::static_pointer_cast<KXComFeedOperationFinishDelegate>(self_ptr());
    pushScreen(detail);
}

void KXComFeedTableViewController::customObj_clickOnOriginFeedText(
    lx::View& cell,
    const std::shared_ptr<CommunityFeed>& feed) {
    // The forwarded post opens the same text detail screen, with the forwarded post instead of the
    // outer one.
    customObj_clickOnFeedText(cell, feed);
}

void KXComFeedTableViewController::customObj_clickOnURL(lx::View&, const std::string& url) {
    // Whatever `forWebAddress` returns is handed to `pushScreen`, which drops a null screen.
    pushScreen(KXComWebViewController::forWebAddress(url));
}

void KXComFeedTableViewController::customObj_clickOnLocationText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    // A post without a place opens nothing. The nearby screen is opened only after login, with the
    // place's coordinate and name.
    auto location = KXComNearbyFeedViewController::placeOfFeed(feed);
    if (!location)
        return;
    afterLogin([location](KXComFeedTableViewController& self) {
        self.pushScreen(lx::ViewController::make<KXComNearbyFeedViewController>(
            location->coordinate, location->name));
    });
}

void KXComFeedTableViewController::customObj_clickOnImageView_complitionBlock(
    lx::View&,
    lx::ImageView&,
    const std::function<void(lx::ViewController&)>& present) {
    // The cell decides how to show the image and only asks for a controller to present from.
    if (present)
        present(*this);
}

void KXComFeedTableViewController::customObj_clikeOnMoreButton(lx::View& cell, lx::Button&) {
    // Only feed cells carry a post; a more button in any other view is ignored.
    if (auto* feed_cell = dynamic_cast<KXComFeedsTableViewCell*>(&cell))
        showActionSheetWithFeed(feed_cell->feed());
}

// Like and forward ---------------------------------------------------------------------------

void KXComFeedTableViewController::customObj_clickOnLikeFeed(
    lx::View& cell,
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // The direction is fixed at tap time, before login. For example, `liked == false` sends a like
    // request, and a second tap before the post updates sends the same one again.
    const bool like = !feed->liked;
    // The row is looked up now and reloaded when the request ends, whether it failed or not. The
    // error, if any, is shown as a tip first.
    const auto index_path = indexPathOfCell(cell);
    afterLogin([feed, like, index_path](KXComFeedTableViewController& self) {
        std::weak_ptr<KXComFeedTableViewController> weak = self.self_ptr();
        CommunityWriteRequests::likeFeed(feed, like, [weak, index_path](auto error) {
            KXComShowToast::showFetchResultTipWithError(error);
            auto list = weak.lock();
            if (list && index_path)
                list->reloadRowAtIndex(*index_path);
        });
    });
}

void KXComFeedTableViewController::customObj_clickOnForward(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // The forward editor is presented from this list and reports its result back to it as the
    // finish delegate.
    afterLogin([feed](KXComFeedTableViewController& self) {
        auto editor = KXComEditViewController::initWithForwardFeed(feed);
        editor->feedOperationFinishDelegate =
            std::static_pointer_cast<KXComFeedOperationFinishDelegate>(self.self_ptr());
        KXComEditViewController::presentFrom(self, editor);
    });
}

// Comment ------------------------------------------------------------------------------------

void KXComFeedTableViewController::customObj_clickOnComment_feed(
    lx::View&,
    const std::shared_ptr<CommunityComment>& comment,
    const std::shared_ptr<CommunityFeed>& feed) {
    // `comment` may be null, meaning a reply to the post itself; only the post is required.
    if (!feed)
        return;
    afterLogin([comment, feed](KXComFeedTableViewController& self) {
        self.showCommentEditViewWithComment_feed(comment, feed);
    });
}

void KXComFeedTableViewController::showCommentEditViewWithComment_feed(
    const std::shared_ptr<CommunityComment>& comment,
    const std::shared_ptr<CommunityFeed>& feed) {
    afterLogin([comment, feed](KXComFeedTableViewController& self) {
        auto editor = lx::ViewController::make<KXComReplyEditViewController>();
        // Without a comment, or when the comment has no creator, the editor gets an empty name.
        editor->commentcreator =
            comment && comment->creator ? comment->creator->name : std::string();
        std::weak_ptr<KXComFeedTableViewController> weak = self.self_ptr();
        // Both editor blocks hold the list weakly, so the presented editor does not keep a closed
        // list alive.
        editor->commitBlock = [weak, comment, feed](const std::string& text,
                                                    const std::vector<lx::ImageRef>& images) {
            auto list = weak.lock();
            if (!list)
                return;
            list->replyContent_toPost_fromComment_imageList(text, feed, comment, images);
            // The editor is dismissed as soon as the reply is sent off, not when the request ends.
            list->dismiss(true);
        };
        editor->cancelBlock = [weak] {
            if (auto list = weak.lock())
                list->dismiss(true);
        };
        self.present(editor, true);
    });
}

void KXComFeedTableViewController::replyContent_toPost_fromComment_imageList(
    const std::string& text,
    const std::shared_ptr<CommunityFeed>& feed,
    const std::shared_ptr<CommunityComment>& comment,
    const std::vector<lx::ImageRef>& images) {
    // Nothing is sent without a post, or when both text and images are empty; either one alone is
    // enough.
    if (!feed || (text.empty() && images.empty()))
        return;
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    CommunityWriteRequests::commentFeed(
        feed, text, comment, "", images, [weak](auto, std::optional<lx::Error> error) {
            // An error shows its tip; success shows the comment-success message. The whole table
            // is reloaded in both cases.
            if (error)
                KXComShowToast::showFetchResultTipWithError(error);
            else
                KXComShowToast::fetchFailWithNoticeMessage(
                    KXComResources::string("kx_com_commentSuccess", "评论成功"));
            if (auto list = weak.lock(); list && list->tableView())
                list->tableView()->reload_data();
        });
}

// The more sheet -----------------------------------------------------------------------------

bool KXComFeedTableViewController::checkAuthDeletePostWithFeed(const CommunityFeed& feed) const {
    // Deletion is offered for permission 100 and up: 100 shows the delete entry, 99 does not.
    return feed.permission > 99;
}

bool KXComFeedTableViewController::checkNeedReportCreatorWithFeed(const CommunityFeed& feed) const {
    const auto uid = CommunitySession::shareInstance().uid();
    // Reporting the author is offered unless the session's uid equals the author's uid. With no
    // login (empty uid), no author or an author without uid, the entry is shown.
    return uid.empty() || !feed.creator || feed.creator->uid.empty() || feed.creator->uid != uid;
}

// Reporting content needs all three checks to pass. For example, a stranger's post with permission
// 50 is reportable, while permission 100 or a login user of `atype` 1 hides the entry.
bool KXComFeedTableViewController::checkNeedReportWithFeed(const CommunityFeed& feed) const {
    if (!checkNeedReportCreatorWithFeed(feed))
        return false;
    auto user = CommunitySession::shareInstance().loginUser();
    if (user && user->atype == 1)
        return false;
    return feed.permission < 100;
}

std::vector<KXComFeedTableViewController::MoreEntry>
KXComFeedTableViewController::moreEntriesForFeed(const CommunityFeed& feed) const {
    // The entries come in a fixed order: delete if allowed, collect or uncollect, share, the two
    // reports if allowed, copy. At least three are always present.
    std::vector<MoreEntry> entries;
    auto add = [&](const SheetEntry& entry) { entries.push_back({entry.key, text_of(entry)}); };
    if (checkAuthDeletePostWithFeed(feed))
        add(kDelete);
    add(feed.has_collected ? kUncollect : kCollect);
    add(kShare);
    if (checkNeedReportCreatorWithFeed(feed))
        add(kSpamUser);
    if (checkNeedReportWithFeed(feed))
        add(kSpamContent);
    add(kCopy);
    return entries;
}

void KXComFeedTableViewController::showActionSheetWithFeed(
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // The sheet reports only a button index, so the post and its entries are kept here for
    // `action_sheet_did_dismiss_with_button_index`. A later sheet replaces them.
    selectedFeed_ = feed;
    sheetEntries_ = moreEntriesForFeed(*feed);
    std::vector<std::string> titles;
    for (const auto& entry : sheetEntries_)
        titles.push_back(entry.text);
    auto sheet = lx::View::make<lx::ActionSheet>(
        "", std::static_pointer_cast<lx::ActionSheetDelegate>(self_ptr()), text_of(kCancel),
        std::nullopt, titles);
    // The tag separates this sheet from other sheets the list shows; those go to
    // `showActionSheet_didDismissWithButtonIndex`.
    sheet->set_tag(kMoreSheetTag);
    sheet->show_in_view(view());
}

void KXComFeedTableViewController::action_sheet_did_dismiss_with_button_index(
    lx::ActionSheet& sheet,
    int button_index) {
    if (sheet.tag() != kMoreSheetTag) {
        showActionSheet_didDismissWithButtonIndex(sheet, button_index);
        return;
    }
    // The button's title is matched against the stored entry texts, and the cancel index is
    // excluded. A title with no match, such as cancel, runs nothing.
    const auto title = sheet.button_title_at_index(button_index);
    for (const auto& entry : sheetEntries_) {
        if (entry.text == title && button_index != sheet.cancel_button_index()) {
            runMoreEntry(entry.key, selectedFeed_);
            return;
        }
    }
}

void KXComFeedTableViewController::runMoreEntry(const std::string& key,
                                                const std::shared_ptr<CommunityFeed>& feed) {
    // An unknown key runs nothing.
    if (key == kDelete.key)
        deleteFeed(feed);
    else if (key == kCollect.key || key == kUncollect.key)
        collectFeed(feed);
    else if (key == kShare.key)
        shareFeed(feed);
    else if (key == kSpamUser.key)
        spamUser(feed);
    else if (key == kSpamContent.key)
        spamFeed(feed);
    else if (key == kCopy.key)
        copyFeed(feed);
}

// Entries ------------------------------------------------------------------------------------

void KXComFeedTableViewController::deleteFeed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    // Confirming an already deleted post, by flag or by a status of `DeletedByAuthor` or later,
    // skips the request and only cleans up locally.
    deleteQuestion_ = std::make_shared<DeleteQuestion>([weak, feed] {
        auto self = weak.lock();
        if (!self)
            return;
        if (feed->isDeleted || feed->status >= CommunityFeed::DeletedByAuthor) {
            self->finishDeletedFeed(feed);
            return;
        }
        self->afterLogin([feed](KXComFeedTableViewController& list) {
            std::weak_ptr<KXComFeedTableViewController> weak_list = list.self_ptr();
            CommunityWriteRequests::deleteFeed(feed, [weak_list, feed](auto error) {
                KXComShowToast::showFetchResultTipWithError(error);
                auto list = weak_list.lock();
                // The row is removed only when the post's own fields show it deleted after the
                // request. Otherwise it stays, with the error tip shown.
                if (list && (feed->isDeleted || feed->status >= CommunityFeed::DeletedByAuthor))
                    list->deleteFeedFromList(feed);
            });
        });
    });
    // The alert has a cancel button and one delete button, with `kDeleteQuestion` as its message.
    auto alert =
        lx::View::make<lx::AlertView>("", kDeleteQuestion, deleteQuestion_, text_of(kCancel),
                                      std::vector<std::string>{text_of(kDelete)});
    alert->show();
}

void KXComFeedTableViewController::finishDeletedFeed(const std::shared_ptr<CommunityFeed>& feed) {
    // The post is sent as the notification's object before this list handles it.
    lx::NotificationCenter::default_center().post(CommunityService::feedDeletedNotification, feed);
    // Only the post's own detail screen closes; any other list just loses the row.
    if (isDetailScreenOfFeed(*feed)) {
        if (auto navigation = navigation_controller())
            navigation->pop(true);
        return;
    }
    deleteFeedFromList(feed);
}

void KXComFeedTableViewController::collectFeed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // Like the like button, the direction comes from the state at tap time: an uncollected post
    // sends a collect request.
    const bool collect = !feed->has_collected;
    afterLogin([feed, collect](KXComFeedTableViewController& self) {
        std::weak_ptr<KXComFeedTableViewController> weak = self.self_ptr();
        CommunityWriteRequests::favouriteFeed(feed, collect, [weak, collect](auto error) {
            // The toast gets both the error and the intended direction. The table is reloaded
            // either way.
            KXComShowToast::favouriteFeedFail_isFavourite(error, collect);
            if (auto list = weak.lock(); list && list->tableView())
                list->tableView()->reload_data();
        });
    });
}

void KXComFeedTableViewController::shareFeed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    auto window = lx::Application::shared()->key_window();
    // The size comes from the key window, falling back to the list's view. For a 375 by 812
    // window, the frame is (0, 812, 375, 120): full width, 120 high, starting at the bottom edge.
    const double width = window ? window->bounds().width() : view()->bounds().width();
    const double height = window ? window->bounds().height() : view()->bounds().height();
    shareListView_ = lx::View::make<KXComShareCollectionView>(lx::Rect(0, height, width, 120));
    shareListView_->feed = feed;
    // The share view is kept in `shareListView_` and given this list as its controller.
    shareListView_->shareViewController = self_ptr();
    shareListView_->shareViewShow();
}

void KXComFeedTableViewController::spamUser(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed || !feed->creator)
        return;
    // Only the author is captured; the request does not need the list.
    afterLogin([user = feed->creator](KXComFeedTableViewController&) {
        CommunityWriteRequests::spamUser(user, [](auto error) { KXComShowToast::spamUser(error); });
    });
}

void KXComFeedTableViewController::spamFeed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    afterLogin([feed](KXComFeedTableViewController&) {
        CommunityWriteRequests::spamFeed(feed,
                                         [](auto error) { KXComShowToast::spamSuccess(error); });
    });
}

void KXComFeedTableViewController::copyFeed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // A missing text counts as empty, and the forwarded post's text is appended with no separator:
    // "A" and "B" copy as "AB".
    std::string text = feed->text.value_or("");
    if (feed->origin_feed)
        text += feed->origin_feed->text.value_or("");
    lx::Pasteboard::general().set_string(text);
}
