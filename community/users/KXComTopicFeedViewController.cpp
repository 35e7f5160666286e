/*
 * Shows one topic with a follow toggle in the navigation bar and a tab strip that switches among
 * five child pages laid out below it. view_did_load sets the title and the follow item. The first
 * view_did_appear builds the strip, makes and adopts the five children and shows the current tab;
 * menu_view_ then marks the work as done for later appearances. The strip's delegate closures hold
 * weak pointers back here: cell labels come from kTabs by row, and a selection calls
 * transitionSubViewControllers with the strip's last and current indexes. Following goes through
 * the login gate before any request is sent.
 */
#include "community/users/KXComTopicFeedViewController.h"

#include <array>

#include "community/feeds/KXComFeedWithTopicLatestFeedTableViewController.h"
#include "community/feeds/KXComFeedWithTopicTableViewController.h"
#include "community/feeds/KXComHotFeedMenuViewController.h"
#include "community/feeds/KXComTopFeedTableViewHelper.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// A resource key and the text used when KXComResources has no string for it.
struct TabText {
    const char* key;
    const char* fallback;
};

// Indexed by Tab value, so the order follows the enum: row 2 is RecommendedTab, row 4
// ActiveUsersTab.
constexpr std::array<TabText, KXComTopicFeedViewController::TabCount> kTabs = {{
    {"kx_com_topic_latest_post", "最新发布"},
    {"kx_com_topic_latest_reply", "最后回复"},
    {"kx_com_recommend", "推荐"},
    {"kx_com_topic_hot", "最热"},
    {"kx_com_topic_related_user", "活跃用户"},
}};

// Picks the button image from is_focused, both when the button is made and after each follow
// reply.
const char* follow_picture(const CommunityTopic& topic) {
    return topic.is_focused ? "kx_forum_topic_focused" : "kx_forum_topic_nofocused";
}

}  // namespace

KXComTopicFeedViewController::KXComTopicFeedViewController(std::shared_ptr<CommunityTopic> topic)
    : topic_(topic ? std::move(topic) : std::make_shared<CommunityTopic>()) {}

std::weak_ptr<KXComTopicFeedViewController> KXComTopicFeedViewController::weak_self() {
    return std::static_pointer_cast<KXComTopicFeedViewController>(shared_from_this());
}

void KXComTopicFeedViewController::view_did_load() {
    KXComViewController::view_did_load();
    view()->set_background_color(lx::Color::rgb255(245, 246, 250));
    // The title wraps the name in '#'; an empty name gives "##".
    KXComAddition::setTitleViewWithTitle(*this, "#" + topic_->name + "#");
    creatNavigationItemList();
}

void KXComTopicFeedViewController::creatNavigationItemList() {
    auto weak = weak_self();
    auto item =
        KXComBarButtonItem::initWithNormalImageName_target_action(follow_picture(*topic_), [weak] {
            if (auto self = weak.lock())
                self->followTopic();
        });
    // When no item can be made there is no follow button; follow_button_ stays null, which the
    // follow reply checks.
    if (!item)
        return;
    follow_button_ = item->customButtonView();
    // The button is forced to 20 × 20 whatever size the item gave it.
    follow_button_->set_frame(lx::Rect(0, 0, 20, 20));
    follow_button_->set_title_font(KXComResources::font(17));
    navigation_item().set_right_item(item);
}

void KXComTopicFeedViewController::view_did_appear(bool animated) {
    KXComViewController::view_did_appear(animated);
    // Only the first appearance builds; later ones return here because menu_view_ is set.
    if (menu_view_)
        return;
    // Order matters: transitionSubViewControllers returns early without menu_view_, and it
    // switches among children that must already exist.
    createMenuControlView();
    creatChildViewControllers();
    transitionSubViewControllers();
}

void KXComTopicFeedViewController::createMenuControlView() {
    menu_view_ = KXComHorizonCollectionView::initWithFrame_itemCount(
        lx::Rect(0, 0, view()->bounds().width(), stripHeight), TabCount);
    menu_view_->setBottomLineHeight(1);
    const lx::Color line = KXComTools::colorWithHexString("#EEEFF3");
    menu_view_->topLine()->set_background_color(line);
    menu_view_->bottomLine()->set_background_color(line);
    menu_view_->setItemSpace(1);
    menu_view_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    auto weak = weak_self();
    menu_delegate_ = std::make_shared<KXComHorizonCollectionViewDelegate>();
    menu_delegate_->numberOfRowInHorizonCollectionView = [](KXComHorizonCollectionView&) {
        // The strip always has TabCount (5) cells.
        return static_cast<int>(TabCount);
    };
    menu_delegate_->horizonCollectionView_reloadCell_atIndexPath =
        [weak](KXComHorizonCollectionView& strip, KXComHorizonCollectionCell& cell,
               const lx::IndexPath& path) {
            if (auto self = weak.lock())
                self->horizonCollectionView_reloadCell_atIndexPath(strip, cell, path);
        };
    menu_delegate_->horizonCollectionView_didSelectedColumn = [weak](KXComHorizonCollectionView&,
                                                                     int) {
        if (auto self = weak.lock())
            self->transitionSubViewControllers();
    };
    // menu_delegate_ keeps its own reference to the delegate for as long as the controller lives.
    menu_view_->cellDelegate = menu_delegate_;
    view()->add_subview(menu_view_);
}

