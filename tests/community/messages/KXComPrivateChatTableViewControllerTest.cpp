#include <cmath>

#include "community/editors/KXComEditTextView.h"
#include "community/messages/KXComChatReceivedTableViewCell.h"
#include "community/messages/KXComChatSendTableViewCell.h"
#include "community/messages/KXComPrivateChatTableViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityPrivateMessage.h"
#include "services/community/CommunitySession.h"
#include "tests/community/messages/KXComMessagesTest.h"
#include "tests/support/HoldingCommunityBackend.h"

namespace lx::test {
namespace {

class KXComPrivateChatTableViewControllerTest : public KXComMessagesTest {
protected:
    static std::string content(const KXComPrivateChatTableViewController& chat, size_t row) {
        return chat.chatDataArray().at(row).privateMessage->content;
    }
    static std::vector<std::string> contents(const KXComPrivateChatTableViewController& chat) {
        std::vector<std::string> texts;
        for (const auto& row : chat.chatDataArray())
            texts.push_back(row.privateMessage->content);
        return texts;
    }
    // Types the text and sends it with the button; waits until it shows.
    static void send_from(KXComPrivateChatTableViewController& chat, const std::string& text) {
        const size_t rows = chat.chatDataArray().size();
        chat.chatEditTextView()->set_text(text);
        chat.didClickOnSendButton();
        ASSERT_TRUE(wait_for([&] { return chat.chatDataArray().size() == rows + 1; }));
    }
};

// A message sent while the latest page is on its way shows after that page, once, whether the
// server read the page before the message was stored (it does not carry it) or after.
TEST_F(KXComPrivateChatTableViewControllerTest, AMessageSentBeforeTheFirstPageCameStaysOnce) {
    using Hold = HoldingCommunityBackend::Hold;
    use_seeded_community();
    new_account("抢先说");
    struct Case {
        const char* name;
        Hold hold;
        std::shared_ptr<CommunityUser> partner;
    };
    const Case cases[] = {
        {"page read before the send", Hold::Reply, seeded_user(kAssistant, "官方助手")},
        {"page read after it", Hold::Request, seeded_user(kEditor, "灵犀小编")},
    };
    for (const auto& [name, hold, partner] : cases) {
        SCOPED_TRACE(name);
        auto letter = open_chat(partner);
        send_message("早先", partner);
        auto holding = HoldingCommunityBackend::install("PrivateMessages", hold);

        auto chat = KXComPrivateChatTableViewController::initWithPrivateLetter(letter);
        show(chat);
        ASSERT_TRUE(wait_for([&] { return holding->held() == 1; }));
        ASSERT_NO_FATAL_FAILURE(send_from(*chat, "路上发的"));
        ASSERT_NO_FATAL_FAILURE(send_from(*chat, "又一条"));
        holding->release();
        ASSERT_TRUE(wait_for([&] { return chat->hasLoadedFirstPage(chat->fetchRequest); }));
        settle();
        EXPECT_EQ(contents(*chat), (std::vector<std::string>{"早先", "路上发的", "又一条"}));
        EXPECT_EQ(chat->tableView()->number_of_rows_in_section(0), 3);
    }
}

// The pull-up's page replaces the rows too: a message sent while it is on its way stays. Once a
// later page was asked for after it, that page alone tells: twenty newer messages push it out.
TEST_F(KXComPrivateChatTableViewControllerTest, APullUpKeepsAMessageSentMeanwhileUntilANewerPage) {
    use_seeded_community();
    new_account("边拉边说");
    auto assistant = seeded_user(kAssistant, "官方助手");
    auto letter = open_chat(assistant);
    send_message("早先", assistant);
    auto chat = KXComPrivateChatTableViewController::initWithPrivateLetter(letter);
    show(chat);
    ASSERT_TRUE(wait_for([&] { return chat->hasLoadedFirstPage(chat->fetchRequest); }));
    settle();

    auto holding =
        HoldingCommunityBackend::install("PrivateMessages", HoldingCommunityBackend::Hold::Reply);
    chat->loadMoreData();
    ASSERT_TRUE(wait_for([&] { return holding->held() == 1; }));
    ASSERT_NO_FATAL_FAILURE(send_from(*chat, "拉的时候发的"));
    holding->release();
    ASSERT_TRUE(wait_for([&] { return chat->isLoadFinish; }));
    settle();
    EXPECT_EQ(contents(*chat), (std::vector<std::string>{"早先", "拉的时候发的"}));

    for (int i = 0; i < KXComPrivateChatTableViewController::kPageSize; ++i)
        send_message("后来" + std::to_string(i), assistant);
    chat->loadMoreData();
    ASSERT_TRUE(wait_for([&] { return chat->isLoadFinish; }));
    settle();
    const auto shown = contents(*chat);
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "后来0");
    EXPECT_EQ(shown.back(), "后来19");
}

TEST_F(KXComPrivateChatTableViewControllerTest, OpensFromAUserPagesBackAndSends) {
    use_seeded_community();
    new_account("我自己");
    request_config();  // brings the assistant's two welcome messages
    auto assistant = seeded_user(kAssistant, "官方助手");
    for (int i = 0; i < 23; ++i)
        send_message("消息" + std::to_string(i), assistant);
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    counts.notiByPriMessageCount = 1;

    auto chat = ViewController::make<KXComPrivateChatTableViewController>(assistant);
    chat->view();
    // Until the conversation is open there is nobody to send to.
    EXPECT_FALSE(chat->sendButton()->is_enabled());
    chat->chatEditTextView()->set_text("太早了");
    chat->didClickOnSendButton();
    show(chat);
    EXPECT_EQ(chat->chatEditTextBgView()->superview().get(), &window());
    ASSERT_TRUE(wait_for([&] { return chat->chatDataArray().size() == 20 && chat->isLoadFinish; }));
    EXPECT_TRUE(chat->sendButton()->is_enabled());
    EXPECT_EQ(chat->chatEditTextView()->text(), "太早了");  // nothing went out
    EXPECT_EQ(content(*chat, 0), "消息3");
    EXPECT_EQ(content(*chat, 19), "消息22");
    // Lowered by the conversation's two unread messages, but not below 0.
    EXPECT_EQ(counts.notiByPriMessageCount, 0);
    EXPECT_EQ(chat->privateLetter()->unread_count, 0);

    // Pulling down brings the older messages above, the oldest first.
    chat->refreshData();
    ASSERT_TRUE(wait_for([&] { return chat->chatDataArray().size() == 25 && chat->isLoadFinish; }));
    EXPECT_EQ(content(*chat, 0), "你好，欢迎来到灵犀社区！我是官方助手。");
    EXPECT_EQ(content(*chat, 2), "消息0");
    EXPECT_FALSE(chat->haveNextPage());
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComChatReceivedTableViewCell>(
        chat->tableView()->cell_for_row_at({0, 0})));

