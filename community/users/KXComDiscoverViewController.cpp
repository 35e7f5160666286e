#include "community/users/KXComDiscoverViewController.h"

#include <algorithm>

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComFindTableViewCell.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComUserInfoBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"

using Discover = KXComDiscoverViewController;

KXComDiscoverViewController::~KXComDiscoverViewController() {
    stopObserving();
}

const std::vector<Discover::Row>& KXComDiscoverViewController::rowsOf(int section) {
    static const std::vector<Row> none;
    static const std::vector<Row> mine = {
        {"kx_news_notice", "我的消息", "kx_notice_f", true, &Discover::tranToUsersNotice},
        {"kx_com_user_collection", "我的收藏", "kx_fav+", true, &Discover::tranToUsersFavourites},
        {"kx_com_friend", "好友圈", "kx_friend", true, &Discover::tranToCircleFriends},
        {"kx_follow_topic", "我关注的话题", "kx_follow_topic", true,
         &Discover::tranToFollowedTopic},
        {"kx_my_gallery", "我的图册", "kx_my_gallery", true, &Discover::tranToAlbum},
    };
    static const std::vector<Row> recommended = {
        {"kx_com_nearbyRecommend", "附近内容", "kx_near", true, &Discover::tranToNearby},
        {"kx_nearbyuser", "附近用户", "kx_nearbyuser", true, &Discover::tranToNearbyUsers},
        {"kx_com_newcontent", "实时内容", "kx_newcontent", false, &Discover::tranToRealTimeFeeds},
        {"kx_com_user_recommend", "用户推荐", "user_recommend", false,
         &Discover::tranToRecommendUsers},
        {"topic_recommend", "话题推荐", "topic_recommend", false, &Discover::tranToRecommendTopics},
    };
    switch (section) {
        case MineSection:
            return mine;
        case RecommendSection:
            return recommended;
        default:
            return none;
    }
}

std::weak_ptr<KXComDiscoverViewController> KXComDiscoverViewController::weak_discover() {
    return std::static_pointer_cast<KXComDiscoverViewController>(shared_from_this());
}

void KXComDiscoverViewController::view_did_load() {
    KXComViewController::view_did_load();
    KXComAddition::setForumUIBackButton(*this);
    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_find", "我的"));

    tableView_ = lx::View::make<lx::TableView>(view()->bounds());
    tableView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                      lx::AutoresizingFlexibleHeight);
    tableView_->set_row_height(KXComFindTableViewCell::rowHeight);
    tableView_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    auto self = weak_discover().lock();
    tableView_->set_data_source(std::static_pointer_cast<lx::TableViewDataSource>(self));
    tableView_->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(self));
    view()->add_subview(tableView_);

    settingButton_ = lx::View::make<lx::Button>(lx::Rect(0, 0, 20, 20));
    settingButton_->set_background_image(KXComResources::image("kx_setting_normal"));
    settingButton_->set_background_image(KXComResources::image("kx_setting_highlighted"),
                                         lx::ControlStateHighlighted);
    settingButton_->set_accessibility_label(KXComResources::string("kx_com_setting", "设置"));
    auto weak = weak_discover();
    settingButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto strong = weak.lock())
            strong->tranToSetting();
    });
    navigation_item().set_right_item(KXComBarButtonItem::initWithCustomView(settingButton_));
}

void KXComDiscoverViewController::view_will_appear(bool animated) {
    KXComViewController::view_will_appear(animated);
    stopObserving();
    auto weak = weak_discover();
    auto& center = lx::NotificationCenter::default_center();
    observers_.push_back(center.add_observer(CommunityService::unreadRefreshNotification,
                                             [weak](const lx::Notification&) {
                                                 if (auto self = weak.lock())
                                                     self->refreshNoticeItemViews();
                                             }));
    observers_.push_back(center.add_observer(lx::Application::kWillEnterForegroundNotification,
                                             [weak](const lx::Notification&) {
                                                 if (auto self = weak.lock())
                                                     self->refreshMessageData();
                                             }));
    tableView_->reload_data();
}

void KXComDiscoverViewController::view_will_disappear(bool animated) {
    KXComViewController::view_will_disappear(animated);
    stopObserving();
}

void KXComDiscoverViewController::stopObserving() {
    for (auto token : observers_)
        lx::NotificationCenter::default_center().remove_observer(token);
    observers_.clear();
}

void KXComDiscoverViewController::refreshNoticeItemViews() {
    tableView_->reload_data();
}

void KXComDiscoverViewController::refreshMessageData() {
    auto weak = weak_discover();
    CommunityWriteRequests::requestConfigData(
        [weak](const nlohmann::json&, const std::optional<lx::Error>&) {
            if (auto self = weak.lock())
                self->refreshNoticeItemViews();
        });
}

// Rows and headers -----------------------------------------------------------------------------

int KXComDiscoverViewController::number_of_rows_in_section(lx::TableView&, int section) {
    return static_cast<int>(rowsOf(section).size());
}

std::shared_ptr<lx::TableViewCell> KXComDiscoverViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComFindTableViewCell>(
        table.dequeue_reusable_cell(KXComFindTableViewCell::reuseIdentifier));
    if (!cell)
        cell = lx::View::make<KXComFindTableViewCell>(table.bounds().width());
    const auto& rows = rowsOf(index_path.section);
    if (index_path.row < 0 || index_path.row >= static_cast<int>(rows.size()))
        return cell;
    const Row& row = rows[static_cast<std::size_t>(index_path.row)];
    cell->titleImageView()->set_image(KXComResources::image(row.icon));
    cell->titleNameLabel()->set_text(KXComResources::string(row.key, row.text));
    if (index_path.section == MineSection && index_path.row == 0)
        placeNoticeDot(*cell, *cell->titleNameLabel());
    return cell;
}

