// What the post detail screen does when the user acts on the post or on one of its comments.

#include <algorithm>
#include <cmath>

#include "community/editors/KXComEditViewController.h"
#include "community/feeds/KXComCommentTableViewCell.h"
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// The client's answer to a repeat of a write still in flight.
constexpr int kRefusedRepeat = 121212;

// These three titles are both what commentSheetEntries offers and what the dismiss handler
// compares against. The chosen action is found by its title, not by its button index, so both
// sides must take the title from the same function.
std::string spam_text() {
    return KXComResources::string("kx_com_spamContent", "举报内容");
}
std::string delete_text() {
    return KXComResources::string("kx_com_delete", "删除");
}
std::string reply_text() {
    return KXComResources::string("kx_com_replyComment", "回复");
}

// This is false for a null user and for an empty uid, so a logged-out user with an empty uid never
// matches a creator whose uid is also empty.
bool same_uid(const std::shared_ptr<CommunityUser>& user, const std::string& uid) {
    return user && !uid.empty() && user->uid == uid;
}

}  // namespace

// The opener is held weakly; when it is already gone, nobody is told.
void KXComFeedDetailViewController::tellOpenerReload(const std::shared_ptr<CommunityFeed>& feed) {
    if (auto opener = feedOperationFinishDelegate.lock())
        opener->reloadDataWhenFeedOperationFinish(feed);
}

// The post -------------------------------------------------------------------------------------

void KXComFeedDetailViewController::didClickOnLike() {
    if (!feed_)
        return;
    // The wanted state is read before the login check: a post that is not liked now asks for like
    // = true.
    const bool like = !feed_->liked;
    afterLogin([like](KXComFeedTableViewController& list) {
        auto self = static_cast<KXComFeedDetailViewController&>(list).detail_ptr();
        // self is captured as a strong pointer, so the screen stays alive until the request
        // answers.
        CommunityWriteRequests::likeFeed(self->feed_, like, [self](std::optional<lx::Error> error) {
            if (error)
                KXComShowToast::showFetchResultTipWithError(error);
            // The bar button is refreshed on success and failure alike, from whatever feed_->liked
            // holds by then.
            self->updateLikeBarButton();
            // The likes not loaded yet load in full when their column is chosen.
            if (self->hasLoadedFirstPage(self->likeRequest_)) {
                // The logged-in user is put at the front when the post is now liked and the user
                // is not listed, and is taken out when it is not liked and is listed. The find
                // keeps a user from being listed twice. Example: liked, likers [A, B], user C
                // gives [C, A, B].
                auto user = CommunitySession::shareInstance().loginUser();
                auto& likers = self->likeArray_;
                auto held = std::find_if(likers.begin(), likers.end(), [&](const auto& liker) {
                    return user && liker->uid == user->uid;
                });
                if (self->feed_->liked && user && held == likers.end())
                    likers.insert(likers.begin(), user);
                else if (!self->feed_->liked && held != likers.end())
                    likers.erase(held);
                // The likes vector just changed, so dataArray is pointed at it again when the
                // likes column is on screen.
                if (self->shown_ == Shown::Likes)
                    self->show(Shown::Likes);
            }
            // The table is reloaded even when the likes were never loaded, so the strip's like
            // count is still redrawn.
            self->reloadTable();
            self->tellOpenerReload(self->feed_);
        });
    });
}

void KXComFeedDetailViewController::didClickOnForward() {
    if (!feed_)
        return;
    afterLogin([](KXComFeedTableViewController& list) {
        auto& self = static_cast<KXComFeedDetailViewController&>(list);
        // The editor takes over this screen's opener, so the list that opened the detail hears
        // about the forward.
        auto editor = KXComEditViewController::initWithForwardFeed(self.feed_);
        editor->feedOperationFinishDelegate = self.feedOperationFinishDelegate;
        KXComEditViewController::presentFrom(self, editor);
    });
}

void KXComFeedDetailViewController::didClikeOnComment() {
    if (!feed_)
        return;
    afterLogin([](KXComFeedTableViewController& list) {
        auto& self = static_cast<KXComFeedDetailViewController&>(list);
        // A null comment makes this a comment on the post itself rather than a reply to a comment.
        self.showCommentEditViewWithComment_feed(nullptr, self.feed_);
    });
}

void KXComFeedDetailViewController::collectFeed(const std::shared_ptr<CommunityFeed>& feed) {
    // With no post given, the post shown here is used.
    auto target = feed ? feed : feed_;
    if (!target)
        return;
    // The wanted state is captured before the login check, like the like toggle.
    const bool favourite = !target->has_collected;
    afterLogin([target, favourite](KXComFeedTableViewController& list) {
        auto self = static_cast<KXComFeedDetailViewController&>(list).detail_ptr();
        CommunityWriteRequests::favouriteFeed(
            target, favourite, [self, target, favourite](std::optional<lx::Error> error) {
                // The error and the wanted state are both handed to the toast call, which is made
                // on success and failure alike.
                KXComShowToast::favouriteFeedFail_isFavourite(error, favourite);
                self->updateCollectionButton();
                // The notification always carries this screen's post, even when target is a
                // different post.
                lx::NotificationCenter::default_center().post(kFavouritesChangedNotification,
                                                              self->feed_);
                self->tellOpenerReload(target);
            });
    });
}

