/*
 * Checks the received-likes list. A load fills one row per like with the liker's name, the fixed
 * like text and a preview of the liked post, using the controller's short row height. A successful
 * load clears the unread like count, while a failed one leaves it as it was.
 */
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/messages/KXComLikeTableViewController.h"
#include "community/messages/KXComSysLikeTableViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunitySession.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComLikeTableViewControllerTest : public KXComMessagesTest {};

TEST_F(KXComLikeTableViewControllerTest, ReceivedLikesShowThePostAndClearTheCount) {
    auto author = new_account("作者甲");
    auto feed = post("今天的出装");
    new_account("点赞乙");
    like(feed);
    switch_to(author);
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    // Set by hand so the reset to zero after the load can be seen.
    counts.notiByLikeCount = 1;

    auto list = ViewController::make<KXComLikeTableViewController>();
    show(list);
    ASSERT_TRUE(wait_for([&] { return list->rows().size() == 1 && list->isLoadFinish; }));
    EXPECT_EQ(counts.notiByLikeCount, 0);
    EXPECT_EQ(list->rows()[0].totalHeight, KXComLikeTableViewController::kShortRow);
    auto cell = std::dynamic_pointer_cast<KXComSysLikeTableViewCell>(
        list->tableView()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->userNameLabel()->text(), "点赞乙");
    EXPECT_EQ(cell->commentTextView()->text(), "赞了这条评论");
    EXPECT_EQ(cell->feedCreatorView()->text(), "@作者甲:");
    EXPECT_EQ(cell->feedTextView()->text(), "今天的出装");

    // Only web addresses open; the preview opens the post's detail.
    list->customObj_clickOnURL(*cell, "ftp://kx.cn/a");
    settle();
    EXPECT_EQ(top_screen(), list);
    cell->handleGesture();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComFeedDetailViewController>(top_screen()));
}

TEST_F(KXComLikeTableViewControllerTest, NoLikesShowTheEmptyTipAndAFailureKeepsTheCount) {
    new_account("新人");
    auto list = ViewController::make<KXComLikeTableViewController>();
    show(list);
    // The empty tip label can exist before it is shown, so its creation and its unhiding are
    // awaited separately.
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish && list->noDataTipLabel; }));
    ASSERT_TRUE(wait_for([&] { return !list->noDataTipLabel->is_hidden(); }));
    EXPECT_TRUE(list->rows().empty());

    // Dropping the login makes the next list's load fail. The test waits on the completion handler
    // and then checks that the count of 3 is kept.
    CommunitySession::shareInstance().dropLogin();
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    counts.notiByLikeCount = 3;
    auto failed = ViewController::make<KXComLikeTableViewController>();
    bool answered = false;
    failed->loadSeverDataCompletionHandler = [&](auto&&...) { answered = true; };
    show(failed);
    ASSERT_TRUE(wait_for([&] { return answered; }));
    EXPECT_EQ(counts.notiByLikeCount, 3);
}

}  // namespace
}  // namespace lx::test
