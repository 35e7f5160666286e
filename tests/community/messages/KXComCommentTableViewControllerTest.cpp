/*
 * Drives the comment lists of the messages screen against the test service. The received list
 * pages twenty rows at a time and zeroes the unread comment count after a successful load. The
 * sent list loads only when its tab is first shown. Replies go out through a list or its comment
 * bar. Loads answer asynchronously, so each test waits on rows and isLoadFinish, and finished
 * comment operations are counted through a named notification.
 */
#include "community/editors/KXComCommentEditView.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/messages/KXComCommentMenuViewController.h"
#include "community/messages/KXComCommentTableViewController.h"
#include "community/messages/KXComSysCommentCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComCommentTableViewControllerTest : public KXComMessagesTest {};

TEST_F(KXComCommentTableViewControllerTest, ReceivedAndSentListsPageCountAndReply) {
    auto author = new_account("作者甲");
    auto feed = post("求出装建议");
    auto guest = new_account("评论乙");
    // Twenty-one comments fill the first page of 20 and leave exactly one row for the next page.
    for (int i = 0; i < 21; ++i)
        comment_on(feed, "建议" + std::to_string(i), nullptr);
    switch_to(author);
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    // The count is set by hand so the test can see the successful load reset it to zero.
    counts.notiByCommentCount = 21;

    auto menu = ViewController::make<KXComCommentMenuViewController>();
    show(menu);
    auto received = menu->list(0);
    auto sent = menu->list(1);
    ASSERT_TRUE(received && sent);
    EXPECT_FALSE(received->isSentList());
    ASSERT_TRUE(wait_for([&] { return received->rows().size() == 20 && received->isLoadFinish; }));
    EXPECT_EQ(counts.notiByCommentCount, 0);
    auto cell = std::dynamic_pointer_cast<KXComSysCommentCell>(
        received->tableView()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->replyButton()->is_hidden());
    // Row 0 holds the last comment written, the one from loop index 20.
    EXPECT_EQ(cell->commentTextView()->text(), "建议20");
    // A row is drawn 5 points taller than its stored totalHeight; a totalHeight of 80 gives an
    // 85-point row.
    EXPECT_EQ(received->tableView()->rect_for_row_at({0, 0}).height(),
              static_cast<float>(received->rows()[0].totalHeight) + 5);

    // The second page holds the single remaining comment, so the rows grow from 20 to 21.
    received->loadMoreData();
    ASSERT_TRUE(wait_for([&] { return received->rows().size() == 21 && received->isLoadFinish; }));

    // The sent tab loads when first shown; it leaves the received count alone.
    counts.notiByCommentCount = 4;
    // Selecting index 1 through the strip starts the sent list's first load. The author has sent
    // nothing yet, so the empty tip is shown.
    menu->menuView()->startIndex(1);
    settle();
    ASSERT_TRUE(wait_for([&] {
        return sent->isLoadFinish && sent->noDataTipLabel && !sent->noDataTipLabel->is_hidden();
    }));
    EXPECT_TRUE(sent->rows().empty());
    EXPECT_EQ(counts.notiByCommentCount, 4);

    // A reply to another user's comment is the author's own: not a received row, a sent one.
    int changes = 0;
    auto token = NotificationCenter::default_center().add_observer(
        "kKXComCommentOperationFinishNotification", [&](const Notification&) { ++changes; });
    // Whitespace-only text is dropped before any request, so only the second call counts as a
    // change.
    received->postComment_comment_feed("   ", received->rows()[0].comment, feed);
    received->postComment_comment_feed("谢谢", received->rows()[0].comment, feed);
    ASSERT_TRUE(wait_for([&] { return changes == 1; }));
    // The author's reply does not join the received rows, which stay at 21.
    EXPECT_EQ(received->rows().size(), 21u);
    auto sent_page = first_page(std::make_shared<SentCommentsListRequest>(20));
    ASSERT_TRUE(sent_page.items);
    EXPECT_EQ(sent_page.items->size(), 1u);  // the blank reply never went out
    // Replying from the sent list puts the new reply into that list's rows once the operation
    // notification fires.
    sent->postComment_comment_feed("再补充", received->rows()[0].comment, feed);
    ASSERT_TRUE(wait_for([&] { return changes == 2; }));
    ASSERT_EQ(sent->rows().size(), 1u);
    EXPECT_EQ(sent->rows()[0].comment->content, "再补充");
    NotificationCenter::default_center().remove_observer(token);
}