void KXComFeedDetailViewController::displayMoreMenu() {
    showActionSheetWithFeed(feed_);
}

void KXComFeedDetailViewController::will_present_action_sheet(lx::ActionSheet& sheet) {
    auto image = KXComResources::image("spam");
    if (!image)
        return;
    // The mark sits in the top-left corner of the sheet's first group, where the rounding of that
    // corner meets the diagonal, so the whole mark lies on the sheet and none of it on the
    // dimmed screen beside it.
    const double inset = lx::ActionSheet::kCornerRadius * (1 - M_SQRT1_2);
    const lx::Size size = image->size();
    sheet.add_subview(lx::View::make<lx::ImageView>(
        lx::Rect(lx::ActionSheet::kMargin + inset, inset, size.width, size.height), image));
}

void KXComFeedDetailViewController::showSureActionMessage(const std::string& message) {
    lx::View::make<lx::AlertView>(
        "", message, std::weak_ptr<lx::AlertViewDelegate>(),
        KXComResources::string("kx_com_cancel", "取消"),
        std::vector<std::string>{KXComResources::string("kx_com_yes", "是")})
        ->show();
}

// any_cast on a pointer gives null when the object holds another type, so such notifications are
// ignored instead of throwing. Posts are matched by feedID, not by pointer.
void KXComFeedDetailViewController::feedDeletedCompletion(const lx::Notification& notification) {
    const auto* deleted = std::any_cast<std::shared_ptr<CommunityFeed>>(&notification.object);
    if (!deleted || !*deleted || !feed_ || (*deleted)->feedID != feed_->feedID || deletionReported_)
        return;
    // Once: an opener that announces the deletion again must not hear it back.
    deletionReported_ = true;
    auto post = *deleted;
    // A screen at the root of its stack (presented) stays open.
    auto navigation = navigation_controller();
    // Only a pushed screen that is on top of its stack is popped; one with another screen pushed
    // over it stays put.
    if (navigation && navigation->view_controllers().size() > 1 &&
        navigation->top_view_controller().get() == this)
        navigation->pop(true);
    // The opener is told even when no pop happened.
    if (auto opener = feedOperationFinishDelegate.lock())
        opener->deleteFeedFinish(post);
}

// Comments -------------------------------------------------------------------------------------

bool KXComFeedDetailViewController::isPermission_delete_content() const {
    // A user with delete permission, or the post's author, may delete any comment on it.
    auto user = CommunitySession::shareInstance().loginUser();
    if (user && user->isPermissionDelete())
        return true;
    return user && feed_ && same_uid(feed_->creator, user->uid);
}

std::vector<std::string> KXComFeedDetailViewController::commentSheetEntries(
    const CommunityComment& comment) const {
    auto& session = CommunitySession::shareInstance();
    auto user = session.loginUser();
    const std::string login_uid = user ? user->uid : std::string();
    std::vector<std::string> entries;
    // The spam entry is offered when the comment has no creator or was written by someone other
    // than the session's uid.
    if (!comment.creator || comment.creator->uid != session.uid())
        entries.push_back(spam_text());
    // The post's author and the community's staff report nothing.
    if (feed_ && same_uid(feed_->creator, login_uid))
        entries.clear();
    if (user && user->atype == 1)
        entries.clear();
    // Example: a user who is neither author nor staff, on their own comment, gets [delete, reply].
    // On someone else's comment they get [spam, reply]. The post's author on another's comment
    // gets [delete, reply].
    if (isPermission_delete_content() || same_uid(comment.creator, login_uid))
        entries.push_back(delete_text());
    entries.push_back(reply_text());
    return entries;
}

void KXComFeedDetailViewController::clickOnCommentCell(
    const std::shared_ptr<CommunityComment>& comment) {
    if (!comment)
        return;
    // The choice is kept for the dismiss handler, and deleteComment, spamComment and the reply
    // editor read it later. It is set even when no key window exists and no sheet shows.
    selectedComment_ = comment;
    auto sheet = lx::View::make<lx::ActionSheet>(
        "", std::static_pointer_cast<lx::ActionSheetDelegate>(detail_ptr()),
        KXComResources::string("kx_com_cancel", "取消"), std::nullopt,
        commentSheetEntries(*comment));
    // The tag tells the dismiss handler that this is the comment sheet.
    sheet->set_tag(kCommentSheetTag);
    if (auto window = lx::Application::shared()->key_window())
        sheet->show_in_view(window);
}

void KXComFeedDetailViewController::showActionSheet_didDismissWithButtonIndex(
    lx::ActionSheet& sheet,
    int button_index) {
    // Choices from other sheets, and the cancel button, lead to nothing here.
    if (sheet.tag() != kCommentSheetTag || button_index == sheet.cancel_button_index())
        return;
    const auto title = sheet.button_title_at_index(button_index);
    if (title == delete_text())
        deleteComment();
    else if (title == spam_text())
        spamComment();
    else if (title == reply_text())
        showCommentEditViewWithComment_feed(selectedComment_, feed_);
}