    chat->chatEditTextView()->set_text("收到");
    chat->didClickOnSendButton();
    ASSERT_TRUE(wait_for([&] { return chat->chatDataArray().size() == 26; }));
    EXPECT_EQ(content(*chat, 25), "收到");
    EXPECT_EQ(chat->chatEditTextView()->text(), "");
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComChatSendTableViewCell>(
        chat->tableView()->cell_for_row_at({0, 25})));
    // Rows and bubbles lie on whole points, whatever the text measures: a bubble's caps stay
    // sharp and its copy is its picture's own pixels.
    auto whole = [](const Rect& r) {
        return r.x() == std::floor(r.x()) && r.y() == std::floor(r.y()) &&
               r.width() == std::floor(r.width()) && r.height() == std::floor(r.height());
    };
    for (int row = 0; row < 26; ++row) {
        auto cell = std::dynamic_pointer_cast<KXComChatRecodTableViewCell>(
            chat->cell_for_row_at(*chat->tableView(), {0, row}));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(whole(chat->tableView()->rect_for_row_at({0, row}))) << content(*chat, row);
        EXPECT_TRUE(whole(cell->bgImageView()->frame())) << content(*chat, row);
    }

    // An empty input sends nothing.
    chat->didClickOnSendButton();
    settle();
    EXPECT_EQ(chat->chatDataArray().size(), 26u);

    // The bar leaves the window while another screen covers the chat, and comes back.
    chat->navigation_controller()->push(ViewController::make<ViewController>(), false);
    settle();
    EXPECT_FALSE(chat->chatEditTextBgView()->superview());
    chat->navigation_controller()->pop(false);
    settle();
    EXPECT_EQ(chat->chatEditTextBgView()->superview().get(), &window());
}

