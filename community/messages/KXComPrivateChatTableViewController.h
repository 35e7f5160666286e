#pragma once

#include <memory>
#include <vector>

#include "community/foundation/KXComRequestTableViewController.h"
#include "platform/foundation/NotificationCenter.h"

class CommunityPrivateLetter;
class CommunityPrivateMessage;
class CommunityUser;
class KXComEditTextView;
class KXComMutiText;
namespace lx {
class Button;
class View;
}  // namespace lx

// A private conversation between the login user and one other user: the messages as speech
// bubbles (the other side's on the left, the login user's on the right), older messages by
// pulling down, the latest page again by pulling up past the end, and an input bar with a send
// button at the bottom of the window. Opened with the other user, the screen first opens the
// conversation; send stays off until it is known. A message sent while the latest page is on its
// way stays shown when that page lands. Main thread only.
class KXComPrivateChatTableViewController : public KXComRequestTableViewController {
public:
    static constexpr int kPageSize = 20;
    // The input bar with the input at one line; the input grows to show up to four.
    static constexpr double kBarHeight = 50;
    static constexpr double kInputHeight = 30;
    static constexpr int kInputLines = 4;

    // A shown message with its text, laid out once when the row is made.
    struct ChatRow {
        std::shared_ptr<CommunityPrivateMessage> privateMessage;
        std::shared_ptr<KXComMutiText> mutitext;
    };

    // initWithUser: the conversation is opened when the view loads.
    explicit KXComPrivateChatTableViewController(std::shared_ptr<CommunityUser> user);
    ~KXComPrivateChatTableViewController() override;
    // A conversation from the letters list.
    static std::shared_ptr<KXComPrivateChatTableViewController> initWithPrivateLetter(
        const std::shared_ptr<CommunityPrivateLetter>& letter);
    const char* class_name() const override { return "KXComPrivateChatTableViewController"; }

    const std::shared_ptr<CommunityPrivateLetter>& privateLetter() const { return privateLetter_; }
    const std::shared_ptr<CommunityUser>& chatUser() const { return chatUser_; }
    const std::vector<ChatRow>& chatDataArray() const { return chatDataArray_; }
    // Holds a message to the text view's default length, in composed characters.
    const std::shared_ptr<KXComEditTextView>& chatEditTextView() const { return chatEditTextView_; }
    const std::shared_ptr<lx::View>& chatEditTextBgView() const { return chatEditTextBgView_; }
    const std::shared_ptr<lx::Button>& sendButton() const { return sendButton_; }

    // The one way rows are added: at the top for an older message, else at the end.
    void insertCellWithPrivateMessage_isMore(
        const std::shared_ptr<CommunityPrivateMessage>& message,
        bool is_more);
    void didClickOnSendButton();
    void hiddenKeyBoard();
    // The keyboard's room: the bar rides on top of it and the list ends above the bar.
    void keyboardWillShow(const lx::Notification& notification);
    void keyboardWillHidden(const lx::Notification& notification);
    // Scrolls to the latest message.
    void resetTableViewContentOffset();

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    void refreshScrollViewDidScroll_haveNextPage(lx::ScrollView& scroll_view,
                                                 bool have_next_page) override;
    void refreshScrollViewDidEndDragging_haveNextPage(lx::ScrollView& scroll_view,
                                                      bool have_next_page) override;
    // Pulling down: older messages. Pulling up: the latest page again.
    void refreshData() override;
    void loadMoreData() override;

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

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    std::weak_ptr<KXComPrivateChatTableViewController> weakSelf();
    void openConversation();
    void useLetter(const std::shared_ptr<CommunityPrivateLetter>& letter);
    void loadConversation();
    void creatSenderEditFrameViews();
    void setSendColor(bool sending);
    void fitInputToText();
    void setTableHeightAboveKeyboard(double keyboard);

    std::shared_ptr<CommunityPrivateLetter> privateLetter_;
    std::shared_ptr<CommunityUser> chatUser_;
    std::vector<ChatRow> chatDataArray_;
    std::shared_ptr<KXComEditTextView> chatEditTextView_;
    std::shared_ptr<lx::View> chatEditTextBgView_;
    std::shared_ptr<lx::Button> sendButton_;
    double totalHeight_ = 0;
    lx::NotificationCenter::Token showToken_ = 0;
    lx::NotificationCenter::Token hideToken_ = 0;
    // A pull-up load of the latest page is on its way.
    bool pullUpRunning_ = false;
    // The messages sent here since the latest page was asked for. That page replaces every row
    // and may have been read before they were stored, so its rows are followed by those of them
    // it does not carry.
    std::vector<std::shared_ptr<CommunityPrivateMessage>> sentSinceLatestPage_;
};
