#include "community/messages/KXComPrivateChatTableViewController.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>

#include "community/editors/KXComEditTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComChatReceivedTableViewCell.h"
#include "community/messages/KXComChatSendTableViewCell.h"
#include "community/messages/KXComNoticeNavigation.h"
#include "community/messages/KXComUnreadReset.h"
#include "platform/graphics/AttributedText.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/widgets/RefreshControl.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/CommunityPrivateMessage.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

constexpr const char* kSendColor = "#008BEA";
constexpr const char* kSendingColor = "#C7C7C7";
// Rows are the text plus the bubble's padding and the time line.
constexpr double kRowExtra = 85;
constexpr double kCellExtra = 40;
constexpr double kReleaseDistance = 150;
constexpr double kKeyboardHideSeconds = 0.2;

std::shared_ptr<lx::Window> key_window() {
    auto application = lx::Application::shared();
    return application ? application->key_window() : nullptr;
}

}  // namespace

KXComPrivateChatTableViewController::KXComPrivateChatTableViewController(
    std::shared_ptr<CommunityUser> user)
    : chatUser_(std::move(user)) {}

KXComPrivateChatTableViewController::~KXComPrivateChatTableViewController() {
    auto& center = lx::NotificationCenter::default_center();
    center.remove_observer(showToken_);
    center.remove_observer(hideToken_);
    if (chatEditTextBgView_)
        chatEditTextBgView_->remove_from_superview();
}

std::shared_ptr<KXComPrivateChatTableViewController>
KXComPrivateChatTableViewController::initWithPrivateLetter(
    const std::shared_ptr<CommunityPrivateLetter>& letter) {
    auto chat = lx::ViewController::make<KXComPrivateChatTableViewController>(letter ? letter->user
                                                                                     : nullptr);
    chat->useLetter(letter);
    return chat;
}

std::weak_ptr<KXComPrivateChatTableViewController> KXComPrivateChatTableViewController::weakSelf() {
    return std::static_pointer_cast<KXComPrivateChatTableViewController>(shared_from_this());
}

void KXComPrivateChatTableViewController::useLetter(
    const std::shared_ptr<CommunityPrivateLetter>& letter) {
    privateLetter_ = letter;
    if (!letter)
        return;
    fetchRequest = std::make_shared<PrivateMessagesListRequest>(
        kPageSize, letter->user ? letter->user->uid : std::string(), letter->letter_id);
    if (sendButton_)
        sendButton_->set_enabled(true);
}

void KXComPrivateChatTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    auto window = key_window();
    totalHeight_ = window ? window->bounds().height() : view()->bounds().height();
    KXComAddition::setForumUITitle(*this, chatUser_ ? chatUser_->name : std::string());
    auto table = tableView();
    table->set_table_footer_view(nullptr);
    table->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    table->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    view()->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    // The input bar lies over the window's bottom: the list ends above it.
    const lx::Rect bounds = view()->bounds();
    table->set_frame(lx::Rect(bounds.x(), bounds.y(), bounds.width(),
                              std::max(0.0, bounds.height() - kBarHeight)));
    chatDataArray_.clear();
    // The screen starts its own load, which carries the unread reset.
    isAutoStartLoadData = false;
    creatSenderEditFrameViews();
    if (privateLetter_)
        loadConversation();
    else
        openConversation();
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    table->add_gesture_recognizer(
        std::make_shared<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->hiddenKeyBoard();
        }));
}

void KXComPrivateChatTableViewController::openConversation() {
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    CommunityWriteRequests::openPrivateChat(
        chatUser_,
        [weak](std::shared_ptr<CommunityPrivateLetter> letter, std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (error || !letter) {
                KXComShowToast::showFetchResultTipWithError(error);
                auto navigation = self ? self->navigation_controller() : nullptr;
                if (navigation && navigation->top_view_controller() == self)
                    navigation->pop(true);
                return;
            }
            if (!self)
                return;
            self->useLetter(letter);
            self->loadConversation();
        });
}

void KXComPrivateChatTableViewController::loadConversation() {
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    loadAllData_fromServer(nullptr, [weak](const std::optional<CommunityItems>&, bool,
                                           const std::optional<lx::Error>& error) {
        auto self = weak.lock();
        if (!self || !self->privateLetter_ || error)
            return;
        KXComUnreadReset::lowerAfterFirstPage(&CommunityUnreadCounts::notiByPriMessageCount,
                                              self->privateLetter_->unread_count, error);
        self->privateLetter_->unread_count = 0;
    });
}