void KXComTopicFeedViewController::creatChildViewControllers() {
    const std::string& id = topic_->topicID;
    // The latest page and the last-reply page use the same TopicFeedsListRequest type and differ
    // only in its last two arguments.
    auto latest = lx::ViewController::make<KXComFeedWithTopicLatestFeedTableViewController>(
        topic_, std::make_shared<TopicFeedsListRequest>(id, pageSize, 0, false));
    // The latest page also shows the topic's pinned posts, loaded by its own 20-per-page request
    // and marked on screen.
    auto helper = std::make_shared<KXComTopFeedTableViewHelper>(
        std::make_shared<TopicTopFeedsListRequest>(pageSize, id));
    helper->isTopicFeed = true;
    latest->topFeedTableViewHelper = helper;
    latest->showTopMark = true;
    auto last_reply = lx::ViewController::make<KXComFeedWithTopicTableViewController>(
        topic_, std::make_shared<TopicFeedsListRequest>(id, pageSize, 1, true));
    auto recommended = lx::ViewController::make<KXComFeedWithTopicTableViewController>(
        topic_, std::make_shared<TopicRecommendedFeedsListRequest>(id, pageSize));
    // latest is cast to the shared base type so all three feed lists fit one initializer list and
    // get the same edit button and zero top edge.
    for (const auto& list :
         {std::static_pointer_cast<KXComFeedWithTopicTableViewController>(latest), last_reply,
          recommended}) {
        list->isShowEditButton = true;
        list->feedCellBgViewTopEdge = 0;
    }
    auto hot = lx::ViewController::make<KXComHotFeedMenuViewController>(topic_);
    auto users = lx::ViewController::make<KXComUserTableViewController>();
    users->fetchRequest = std::make_shared<TopicActiveUsersListRequest>(id, pageSize);
    users->callbackBlock = &KXComUserCenterViewController::pushFromUserList;

    const lx::Rect bounds = view()->bounds();
    // Each page sits below the strip; a 375 × 667 view gives pages at y 54, 613 high.
    const lx::Rect frame(bounds.x(), pagesTop, bounds.width(), bounds.height() - pagesTop);
    const std::array<std::shared_ptr<lx::ViewController>, TabCount> children = {
        latest, last_reply, recommended, hot, users};
    // Children are adopted in Tab order, the same order as kTabs and the strip's cells.
    for (const auto& child : children) {
        add_child(child);
        child->view()->set_frame(frame);
        // add_child comes first, then did_move_to_parent, the usual pairing for containment.
        child->did_move_to_parent(shared_from_this());
    }
    // Only the latest page's view joins the hierarchy here; the others are framed and wait for a
    // tab change.
    view()->add_subview(latest->view());
}

void KXComTopicFeedViewController::horizonCollectionView_reloadCell_atIndexPath(
    KXComHorizonCollectionView& strip,
    KXComHorizonCollectionCell& cell,
    const lx::IndexPath& path) {
    // Rows outside 0 to 4 get empty text instead of reading past kTabs.
    const bool known = path.row >= 0 && path.row < TabCount;
    cell.label()->set_text(
        known ? KXComResources::string(kTabs[path.row].key, kTabs[path.row].fallback)
              : std::string());
    // The strip's current tab is drawn in blue and the rest in black.
    cell.label()->set_text_color(strip.currentIndex() == path.row
                                     ? KXComTools::colorWithHexString("#4A90E2")
                                     : lx::Color::black());
}

void KXComTopicFeedViewController::transitionSubViewControllers() {
    if (!menu_view_)
        return;
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *this, static_cast<std::size_t>(menu_view_->lastIndex()),
            static_cast<std::size_t>(menu_view_->currentIndex()), {}, {});
}

void KXComTopicFeedViewController::followTopic() {
    auto weak = weak_self();
    // Nothing is sent when the login fails or the screen has gone by then.
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (!self || error)
                return;
            auto topic = self->topic_;
            CommunityWriteRequests::followTopic(
                topic, !topic->is_focused, [weak](std::optional<lx::Error>) {
                    auto self = weak.lock();
                    if (self && self->follow_button_)
                        self->follow_button_->set_background_image(
                            KXComResources::image(follow_picture(*self->topic_)));
                });
        });
}
