#include "community/messages/KXComNoticeSystemViewController.h"

#include "community/feeds/KXComFeedTableViewController.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComCommentMenuViewController.h"
#include "community/messages/KXComLikeTableViewController.h"
#include "community/messages/KXComNoticeListTableViewCell.h"
#include "community/messages/KXComPrivateLetterTableViewController.h"
#include "community/messages/KXComRemoteNoticeViewController.h"
#include "community/messages/KXComUnreadReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

constexpr const char* kCellIdentifier = "cellId";

}  // namespace

KXComNoticeSystemViewController::~KXComNoticeSystemViewController() {
    stopObserving();
}

std::weak_ptr<KXComNoticeSystemViewController> KXComNoticeSystemViewController::weakSelf() {
    return std::static_pointer_cast<KXComNoticeSystemViewController>(shared_from_this());
}

void KXComNoticeSystemViewController::view_did_load() {
    KXComViewController::view_did_load();
    KXComAddition::setForumUIBackButton(*this);
    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_message", "消息"));
    titles_ = {KXComResources::string("kx_com_comment", "评论"),
               KXComResources::string("kx_com_favour", "赞"),
               KXComResources::string("kx_com_@me", "@我"),
               KXComResources::string("kx_com_notification", "通知"),
               KXComResources::string("kx_com_managerPrivateMessage", "管理员私信")};
    images_ = {"kx_forum_notice_comment", "kx_forum_notice_like", "kx_com_at_mark",
               "kx_forum_notice_systemnotice", "kx_forum_notice_privateletter"};
    tableView_ = lx::View::make<lx::TableView>(view()->bounds());
    tableView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                      lx::AutoresizingFlexibleHeight);
    tableView_->set_row_height(kRowHeight);
    auto self = weakSelf().lock();
    tableView_->set_data_source(std::static_pointer_cast<lx::TableViewDataSource>(self));
    tableView_->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(self));
    view()->add_subview(tableView_);
    tableView_->reload_data();
    // No empty rows below the five.
    tableView_->set_table_footer_view(lx::View::make<lx::View>());
    tableView_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    refreshMessageData();
}

void KXComNoticeSystemViewController::view_will_appear(bool animated) {
    KXComViewController::view_will_appear(animated);
    tableView_->reload_data();
    stopObserving();
    auto& center = lx::NotificationCenter::default_center();
    auto weak = weakSelf();
    observers_.push_back(center.add_observer(lx::Application::kWillEnterForegroundNotification,
                                             [weak](const lx::Notification&) {
                                                 if (auto self = weak.lock())
                                                     self->refreshMessageData();
                                             }));
    observers_.push_back(center.add_observer(CommunityService::unreadRefreshNotification,
                                             [weak](const lx::Notification&) {
                                                 if (auto self = weak.lock())
                                                     self->reloadData();
                                             }));
}

void KXComNoticeSystemViewController::view_will_disappear(bool animated) {
    KXComViewController::view_will_disappear(animated);
    stopObserving();
}

void KXComNoticeSystemViewController::stopObserving() {
    for (auto token : observers_)
        lx::NotificationCenter::default_center().remove_observer(token);
    observers_.clear();
}

void KXComNoticeSystemViewController::refreshMessageData() {
    configActivities_.push_back(lx::NetworkActivityIndicator::begin());
    auto weak = weakSelf();
    CommunityWriteRequests::requestConfigData(
        [weak](const nlohmann::json&, const std::optional<lx::Error>&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!self->configActivities_.empty())
                self->configActivities_.pop_back();
            self->reloadData();
        });
}

void KXComNoticeSystemViewController::reloadData() {
    tableView_->reload_data();
}

bool KXComNoticeSystemViewController::hasUnread(int row) const {
    const auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    switch (row) {
        case CommentRow:
            return counts.notiByCommentCount > 0;
        case LikeRow:
            return counts.notiByLikeCount > 0;
        case MentionRow:
            return counts.notiByAtCount > 0;
        case AdministratorRow:
            return counts.notiByAdministratorCount > 0;
        case PrivateLetterRow:
            return counts.notiByPriMessageCount > 0;
        default:
            return false;
    }
}

int KXComNoticeSystemViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(titles_.size());
}

std::shared_ptr<lx::TableViewCell> KXComNoticeSystemViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComNoticeListTableViewCell>(
        table.dequeue_reusable_cell(kCellIdentifier));
    if (!cell) {
        cell = lx::View::make<KXComNoticeListTableViewCell>(
            lx::TableViewCellStyle::Default, kCellIdentifier,
            lx::Size(table.bounds().width(), table.row_height()));
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    const int row = index_path.row;
    if (row >= 0 && row < static_cast<int>(titles_.size()) &&
        row < static_cast<int>(images_.size()))
        cell->reloadCellWithImage_title_isNotice(KXComResources::image(images_[row]), titles_[row],
                                                 hasUnread(row));
    return cell;
}

std::shared_ptr<lx::ViewController> KXComNoticeSystemViewController::screenForRow(int row) {
    switch (row) {
        case CommentRow:
            return lx::ViewController::make<KXComCommentMenuViewController>();
        case LikeRow:
            return lx::ViewController::make<KXComLikeTableViewController>();
        case MentionRow: {
            auto mentions = lx::ViewController::make<KXComFeedTableViewController>(
                std::make_shared<MentionFeedsListRequest>(kPageSize));
            // Loaded first: its set-up sets the title and takes the pages.
            mentions->view();
            KXComAddition::setTitleViewWithTitle(*mentions,
                                                 KXComResources::string("kx_com_@me", "@我"));
            mentions->isAutoStartLoadData = false;
            mentions->loadAllData_fromServer(nullptr, [](const std::optional<CommunityItems>&, bool,
                                                         const std::optional<lx::Error>& error) {
                KXComUnreadReset::clearAfterFirstPage(&CommunityUnreadCounts::notiByAtCount, error);
            });
            return mentions;
        }
        case AdministratorRow:
            return lx::ViewController::make<KXComRemoteNoticeViewController>();
        case PrivateLetterRow:
            return lx::ViewController::make<KXComPrivateLetterTableViewController>();
        default:
            return nullptr;
    }
}

void KXComNoticeSystemViewController::did_select_row_at(lx::TableView&,
                                                        const lx::IndexPath& index_path) {
    auto navigation = navigation_controller();
    if (!navigation)
        return;
    if (auto screen = screenForRow(index_path.row))
        navigation->push(std::move(screen), true);
}