void KXComPrivateChatTableViewController::creatSenderEditFrameViews() {
    const double width = view()->bounds().width();
    chatEditTextBgView_ =
        lx::View::make<lx::View>(lx::Rect(0, totalHeight_ - kBarHeight, width, kBarHeight));
    chatEditTextBgView_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    chatEditTextBgView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                               lx::AutoresizingFlexibleTopMargin);
    auto line = lx::View::make<lx::View>(lx::Rect(0, 0, width, 1));
    line->set_background_color(KXComTools::colorWithHexString("#DEDEDE"));
    chatEditTextBgView_->add_subview(line);

    chatEditTextView_ =
        KXComEditTextView::initWithFrame(lx::Rect(10, 10, width - 100, kInputHeight));
    chatEditTextView_->set_font(KXComResources::font(15));
    chatEditTextView_->set_corner_radius(5);
    chatEditTextView_->set_background_color(lx::Color::white());
    chatEditTextView_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    // On a computer's keyboard Return sends; Shift+Return breaks the line.
    chatEditTextView_->returnKeyAction = [weak] {
        if (auto self = weak.lock())
            self->didClickOnSendButton();
    };
    chatEditTextView_->add_action(lx::ControlEventEditingChanged, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->fitInputToText();
    });
    chatEditTextBgView_->add_subview(chatEditTextView_);

    sendButton_ = lx::View::make<lx::Button>(lx::Rect(width - 80, 10, 70, 30));
    sendButton_->set_autoresizing_mask(lx::AutoresizingFlexibleTopMargin);
    sendButton_->set_corner_radius(5);
    sendButton_->set_clips_to_bounds(true);
    sendButton_->set_title(KXComResources::string("kx_com_send", "发送"));
    sendButton_->set_title_color(KXComTools::colorWithHexString("#FFFFFF"));
    setSendColor(false);
    // Without the conversation there is nobody to send to.
    sendButton_->set_enabled(privateLetter_ != nullptr);
    sendButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->didClickOnSendButton();
    });
    chatEditTextBgView_->add_subview(sendButton_);
    fitInputToText();
}

void KXComPrivateChatTableViewController::fitInputToText() {
    // The input is as tall as its text laid out as it draws it, up to a few lines (beyond them
    // it scrolls), and never lower than its one line; the bar grows with it upwards from where
    // it stands.
    lx::TextContainer container;
    container.width = chatEditTextView_->bounds().width() - 2 * lx::TextView::kInset;
    const auto height = [&](const std::string& text) {
        return lx::AttributedText(text, chatEditTextView_->font(), lx::Color::black())
            .lay_out(container)
            ->size()
            .height;
    };
    // The empty line after a last line break, where the caret stands, counts as well.
    std::string text = chatEditTextView_->text();
    if (text.empty() || text.back() == '\n')
        text += " ";
    const double most = height(std::string(kInputLines - 1, '\n') + " ");
    const double input =
        std::max(kInputHeight, std::min(height(text), most) + 2 * lx::TextView::kInset);
    const double bar = input + kBarHeight - kInputHeight;
    const lx::Rect frame = chatEditTextBgView_->frame();
    if (frame.height() == bar)
        return;
    chatEditTextBgView_->set_frame(lx::Rect(frame.x(), frame.max_y() - bar, frame.width(), bar));
    setTableHeightAboveKeyboard(totalHeight_ - frame.max_y());
    resetTableViewContentOffset();
}

void KXComPrivateChatTableViewController::setSendColor(bool sending) {
    sendButton_->set_background_color(
        KXComTools::colorWithHexString(sending ? kSendingColor : kSendColor));
}

void KXComPrivateChatTableViewController::view_will_appear(bool animated) {
    KXComRequestTableViewController::view_will_appear(animated);
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    auto& center = lx::NotificationCenter::default_center();
    center.remove_observer(showToken_);
    center.remove_observer(hideToken_);
    showToken_ = center.add_observer(lx::Keyboard::kWillShowNotification,
                                     [weak](const lx::Notification& notification) {
                                         if (auto self = weak.lock())
                                             self->keyboardWillShow(notification);
                                     });
    hideToken_ = center.add_observer(lx::Keyboard::kWillHideNotification,
                                     [weak](const lx::Notification& notification) {
                                         if (auto self = weak.lock())
                                             self->keyboardWillHidden(notification);
                                     });
    if (auto window = key_window())
        window->add_subview(chatEditTextBgView_);
}

void KXComPrivateChatTableViewController::view_will_disappear(bool animated) {
    KXComRequestTableViewController::view_will_disappear(animated);
    hiddenKeyBoard();
    chatEditTextBgView_->remove_from_superview();
    auto& center = lx::NotificationCenter::default_center();
    center.remove_observer(showToken_);
    center.remove_observer(hideToken_);
    showToken_ = hideToken_ = 0;
}

