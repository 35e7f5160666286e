/*
 * Checks the administrator notice list against the seeded community. The seeded welcome notice
 * fills one row, and the loaded page clears the admin unread count. Logged out, the page fails,
 * and both the rows and the count stay as they were.
 */
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/messages/KXComRemoteNoticeViewController.h"
#include "community/messages/KXComSysNotificationCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunitySession.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComRemoteNoticeViewControllerTest : public KXComMessagesTest {};

TEST_F(KXComRemoteNoticeViewControllerTest, NoticesShowAndOnlyALoadedPageClearsTheCount) {
    use_seeded_community();
    new_account("玩家甲");
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    counts.notiByAdministratorCount = 2;
    auto list = ViewController::make<KXComRemoteNoticeViewController>();
    show(list);
    // The seeded community holds one notice, so exactly one row and one styled text view are
    // expected.
    ASSERT_TRUE(wait_for([&] { return list->dataArray.size() == 1 && list->isLoadFinish; }));
    EXPECT_EQ(counts.notiByAdministratorCount, 0);
    ASSERT_EQ(list->styleViewList().size(), 1u);
    auto cell = std::dynamic_pointer_cast<KXComSysNotificationCell>(
        list->tableView()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->userNameLabel()->text(), "灵犀小编");
    EXPECT_NE(cell->contentTextView()->text().find("欢迎来到灵犀社区"), std::string::npos);
    // A row is its styled text's measured height plus 52.5 points; text measuring 40 points gives
    // a 92.5-point row.
    EXPECT_EQ(list->tableView()->rect_for_row_at({0, 0}).height(),
              list->styleViewList()[0]->textSize().height + 52.5);

    // Logged out the page fails: the rows stay empty and the count stays.
    CommunitySession::shareInstance().dropLogin();
    counts.notiByAdministratorCount = 2;
    auto failed = ViewController::make<KXComRemoteNoticeViewController>();
    bool answered = false;
    // The handler is set before show so that the first load's answer is seen; its arguments are
    // ignored.
    failed->loadSeverDataCompletionHandler = [&](auto&&...) { answered = true; };
    show(failed);
    ASSERT_TRUE(wait_for([&] { return answered; }));
    EXPECT_TRUE(failed->dataArray.empty());
    EXPECT_EQ(counts.notiByAdministratorCount, 2);
}

}  // namespace
}  // namespace lx::test