TEST_F(KXComPrivateChatTableViewControllerTest, TheInputHoldsAMessageToAThousandCharacters) {
    use_seeded_community();
    new_account("话痨");
    auto chat = ViewController::make<KXComPrivateChatTableViewController>(
        seeded_user(kAssistant, "官方助手"));
    show(chat);
    ASSERT_TRUE(wait_for([&] { return chat->privateLetter() && chat->isLoadFinish; }));
    settle();
    const size_t shown = chat->chatDataArray().size();
    auto input = chat->chatEditTextView();
    ASSERT_TRUE(driver().tap(input));

    // A paste past the limit is refused whole, with the notice.
    std::string over;
    for (int i = 0; i < 1001; ++i)
        over += "字";
    Pasteboard::general().set_string(over);
    ASSERT_TRUE(TextInput::paste());
    EXPECT_EQ(input->text(), "");
    EXPECT_FALSE(input->noticeLabel()->is_hidden());

    // Up to the limit, where a composed character counts once, the input takes text; a key at the
    // limit is refused.
    std::string full;
    for (int i = 0; i < 999; ++i)
        full += "a";
    full += "👍🏽";
    Pasteboard::general().set_string(full);
    ASSERT_TRUE(TextInput::paste());
    EXPECT_EQ(input->text(), full);
    TextInput::insert_text("b");
    EXPECT_EQ(input->text(), full);
    EXPECT_EQ(Text::composed_count(input->text()), 1000u);

    // The service takes 300 characters: a longer message comes back with its error, and the
    // text stays for the player to shorten.
    ASSERT_TRUE(driver().tap(chat->sendButton()));
    ASSERT_TRUE(wait_for([&] { return toast_text() == "私信消息太长啦"; }));
    EXPECT_EQ(input->text(), full);
    EXPECT_FALSE(input->is_first_responder());
    EXPECT_EQ(chat->chatDataArray().size(), shown);
}

TEST_F(KXComPrivateChatTableViewControllerTest, TheBarRidesOnTheKeyboardAndTheLatestStaysInView) {
    use_seeded_community();
    new_account("键盘手");
    auto assistant = seeded_user(kAssistant, "官方助手");
    for (int i = 0; i < 12; ++i)
        send_message("第" + std::to_string(i) + "条", assistant);
    auto chat = ViewController::make<KXComPrivateChatTableViewController>(assistant);
    show(chat);
    ASSERT_TRUE(wait_for([&] { return chat->chatDataArray().size() == 12 && chat->isLoadFinish; }));
    settle();
    auto table = chat->tableView();
    auto bar = chat->chatEditTextBgView();
    const Rect rested_bar = bar->frame();
    const double rested_height = table->frame().height();
    EXPECT_EQ(rested_bar.max_y(), window().bounds().height());
    const auto latest_in_view = [&] {
        const Rect last = table->rect_for_row_at({0, 11});
        return last.max_y() <= table->content_offset().y + table->bounds().height() + 0.5;
    };

    ASSERT_TRUE(driver().tap(chat->chatEditTextView()));
    settle();
    const double keyboard = Keyboard::height(Device::current());
    EXPECT_DOUBLE_EQ(bar->frame().max_y(), window().bounds().height() - keyboard);
    EXPECT_DOUBLE_EQ(table->frame().height(), rested_height - keyboard);
    EXPECT_TRUE(latest_in_view());

    chat->hiddenKeyBoard();
    settle();
    EXPECT_EQ(bar->frame(), rested_bar);
    EXPECT_DOUBLE_EQ(table->frame().height(), rested_height);
    EXPECT_TRUE(latest_in_view());

    // Covered by another screen, the chat no longer follows the keyboard.
    chat->navigation_controller()->push(ViewController::make<ViewController>(), false);
    settle();
    NotificationCenter::default_center().post(
        Keyboard::kWillShowNotification, {},
        nlohmann::json{
            {Keyboard::kFrameEndKey, {{"x", 0}, {"y", 400}, {"width", 375}, {"height", 267}}}});
    EXPECT_DOUBLE_EQ(table->frame().height(), rested_height);
}