void KXComPrivateChatTableViewController::setTableHeightAboveKeyboard(double keyboard) {
    // The screen's view may have been resized under the navigation bar since it loaded, so the
    // room is measured now rather than kept from then.
    lx::Rect table = tableView()->frame();
    table.size.height =
        std::max(0.0, view()->bounds().height() - chatEditTextBgView_->frame().height() - keyboard);
    tableView()->set_frame(table);
}

void KXComPrivateChatTableViewController::keyboardWillShow(const lx::Notification& notification) {
    const double keyboard =
        lx::Keyboard::frame(notification.user_info, lx::Keyboard::kFrameEndKey).height();
    lx::Rect bar = chatEditTextBgView_->frame();
    bar.origin.y = totalHeight_ - keyboard - bar.height();
    chatEditTextBgView_->set_frame(bar);
    setTableHeightAboveKeyboard(keyboard);
    resetTableViewContentOffset();
}

void KXComPrivateChatTableViewController::keyboardWillHidden(const lx::Notification&) {
    lx::View::animate(kKeyboardHideSeconds, [this] {
        lx::Rect bar = chatEditTextBgView_->frame();
        bar.origin.y = totalHeight_ - bar.height();
        chatEditTextBgView_->set_frame(bar);
        setTableHeightAboveKeyboard(0);
    });
    resetTableViewContentOffset();
}

void KXComPrivateChatTableViewController::hiddenKeyBoard() {
    if (chatEditTextView_)
        chatEditTextView_->resign_first_responder();
}

void KXComPrivateChatTableViewController::didClickOnSendButton() {
    setSendColor(true);
    const std::string text = chatEditTextView_->text();
    auto receiver = privateLetter_ ? privateLetter_->user : nullptr;
    if (text.empty() || !receiver) {
        setSendColor(false);
        return;
    }
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    CommunityWriteRequests::sendPrivateMessage(
        text, receiver,
        [weak, button = sendButton_](std::shared_ptr<CommunityPrivateMessage> message,
                                     std::optional<lx::Error> error) {
            button->set_background_color(KXComTools::colorWithHexString(kSendColor));
            auto self = weak.lock();
            if (error) {
                if (self)
                    self->hiddenKeyBoard();
                KXComShowToast::showFetchResultTipWithError(error);
                return;
            }
            if (!self || !message)
                return;
            self->chatEditTextView_->set_text({});
            self->chatEditTextView_->updateEditTextView();
            self->fitInputToText();
            self->sentSinceLatestPage_.push_back(message);
            self->insertCellWithPrivateMessage_isMore(message, false);
        });
}

void KXComPrivateChatTableViewController::insertCellWithPrivateMessage_isMore(
    const std::shared_ptr<CommunityPrivateMessage>& message,
    bool is_more) {
    if (!message)
        return;
    auto text = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
        lx::Size(view()->bounds().width() - 142, FLT_MAX), KXComResources::font(15),
        message->content, 2, {}, KXComTools::colorWithHexString("#333333"));
    const int row = is_more ? 0 : static_cast<int>(chatDataArray_.size());
    chatDataArray_.insert(chatDataArray_.begin() + row, ChatRow{message, text});
    tableView()->insert_rows_at({lx::IndexPath{0, row}});
    tableView()->scroll_to_row_at(lx::IndexPath{0, row}, lx::TableViewScrollPosition::Bottom,
                                  false);
}

void KXComPrivateChatTableViewController::resetTableViewContentOffset() {
    auto table = tableView();
    if (!chatDataArray_.empty()) {
        table->scroll_to_row_at(lx::IndexPath{0, static_cast<int>(chatDataArray_.size()) - 1},
                                lx::TableViewScrollPosition::Bottom, false);
        return;
    }
    const double content = table->content_size().height;
    const double height = table->bounds().height();
    if (content > height)
        table->set_content_offset(lx::Point(table->content_offset().x, content - height), false);
}

int KXComPrivateChatTableViewController::number_of_rows_in_section(lx::TableView&, int) {
    if (noDataTipLabel)
        noDataTipLabel->set_hidden(!chatDataArray_.empty());
    return static_cast<int>(chatDataArray_.size());
}

std::optional<double> KXComPrivateChatTableViewController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    if (index_path.row < 0 || index_path.row >= static_cast<int>(chatDataArray_.size()))
        return 0.0;
    return KXComChatRecodTableViewCell::bubbleTextSize(chatDataArray_[index_path.row].mutitext)
               .height +
           kRowExtra;
}