// The dot stands right after the title of "我的消息", 2 points inside the row's right edge at
// most; it follows the unread total on every reload.
void KXComDiscoverViewController::placeNoticeDot(lx::TableViewCell& cell, lx::View& title) {
    const int total = CommunitySession::shareInstance().unReadNoticeModel().totalNotiCount();
    if (total <= 0) {
        if (userMessageView_)
            userMessageView_->set_hidden(true);
        return;
    }
    // The content view's width is known once the cell has laid out its accessory.
    cell.layout_if_needed();
    auto content = cell.content_view();
    if (!userMessageView_) {
        const auto* label = dynamic_cast<lx::Label*>(&title);
        const double text_width = label ? label->size_that_fits({1e6, title.frame().height()}).width
                                        : title.frame().width();
        double x = text_width + title.frame().x() + 2;
        const double content_width = content->bounds().width();
        if (x >= content_width)
            x = content_width - 2;
        if (x <= 0)
            x = 115;
        userMessageView_ = creatNoticeViewWithOriginX(x);
        userMessageView_->set_center({userMessageView_->center().x, title.frame().y() + 11});
    }
    if (userMessageView_->superview() != content)
        content->add_subview(userMessageView_);
    userMessageView_->set_hidden(false);
}

std::shared_ptr<lx::View> KXComDiscoverViewController::creatNoticeViewWithOriginX(double x) {
    auto dot = lx::View::make<lx::View>(lx::Rect(x, 0, noticeDotSize, noticeDotSize));
    dot->set_background_color(lx::Color::red());
    dot->set_corner_radius(noticeDotSize / 2);
    dot->set_clips_to_bounds(true);
    dot->set_hidden(true);
    return dot;
}

std::optional<double> KXComDiscoverViewController::height_for_header_in_section(lx::TableView&,
                                                                                int section) {
    return section == InfoSection ? infoHeaderHeight : titleHeaderHeight;
}

std::shared_ptr<lx::View> KXComDiscoverViewController::view_for_header_in_section(
    lx::TableView& table,
    int section) {
    if (section == MineSection)
        return headViewWithTitle_viewHeight(KXComResources::string("kx_com_find", "我的"),
                                            titleHeaderHeight);
    if (section == RecommendSection)
        return headViewWithTitle_viewHeight(KXComResources::string("kx_com_recommend", "推荐"),
                                            titleHeaderHeight);
    userInfoBar_ = lx::View::make<KXComUserInfoBar>(table.bounds().width());
    userInfoBar_->refresh();
    auto weak = weak_discover();
    userInfoBar_->add_gesture_recognizer(
        std::make_shared<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->prepareToUserCenter();
        }));
    auto header =
        lx::View::make<lx::View>(lx::Rect(0, 0, table.bounds().width(), infoHeaderHeight));
    header->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    header->add_subview(userInfoBar_);
    return header;
}

std::shared_ptr<lx::View> KXComDiscoverViewController::headViewWithTitle_viewHeight(
    const std::string& title,
    double height) {
    const double width = tableView_->bounds().width();
    auto header = lx::View::make<lx::View>(lx::Rect(0, 0, width, height));
    header->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    auto label = lx::View::make<lx::Label>(lx::Rect(13, 0, 50, 30));
    label->set_center({label->center().x, height / 2});
    label->set_background_color(lx::Color::clear());
    label->set_text(title);
    label->set_text_color(KXComTools::colorWithHexString("#666666"));
    label->set_font(KXComResources::font(13));
    header->add_subview(label);
    auto line = lx::View::make<lx::View>(lx::Rect(0, height - 0.5, width, 0.5));
    line->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    header->add_subview(line);
    return header;
}

// Taps -----------------------------------------------------------------------------------------

void KXComDiscoverViewController::did_select_row_at(lx::TableView&,
                                                    const lx::IndexPath& index_path) {
    const auto& rows = rowsOf(index_path.section);
    if (index_path.row < 0 || index_path.row >= static_cast<int>(rows.size()))
        return;
    const Row row = rows[static_cast<std::size_t>(index_path.row)];
    const bool notices = index_path.section == MineSection && index_path.row == 0;
    auto self = weak_discover().lock();
    auto run = [self, row, notices] {
        if (notices && self->userMessageView_)
            self->userMessageView_->set_hidden(true);
        ((*self).*(row.action))();
    };
    if (!row.needsLogin) {
        run();
        return;
    }
    // A login abandoned or failed opens nothing: these screens need the user.
    KXComLoginManager::performLogin_completion(
        self, [run](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            if (!error)
                run();
        });
}

void KXComDiscoverViewController::tranToSetting() {
    auto weak = weak_discover();
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (!self || error)
                return;
            if (auto navigation = self->navigation_controller())
                navigation->push(lx::ViewController::make<KXComProfileSettingController>(), true);
        });
}

void KXComDiscoverViewController::prepareToUserCenter() {
    if (KXComLoginManager::isLogin()) {
        tranToUserCenter();
        return;
    }
    auto weak = weak_discover();
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (self && !error && self->userInfoBar_)
                self->userInfoBar_->refresh();
        });
}
