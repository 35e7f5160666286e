/*
 * Checks the private letter list. It shows one row per conversation, with a red badge carrying the
 * unread count. Tapping a row opens that chat, and once the chat has read its messages the badge
 * is gone when the list shows again. With no conversations the list shows an empty tip instead of
 * rows.
 */
#include "community/messages/KXComPrivateChatTableViewController.h"
#include "community/messages/KXComPrivateLetterTableViewController.h"
#include "community/messages/KXComSysPrivateLetterCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunitySession.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComPrivateLetterTableViewControllerTest : public KXComMessagesTest {
protected:
    // The row of the conversation with the user of that name.
    std::shared_ptr<KXComSysPrivateLetterCell> row(KXComPrivateLetterTableViewController& list,
                                                   const std::string& name,
                                                   int* index = nullptr) {
        // row scans every row of section 0 for a matching name label and sets the index only on a
        // match; with no match it records a non-fatal failure and returns null.
        const int rows = list.tableView()->number_of_rows_in_section(0);
        for (int i = 0; i < rows; ++i) {
            auto cell = std::dynamic_pointer_cast<KXComSysPrivateLetterCell>(
                list.tableView()->cell_for_row_at({0, i}));
            if (cell && cell->nameLabel()->text() == name) {
                if (index)
                    *index = i;
                return cell;
            }
        }
        ADD_FAILURE() << "no row for " << name;
        return nullptr;
    }
};

TEST_F(KXComPrivateLetterTableViewControllerTest, BadgesShowUntilTheChatWasRead) {
    use_seeded_community();
    new_account("收信人");
    // The first configuration brings the welcome letter, once.
    request_config();
    // A second config request checks that the welcome letter is not added twice, so the list below
    // expects exactly two conversations.
    request_config();
    open_chat(seeded_user(kEditor, "灵犀小编"));  // a conversation without messages
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    // Starting at 3 lets the later value of 1 show that opening the chat subtracted its two unread
    // welcome messages.
    counts.notiByPriMessageCount = 3;

    auto list = ViewController::make<KXComPrivateLetterTableViewController>();
    show(list);
    ASSERT_TRUE(wait_for([&] { return list->dataArray.size() == 2 && list->isLoadFinish; }));
    int welcome_row = -1;
    auto welcome = row(*list, "官方助手", &welcome_row);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->detailLabel()->text(), "玩法、账号或社区的问题，直接在这里私信我就好。");
    EXPECT_FALSE(welcome->redDotLabel()->is_hidden());
    EXPECT_EQ(welcome->redDotLabel()->text(), "2");
    auto empty = row(*list, "灵犀小编");
    ASSERT_TRUE(empty);
    // The conversation without messages shows this fixed detail text and no badge.
    EXPECT_EQ(empty->detailLabel()->text(), "这本该是最后一条信息的");
    EXPECT_TRUE(empty->redDotLabel()->is_hidden());

    list->did_select_row_at(*list->tableView(), {0, welcome_row});
    settle();
    auto chat = std::dynamic_pointer_cast<KXComPrivateChatTableViewController>(top_screen());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(wait_for([&] { return chat->chatDataArray().size() == 2 && chat->isLoadFinish; }));
    EXPECT_EQ(counts.notiByPriMessageCount, 1);
    list->navigation_controller()->pop(false);
    settle();
    // The badge is checked on a fresh lookup after popping, since the list is shown again only
    // once the chat has been read.
    EXPECT_TRUE(row(*list, "官方助手")->redDotLabel()->is_hidden());
}

TEST_F(KXComPrivateLetterTableViewControllerTest, NoConversationsShowTheEmptyTip) {
    new_account("新人");
    auto list = ViewController::make<KXComPrivateLetterTableViewController>();
    show(list);
    // The tip label is waited for before it is used, then its visibility is waited for separately.
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish && list->noDataTipLabel; }));
    ASSERT_TRUE(wait_for([&] { return !list->noDataTipLabel->is_hidden(); }));
    EXPECT_EQ(list->tableView()->number_of_rows_in_section(0), 0);
}

}  // namespace
}  // namespace lx::test