std::shared_ptr<lx::TableViewCell> KXComPrivateChatTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    if (index_path.row < 0 || index_path.row >= static_cast<int>(chatDataArray_.size()))
        return KXComRequestTableViewController::cell_for_row_at(table, index_path);
    const ChatRow& row = chatDataArray_[index_path.row];
    const auto creator = row.privateMessage->creator;
    const bool mine = creator && creator->uid == CommunitySession::shareInstance().uid();
    std::shared_ptr<KXComChatRecodTableViewCell> cell;
    if (mine) {
        cell = std::dynamic_pointer_cast<KXComChatRecodTableViewCell>(
            table.dequeue_reusable_cell(KXComChatSendTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = lx::View::make<KXComChatSendTableViewCell>();
    } else {
        cell = std::dynamic_pointer_cast<KXComChatRecodTableViewCell>(
            table.dequeue_reusable_cell(KXComChatReceivedTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = lx::View::make<KXComChatReceivedTableViewCell>();
    }
    std::weak_ptr<KXComPrivateChatTableViewController> weak = weakSelf();
    cell->clickOnUser = [weak, creator] {
        if (auto self = weak.lock())
            KXComNoticeNavigation::openUser(*self, creator);
    };
    cell->reloadTabelViewCellWithMessage_mutiText_cellSize(
        row.privateMessage, row.mutitext,
        lx::Size(table.bounds().width(),
                 KXComChatRecodTableViewCell::bubbleTextSize(row.mutitext).height + kCellExtra));
    return cell;
}

void KXComPrivateChatTableViewController::refreshScrollViewDidScroll_haveNextPage(
    lx::ScrollView& scroll_view,
    bool have_next_page) {
    auto refresh = refreshControl();
    if (!refresh)
        return;
    const double y = scroll_view.content_offset().y;
    if (!have_next_page) {
        refresh->set_title(KXComResources::string("kx_com_last_Page", "已经是最后一页了"));
    } else if (y < -kReleaseDistance) {
        refresh->set_title(KXComResources::string("kx_com_loadingFingerUP", "松手即可加载"));
    } else if (y < 0) {
        refresh->set_title(
            KXComResources::string("kx_com_pullDownLoadHistoryFeed", "下拉可以加载历史聊天记录"));
    }
}

void KXComPrivateChatTableViewController::refreshScrollViewDidEndDragging_haveNextPage(
    lx::ScrollView& scroll_view,
    bool) {
    auto refresh = refreshControl();
    if (isScrollToBottom(scroll_view) && !pullUpRunning_ &&
        !(refresh && refresh->is_refreshing())) {
        pullUpRunning_ = true;
        loadMoreData();
    }
}

void KXComPrivateChatTableViewController::refreshData() {
    if (fetchRequest && haveNextPage()) {
        loadNextPageDataFromServer({});
        return;
    }
    if (auto refresh = refreshControl())
        refresh->end_refreshing();
}

void KXComPrivateChatTableViewController::loadMoreData() {
    if (!fetchRequest) {
        pullUpRunning_ = false;
        if (auto refresh = refreshControl())
            refresh->end_refreshing();
        return;
    }
    // While another load runs, its reply clears the mark.
    if (!isLoadFinish)
        return;
    // The page asked for now is read after every message sent so far was stored.
    sentSinceLatestPage_.clear();
    refreshNewDataFromServer({});
}

void KXComPrivateChatTableViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish) {
    if (error || !items)
        return;
    for (const auto& item : *items)
        insertCellWithPrivateMessage_isMore(
            std::dynamic_pointer_cast<CommunityPrivateMessage>(item), false);
}

void KXComPrivateChatTableViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish) {
    pullUpRunning_ = false;
    if (!error && items) {
        chatDataArray_.clear();
        tableView()->reload_data();
        std::set<std::string> carried;
        for (const auto& item : *items) {
            auto message = std::dynamic_pointer_cast<CommunityPrivateMessage>(item);
            if (message)
                carried.insert(message->messageID);
            insertCellWithPrivateMessage_isMore(message, false);
        }
        // Sent after the page was read: later than all it carries.
        for (const auto& message : sentSinceLatestPage_) {
            if (!carried.contains(message->messageID))
                insertCellWithPrivateMessage_isMore(message, false);
        }
    }
    resetTableViewContentOffset();
}

void KXComPrivateChatTableViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish) {
    pullUpRunning_ = false;
    if (error || !items)
        return;
    for (const auto& item : *items)
        insertCellWithPrivateMessage_isMore(
            std::dynamic_pointer_cast<CommunityPrivateMessage>(item), true);
}