void KXComFeedDetailViewController::deleteComment() {
    // A copy is taken, so a later tap on another comment does not change which comment this
    // request deletes.
    auto comment = selectedComment_;
    if (!comment || !feed_)
        return;
    afterLogin([comment](KXComFeedTableViewController& list) {
        auto& screen = static_cast<KXComFeedDetailViewController&>(list);
        // A weak pointer is held, so a screen closed before the answer is not kept alive and does
        // nothing.
        std::weak_ptr<KXComFeedDetailViewController> weak = screen.detail_ptr();
        CommunityWriteRequests::deleteComment(
            comment, screen.feed_, [weak, comment](std::optional<lx::Error> error) {
                auto self = weak.lock();
                if (!self)
                    return;
                // A refused deletion keeps its row; the user hears why.
                if (error) {
                    KXComShowToast::showFetchResultTipWithError(error);
                    return;
                }
                lx::NotificationCenter::default_center().post(kCommentChangedNotification,
                                                              self->feed_);
                self->removeComment(comment);
                self->tellOpenerReload(self->feed_);
            });
    });
}

void KXComFeedDetailViewController::removeComment(
    const std::shared_ptr<CommunityComment>& comment) {
    // Entries are matched by commentID, so a different object for the same comment still matches.
    auto entry = std::find_if(commentArray_.begin(), commentArray_.end(), [&](const auto& held) {
        return held.comment->commentID == comment->commentID;
    });
    if (entry == commentArray_.end())
        return;
    // The index in commentArray_ is the comment's row in section 1. Example: [a, b, c] with b
    // removed deletes row {1, 1}.
    const int row = static_cast<int>(entry - commentArray_.begin());
    commentArray_.erase(entry);
    if (shown_ == Shown::Comments) {
        // dataArray is pointed at the shortened list before the row is deleted, so the table's row
        // count already agrees with the deletion.
        show(Shown::Comments);
        tableView()->delete_rows_at({lx::IndexPath{1, row}});
    } else {
        // In another column only the strip's count changes, so the whole table is reloaded.
        reloadTable();
    }
}

void KXComFeedDetailViewController::spamComment() {
    auto comment = selectedComment_;
    if (!comment)
        return;
    afterLogin([comment](KXComFeedTableViewController&) {
        // Only a toast reports the result; nothing is changed on the screen.
        CommunityWriteRequests::spamComment(
            comment, [](std::optional<lx::Error> error) { KXComShowToast::spamComment(error); });
    });
}

void KXComFeedDetailViewController::replyContent_toPost_fromComment_imageList(
    const std::string& text,
    const std::shared_ptr<CommunityFeed>& feed,
    const std::shared_ptr<CommunityComment>& comment,
    const std::vector<lx::ImageRef>& images) {
    // A reply with neither text nor images is not sent.
    if (!feed || (text.empty() && images.empty()))
        return;
    auto self = detail_ptr();
    CommunityWriteRequests::commentFeed(
        feed, text, comment, "", images,
        [self, feed](std::shared_ptr<CommunityComment> sent, std::optional<lx::Error> error) {
            if (error) {
                KXComShowToast::showFetchResultTipWithError(error);
            } else {
                KXComShowToast::fetchFailWithNoticeMessage(
                    KXComResources::string("kx_com_commentSuccess", "评论成功"));
                // Comments not loaded yet bring this one with their first page.
                auto entry = self->hasLoadedFirstPage(self->commentRequest_)
                                 ? self->dictWithComment(sent)
                                 : std::nullopt;
                if (entry) {
                    self->commentArray_.insert(self->commentArray_.begin(), std::move(*entry));
                    // dataArray is pointed at the list again only when the table is currently
                    // paging comments.
                    if (self->fetchRequest && self->fetchRequest == self->commentRequest_)
                        self->show(Shown::Comments);
                }
                // The strip counts the comment at once, whichever column is shown.
                self->reloadTable();
            }
            // The opener is told after failures too.
            self->tellOpenerReload(feed);
        });
}

void KXComFeedDetailViewController::customObj_clickOnLikeComment(
    lx::View&,
    const std::shared_ptr<CommunityComment>& comment) {
    if (!comment)
        return;
    // The wanted state comes from the comment's current flag, read before the login check.
    const bool like = !comment->liked;
    afterLogin([comment, like](KXComFeedTableViewController& list) {
        std::weak_ptr<KXComFeedDetailViewController> weak =
            static_cast<KXComFeedDetailViewController&>(list).detail_ptr();
        CommunityWriteRequests::likeComment(comment, like, [weak](std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            // A repeat refused while the first like is in flight is not a failure: that one
            // answers for both.
            if (error && error->code != kRefusedRepeat)
                KXComShowToast::showFetchResultTipWithError(error);
            // The table is reloaded after any answer, refused or not, so the row shows the
            // comment's current like state.
            self->reloadTable();
        });
    });
}