TEST_F(KXComPrivateChatTableViewControllerTest, ReturnSendsWhatTheInputShows) {
    use_seeded_community();
    new_account("回车手");
    auto chat = ViewController::make<KXComPrivateChatTableViewController>(
        seeded_user(kAssistant, "官方助手"));
    show(chat);
    ASSERT_TRUE(wait_for([&] { return chat->privateLetter() && chat->isLoadFinish; }));
    settle();
    const size_t shown = chat->chatDataArray().size();
    auto input = chat->chatEditTextView();
    auto bar = chat->chatEditTextBgView();
    auto table = chat->tableView();
    ASSERT_TRUE(driver().tap(input));
    settle();
    const Rect one_line = bar->frame();
    const double keyboard = Keyboard::height(Device::current());

    // Shift+Return types a line break; the input grows to show both lines, the bar rising
    // from the keyboard and the list ending above it.
    TextInput::insert_text("九点上线");
    ASSERT_TRUE(TextInput::insert_text("\n"));
    TextInput::insert_text("不见不散");
    EXPECT_EQ(input->text(), "九点上线\n不见不散");
    EXPECT_GT(input->frame().height(), 30 + input->font().line_height() / 2);
    EXPECT_EQ(input->content_offset().y, 0);
    EXPECT_DOUBLE_EQ(bar->frame().height() - input->frame().height(), 20);
    EXPECT_DOUBLE_EQ(bar->frame().max_y(), window().bounds().height() - keyboard);
    EXPECT_DOUBLE_EQ(chat->sendButton()->frame().max_y(), bar->bounds().height() - 10);
    EXPECT_DOUBLE_EQ(table->frame().height(),
                     chat->view()->bounds().height() - bar->frame().height() - keyboard);

    // Return sends what the input holds; the input goes back to one line.
    ASSERT_TRUE(TextInput::press_return());
    ASSERT_TRUE(wait_for([&] { return chat->chatDataArray().size() == shown + 1; }));
    EXPECT_EQ(content(*chat, shown), "九点上线\n不见不散");
    EXPECT_EQ(input->text(), "");
    EXPECT_TRUE(input->is_first_responder());
    EXPECT_EQ(bar->frame(), one_line);

    // Past four lines the input stops growing and scrolls.
    TextInput::insert_text("一\n二\n三\n四");
    const double four = input->frame().height();
    TextInput::insert_text("\n五");
    EXPECT_EQ(input->frame().height(), four);
    EXPECT_GT(input->content_offset().y, 0);
}

TEST_F(KXComPrivateChatTableViewControllerTest, AFailedOpenLeavesTheScreen) {
    new_account("我自己");
    auto root = ViewController::make<ViewController>();
    show(root);
    // Nobody: the service refuses the conversation.
    auto nobody = seeded_user("5c7a00000000000000000bad", "无人");
    auto chat = ViewController::make<KXComPrivateChatTableViewController>(nobody);
    root->navigation_controller()->push(chat, false);
    settle();
    ASSERT_TRUE(wait_for([&] { return top_screen() == root; }));
    settle();
    EXPECT_FALSE(chat->chatEditTextBgView()->superview());
}

}  // namespace
}  // namespace lx::test
