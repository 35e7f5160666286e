/*
 * Drives the notice hub screen. Each row has a title and an unread dot that follows the session's
 * unread counts. The test changes those counts in place and posts the unread refresh notification
 * so the hub redraws its dots. Selecting a row pushes that row's list screen onto the hub's
 * navigation stack.
 */
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/messages/KXComCommentMenuViewController.h"
#include "community/messages/KXComLikeTableViewController.h"
#include "community/messages/KXComNoticeListTableViewCell.h"
#include "community/messages/KXComNoticeSystemViewController.h"
#include "community/messages/KXComPrivateLetterTableViewController.h"
#include "community/messages/KXComRemoteNoticeViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComNoticeSystemViewControllerTest : public KXComMessagesTest {
protected:
    std::shared_ptr<KXComNoticeListTableViewCell> row(int index) {
        // The cell comes from section 0; the result is null if it is not a notice list cell.
        return std::dynamic_pointer_cast<KXComNoticeListTableViewCell>(
            hub_->tableView()->cell_for_row_at({0, index}));
    }
    std::shared_ptr<KXComNoticeSystemViewController> hub_ =
        ViewController::make<KXComNoticeSystemViewController>();
};

TEST_F(KXComNoticeSystemViewControllerTest, DotsFollowTheCountsAndRowsOpenTheirLists) {
    new_account("玩家甲");
    show(hub_);
    // The config the hub asked for brings the account's counts: nothing unread.
    ASSERT_TRUE(wait_for([&] { return NetworkActivityIndicator::active_count() == 0; }));
    // The titles, in row order: comments, likes, mentions, notices and admin letters; index 2 is
    // the mentions row.
    const std::vector<std::string> titles = {"评论", "赞", "@我", "通知", "管理员私信"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(row(i)->titleLabel()->text(), titles[i]);
        EXPECT_TRUE(row(i)->noticeIndicator()->is_hidden()) << i;
    }
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    // The counts are changed in the session's shared model, and the posted notification is what
    // makes the hub show them.
    counts.notiByLikeCount = 1;
    counts.notiByAtCount = 2;
    NotificationCenter::default_center().post(CommunityService::unreadRefreshNotification);
    settle();
    EXPECT_FALSE(row(1)->noticeIndicator()->is_hidden());
    EXPECT_FALSE(row(2)->noticeIndicator()->is_hidden());
    EXPECT_EQ(row(1)->titleLabel()->text(), "赞");

    // Row 2 is left out of this loop and checked on its own below, because opening its list also
    // clears its count.
    struct Case {
        int row;
        std::function<bool(const std::shared_ptr<ViewController>&)> is;
    };
    for (const Case& c :
         {Case{0,
               [](auto s) {
                   return !!std::dynamic_pointer_cast<KXComCommentMenuViewController>(s);
               }},
          Case{1,
               [](auto s) { return !!std::dynamic_pointer_cast<KXComLikeTableViewController>(s); }},
          Case{3,
               [](auto s) {
                   return !!std::dynamic_pointer_cast<KXComRemoteNoticeViewController>(s);
               }},
          Case{4, [](auto s) {
                   return !!std::dynamic_pointer_cast<KXComPrivateLetterTableViewController>(s);
               }}}) {
        hub_->did_select_row_at(*hub_->tableView(), {0, c.row});
        settle();
        EXPECT_TRUE(c.is(top_screen())) << c.row;
        // Popping without animation returns to the hub, so each case starts from the same screen.
        hub_->navigation_controller()->pop(false);
        settle();
    }

    // The mention list clears its count once its first page came without an error; coming
    // back to the hub puts the dot out.
    hub_->did_select_row_at(*hub_->tableView(), {0, 2});
    settle();
    auto mentions = std::dynamic_pointer_cast<KXComFeedTableViewController>(top_screen());
    ASSERT_TRUE(mentions);
    // The mention count drops only after the mention list's first page answers, so this waits
    // rather than checking at once.
    ASSERT_TRUE(wait_for([&] { return counts.notiByAtCount == 0; }));
    hub_->navigation_controller()->pop(false);
    settle();
    EXPECT_TRUE(row(2)->noticeIndicator()->is_hidden());
}

}  // namespace
}  // namespace lx::test