TEST_F(KXComCommentTableViewControllerTest, TheReplyButtonAnswersThroughTheCommentBar) {
    auto author = new_account("作者甲");
    auto feed = post("这套铭文怎么样");
    new_account("评论乙");
    comment_on(feed, "不错", nullptr);
    new_account("评论丙");
    comment_on(feed, "一般", nullptr);
    switch_to(author);

    auto menu = ViewController::make<KXComCommentMenuViewController>();
    show(menu);
    auto received = menu->list(0);
    ASSERT_TRUE(wait_for([&] { return received->rows().size() == 2 && received->isLoadFinish; }));
    settle();
    // Fetches the cell again on each call, so the button belongs to the row's current cell. A row
    // without a cell yields null, and the tap assertion then fails.
    const auto reply_button = [&](int row) {
        auto cell = std::dynamic_pointer_cast<KXComSysCommentCell>(
            received->tableView()->cell_for_row_at({0, row}));
        return cell ? cell->replyButton() : nullptr;
    };
    ASSERT_TRUE(driver().tap(reply_button(1)));
    settle();
    auto bar = received->commentEditView();
    ASSERT_TRUE(bar);
    // The bar dims the whole window and takes the typing.
    EXPECT_EQ(bar->view()->superview().get(), &window());
    EXPECT_EQ(bar->view()->frame(), window().bounds());
    // The placeholder names the writer of the tapped row. Row 1 is the earlier comment, written by
    // the second account.
    EXPECT_EQ(bar->commentTextField()->placeholder(), "回复评论乙");
    EXPECT_TRUE(bar->commentTextField()->is_first_responder());
    TextInput::insert_text("谢谢你");
    ASSERT_TRUE(driver().tap(bar->sendButton()));
    settle();
    EXPECT_FALSE(bar->view()->superview());

    // The reply reaches the service as an answer to that comment, and the sent tab shows it.
    ASSERT_TRUE(wait_for([&] {
        auto page = first_page(std::make_shared<SentCommentsListRequest>(20));
        return page.items && page.items->size() == 1;
    }));
    auto reply = std::dynamic_pointer_cast<CommunityComment>(
        first_page(std::make_shared<SentCommentsListRequest>(20)).items->front());
    EXPECT_EQ(reply->content, "谢谢你");
    ASSERT_TRUE(reply->reply_user);
    EXPECT_EQ(reply->reply_user->name, "评论乙");
    EXPECT_EQ(received->rows().size(), 2u);  // the author's own comment is no received one
    menu->menuView()->startIndex(1);
    settle();
    auto sent = menu->list(1);
    ASSERT_TRUE(wait_for([&] { return sent->rows().size() == 1 && sent->isLoadFinish; }));
    EXPECT_EQ(sent->rows()[0].comment->content, "谢谢你");

    // The same bar answers the next reply, named after the other comment's writer; a blank text
    // goes nowhere.
    menu->menuView()->startIndex(0);
    settle();
    ASSERT_TRUE(driver().tap(reply_button(0)));
    settle();
    EXPECT_EQ(received->commentEditView(), bar);
    EXPECT_EQ(bar->commentTextField()->placeholder(), "回复评论丙");
    // Whitespace-only text never reaches the service, so the sent page still holds one comment.
    TextInput::insert_text("   ");
    ASSERT_TRUE(driver().tap(bar->sendButton()));
    settle();
    EXPECT_EQ(first_page(std::make_shared<SentCommentsListRequest>(20)).items->size(), 1u);
    bar->dismissAllEditView();
}

// Waits on the completion handler rather than on rows, because a failing load adds none. The count
// set beforehand must come through unchanged.
TEST_F(KXComCommentTableViewControllerTest, AFailedLoadKeepsTheCount) {
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    counts.notiByCommentCount = 2;
    auto list = ViewController::make<KXComCommentTableViewController>(
        std::make_shared<ReceivedCommentsListRequest>(20));
    bool answered = false;
    list->loadSeverDataCompletionHandler = [&](auto&&...) { answered = true; };
    show(list);
    ASSERT_TRUE(wait_for([&] { return answered; }));
    EXPECT_EQ(counts.notiByCommentCount, 2);
}

}  // namespace
}  // namespace lx::test
