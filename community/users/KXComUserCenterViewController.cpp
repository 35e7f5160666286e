/*
 * Shows one community user's centre. The constructor fixes the user and a profile request.
 * view_did_load then builds, in this order, the bar items, the profile header, the fresh profile
 * fetch and the three child pages; the order matters because the pages are framed beneath the
 * header's height. Header taps come back through the detail-view delegate methods, which switch
 * pages, follow or unfollow behind the login gate, or push the album, topics list or private chat.
 * Follow results reach the fans page and the userOperationFinishDelegate, while page scrolling
 * folds the header to its strip and brings it back.
 */
#include "community/users/KXComUserCenterViewController.h"

#include "community/feeds/KXComFeedTableViewController.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/messages/KXComPrivateChatTableViewController.h"
#include "community/users/KXComPhotoAlbumViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserProfileDetailView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// finishFollow treats a follow error with this code like a success: the user is already followed,
// so the fans page still gains the login user.
constexpr int kAlreadyFollowed = 10007;

// Relation values 1 and 3 count as followed, and every other value counts as not followed. The
// follow tap, finishFollow and focusedUserOperationFinish all decide by this.
bool is_followed(const CommunityUser& user) {
    return user.relation == 1 || user.relation == 3;
}

// Only administrator and official account types allow private letters. isPrivateLetterItemShow
// asks this of both the shown user and the login user.
bool may_write_privately(int atype) {
    return atype == CommunityUser::Administrator || atype == CommunityUser::Official;
}

// The report title is read afresh on each call. The action sheet's tap handler matches its button
// by this same text, so the sheet and the handler must both use this function.
std::string report_text() {
    return KXComResources::string("kx_com_report", "举报");
}

}  // namespace

// Does nothing without a list or a user. A list that is not a KXComUserTableViewController still
// pushes the centre, only without a delegate; a list outside any navigation controller pushes
// nothing.
void KXComUserCenterViewController::pushFromUserList(
    const std::shared_ptr<lx::ViewController>& list,
    const std::shared_ptr<CommunityUser>& user) {
    if (!list || !user)
        return;
    auto centre = lx::ViewController::make<KXComUserCenterViewController>(user);
    if (auto users = std::dynamic_pointer_cast<KXComUserTableViewController>(list))
        centre->userOperationFinishDelegate = users->userOperationFinishDelegate;
    if (auto navigation = list->navigation_controller())
        navigation->push(centre, true);
}

// A null user becomes an empty CommunityUser, so user_ is never null afterwards. The request can
// read user_->uid because user_ is declared before user_profile_request_ and so is set first.
KXComUserCenterViewController::KXComUserCenterViewController(std::shared_ptr<CommunityUser> user)
    : user_(user ? std::move(user) : std::make_shared<CommunityUser>()),
      user_profile_request_(std::make_shared<UserProfileRequest>(user_->uid, "")) {}

// Works only once the controller is owned by a shared_ptr, as lx::ViewController::make leaves it.
// Callbacks hold this weak pointer, so a popped centre is freed and its late answers are dropped.
std::weak_ptr<KXComUserCenterViewController> KXComUserCenterViewController::weak_self() {
    return std::static_pointer_cast<KXComUserCenterViewController>(shared_from_this());
}

// An empty uid never matches, so a centre opened with an empty user is never taken for the login
// user's own.
bool KXComUserCenterViewController::showsLoginUser() const {
    return !user_->uid.empty() && user_->uid == CommunitySession::shareInstance().uid();
}

// The shown user being the login user hides the item first. Otherwise an ordinary user viewing an
// official account sees it, and an administrator sees it on any centre. With no login user, only
// the shown user's type counts.
bool KXComUserCenterViewController::isPrivateLetterItemShow() const {
    const auto& me = CommunitySession::shareInstance().loginUser();
    if (me && !me->uid.empty() && !user_->uid.empty() && me->uid == user_->uid)
        return false;
    return may_write_privately(user_->atype) || (me && may_write_privately(me->atype));
}

KXComUserCenterViewController::~KXComUserCenterViewController() {
    if (profile_observer_)
        lx::NotificationCenter::default_center().remove_observer(*profile_observer_);
}

// The profile observer is added last and removed in the destructor. Its handler reloads the header
// only while this centre shows the login user.
void KXComUserCenterViewController::view_did_load() {
    KXComViewController::view_did_load();
    view()->set_clips_to_bounds(true);
    KXComAddition::setForumUITitle(*this, user_->name);
    KXComAddition::setForumUIBackButton(*this);
    creatNavigationItemList();
    creatDetailView();
    getCurrentUserRequest();
    creatChildViewControllers();
    auto weak = weak_self();
    profile_observer_ = lx::NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification, [weak](const lx::Notification&) {
            auto self = weak.lock();
            if (!self || !self->showsLoginUser())
                return;
            if (const auto& me = CommunitySession::shareInstance().loginUser())
                self->header_->reloadSubViewsWithUser(me);
        });
}

// The login user's own centre gets no right-hand items at all. For anyone else the items are, in
// order: more (or an empty placeholder for official accounts), an 8-point gap, then the
// private-letter button. A factory that returns null just leaves its item out.
void KXComUserCenterViewController::creatNavigationItemList() {
    if (showsLoginUser())
        return;
    auto weak = weak_self();
    std::shared_ptr<lx::BarButtonItem> more;
    if (user_->atype == CommunityUser::Official) {
        // No report of an official account; the empty item keeps the bar's spacing.
        more = lx::BarButtonItem::with_custom_view(lx::View::make(lx::Rect(0, 0, 20, 4)));
    } else {
        more =
            KXComBarButtonItem::initWithNormalImageName_target_action("kx_forum_more_gray", [weak] {
                if (auto self = weak.lock())
                    self->showMoreOperationMenuView();
            });
        // The more button's picture is framed 20 by 4, set 12 points down inside its item.
        if (more)
            static_cast<KXComBarButtonItem&>(*more).customButtonView()->set_frame(
                lx::Rect(0, 12, 20, 4));
    }
    auto gap = lx::View::make<lx::View>(lx::Rect(0, 0, 8, 20));
    gap->set_background_color(lx::Color::clear());
    auto spacer = lx::BarButtonItem::with_custom_view(gap);
    private_letter_item_ = KXComBarButtonItem::initWithNormalImageName_target_action(
        "kx_forum_user_privateletter", [weak] {
            if (auto self = weak.lock())
                self->clickOnPrivateLetter();
        });
    lx::NavigationItem::Items items;
    for (const auto& item :
         {more, spacer, std::static_pointer_cast<lx::BarButtonItem>(private_letter_item_)}) {
        if (item)
            items.push_back(item);
    }
    // The button is hidden rather than left out when isPrivateLetterItemShow says no.
    if (private_letter_item_) {
        const auto& button = private_letter_item_->customButtonView();
        button->set_frame(lx::Rect(0, 0, 20, 20));
        button->set_hidden(!isPrivateLetterItemShow());
        // The button shows only a picture; this names it for a reader of the screen.
        button->set_accessibility_label("私信");
    }
    navigation_item().set_right_items(std::move(items));
}

void KXComUserCenterViewController::creatDetailView() {
    // A medal counts only if the first one has an icon URL; that gives the 250-point header
    // instead of 220. The height is fixed here from the opening record, and the later profile
    // fetch does not change it.
    const bool medal = !user_->medal_list.empty() && !user_->medal_list.front().icon_url.empty();
    header_ = KXComUserProfileDetailView::make(
        lx::Rect(0, 0, view()->bounds().width(),
                 medal ? headerHeightWithMedal : headerHeightWithoutMedal),
        user_);
    // The header reports its taps to this controller through this delegate. The lock needs the
    // same shared ownership as weak_self.
    header_->deleagte =
        std::static_pointer_cast<KXComUserProfileDetaiViewDelegate>(weak_self().lock());
    view()->add_subview(header_);
}

// An error shows a toast and keeps the opened record. An empty answer, or a first item that is not
// a CommunityUser, changes nothing. A good answer replaces user_, so later follows, reports and
// chats use the fresh record.
void KXComUserCenterViewController::getCurrentUserRequest() {
    auto weak = weak_self();
    user_profile_request_->fetchFirstPage(
        [weak](std::optional<CommunityItems> items, bool, std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            if (error) {
                KXComShowToast::showFetchResultTipWithError(error);
                return;
            }
            if (!items || items->empty())
                return;
            auto user = std::dynamic_pointer_cast<CommunityUser>(items->front());
            if (!user)
                return;
            self->user_ = user;
            self->header_->reloadSubViewsWithUser(user);
            // The header draws the fresh record's medal too: one the centre was opened without
            // shows, and one the user no longer has goes.
            self->header_->clearRequestForMedalViews();
            self->header_->requestIMGForMedalViews(*user);
        });
}

void KXComUserCenterViewController::creatChildViewControllers() {
    const lx::Rect bounds = view()->bounds();
    const double header = header_->frame().height();
    // The pages fill the view below the header. With a 220-point header in a 700-point view, each
    // page starts at y 220 and is 480 high.
    const lx::Rect frame(bounds.x(), header, bounds.width(), bounds.height() - header);
    const std::string& uid = user_->uid;

    // Only the follows and fans pages are user lists, so userPage finds those two and not the
    // posts page.
    auto posts = lx::ViewController::make<KXComFeedTableViewController>(
        std::make_shared<UserFeedsListRequest>(uid, pageSize, 0));
    auto follows = lx::ViewController::make<KXComUserTableViewController>();
    follows->fetchRequest = std::make_shared<FollowingsListRequest>(uid, pageSize);
    auto fans = lx::ViewController::make<KXComUserTableViewController>();
    fans->fetchRequest = std::make_shared<FansListRequest>(uid, pageSize);
    pages_ = {posts, follows, fans};

    auto weak = weak_self();
    auto me = std::static_pointer_cast<KXComUserCenterViewController>(weak.lock());
    // Both user lists report follow changes to this centre. A tapped user's centre opens through
    // pushUserCenter, which passes this centre on as that centre's delegate.
    for (const auto& list : {follows, fans}) {
        list->userOperationFinishDelegate =
            std::static_pointer_cast<KXComUserOperationFinishDelegate>(me);
        list->callbackBlock = [weak](const std::shared_ptr<lx::ViewController>& list,
                                     const std::shared_ptr<CommunityUser>& user) {
            if (auto self = weak.lock())
                self->pushUserCenter(list, user);
        };
    }
    // Every page is added as a child and framed, but only the posts page's view enters the
    // hierarchy here. The switch from the header's lastIndex to the posts page is left to the
    // transition helper.
    for (const auto& page : pages_) {
        add_child(page);
        page->view()->set_frame(frame);
        // The page's own loading made it its own scroll delegate; the centre folds the header.
        page->scrollViewDelegate = std::static_pointer_cast<KXComScrollViewDelegate>(me);
        page->did_move_to_parent(shared_from_this());
    }
    view()->add_subview(posts->view());
    userProfileDetailView_clickAtIndex(*header_, PostsPage);
}

void KXComUserCenterViewController::pushUserCenter(const std::shared_ptr<lx::ViewController>& list,
                                                   const std::shared_ptr<CommunityUser>& user) {
    auto centre = lx::ViewController::make<KXComUserCenterViewController>(user);
    if (auto users = std::dynamic_pointer_cast<KXComUserTableViewController>(list))
        centre->userOperationFinishDelegate = users->userOperationFinishDelegate;
    if (auto navigation = list->navigation_controller())
        navigation->push(centre, true);
}

// Returns null for the posts page or any page that is not a user list, so callers check before
// use. index must be 0 to 2, since pages_ is indexed without a check.
KXComUserTableViewController* KXComUserCenterViewController::userPage(Page index) const {
    return dynamic_cast<KXComUserTableViewController*>(pages_[index].get());
}

// Header taps

void KXComUserCenterViewController::userProfileDetailView_clickAtIndex(
    KXComUserProfileDetailView& header,
    int column) {
    // Moves from the header's lastIndex to the tapped column, taken as a Page index, with no extra
    // animations or completion.
    KXComAddition::
        transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
            *this, static_cast<std::size_t>(header.lastIndex), static_cast<std::size_t>(column), {},
            {});
}

// After a good login, the request asks for the opposite of the relation held at that moment: a
// followed user is unfollowed and any other is followed. A failed login, or a popped centre, does
// nothing.
void KXComUserCenterViewController::userProfileDetailView_clickOnfocuse(KXComUserProfileDetailView&,
                                                                        lx::View&) {
    auto weak = weak_self();
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (!self || error)
                return;
            const bool follow = !is_followed(*self->user_);
            CommunityWriteRequests::followUser(self->user_, follow,
                                               [weak](std::optional<lx::Error> error) {
                                                   if (auto self = weak.lock())
                                                       self->finishFollow(error);
                                               });
        });
}

// Success and the already-followed error both update the fans page. Already-followed, or a
// relation that reads as followed once the request has answered, puts the login user in; otherwise
// the login user comes out. Both cases toast and tell the delegate; any other error only toasts.
// The header reloads in every case.
void KXComUserCenterViewController::finishFollow(const std::optional<lx::Error>& error) {
    const auto& me = CommunitySession::shareInstance().loginUser();
    auto* fans = userPage(FansPage);
    const bool already = error && error->code == kAlreadyFollowed;
    if (!error || already) {
        if (fans && me) {
            if (already || is_followed(*user_))
                fans->insertUserToTableView(me);
            else
                fans->deleteUserFromTableView(me);
        }
        KXComShowToast::showFetchResultTipWithError(error);
        if (auto delegate = userOperationFinishDelegate.lock())
            delegate->focusedUserOperationFinish(user_);
    } else {
        KXComShowToast::showFetchResultTipWithError(error);
    }
    header_->reloadSubViewsWithUser(user_);
}

void KXComUserCenterViewController::userProfileDetailView_clickOnAlbum(KXComUserProfileDetailView&,
                                                                       lx::View&) {
    auto album = lx::ViewController::make<KXComPhotoAlbumViewController>();
    // The album gets the record held at tap time.
    album->user = user_;
    if (auto navigation = navigation_controller())
        navigation->push(album, true);
}

void KXComUserCenterViewController::userProfileDetailView_clickOnFollowTopic(
    KXComUserProfileDetailView&,
    lx::View&) {
    // Made with the default constructor, so it has no completion and no next button; it lists the
    // topics this user follows.
    auto topics = lx::ViewController::make<KXComTopicsTableViewController>();
    topics->isAutoStartLoadData = true;
    topics->fetchRequest = std::make_shared<FollowedTopicsListRequest>(user_->uid, pageSize);
    if (auto navigation = navigation_controller())
        navigation->push(topics, true);
}

// Follow changes reported from elsewhere

void KXComUserCenterViewController::focusedUserOperationFinish(
    const std::shared_ptr<CommunityUser>& user) {
    // Only the login user's own centre changes its follows page, because that page lists whom the
    // login user follows. A followed user goes in and an unfollowed one comes out. Every call
    // still reloads the follows table and the header.
    auto* follows = userPage(FollowsPage);
    if (user && follows && showsLoginUser()) {
        if (is_followed(*user))
            follows->insertUserToTableView(user);
        else
            follows->deleteUserFromTableView(user);
    }
    reloadDataWhenUserOperationFinish();
}

void KXComUserCenterViewController::reloadDataWhenUserOperationFinish() {
    // Checks both the page and its table, so a follows page without a table is skipped.
    if (auto* follows = userPage(FollowsPage); follows && follows->tableView())
        follows->tableView()->reload_data();
    header_->reloadSubViewsWithUser(user_);
}

// Report and private letter

void KXComUserCenterViewController::showMoreOperationMenuView() {
    // The sheet needs the screen after the login, however long that takes.
    auto self = std::static_pointer_cast<KXComUserCenterViewController>(shared_from_this());
    // A login error shows no sheet. The sheet has no title, a cancel button and one report button,
    // with this controller as its delegate.
    KXComLoginManager::performLogin_completion(
        self, [self](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            if (error)
                return;
            auto sheet = lx::View::make<lx::ActionSheet>(
                "", std::static_pointer_cast<lx::ActionSheetDelegate>(self),
                KXComResources::string("kx_com_cancel", "取消"), std::nullopt,
                std::vector<std::string>{report_text()});
            sheet->show_in_view(self->view());
        });
}

// Matching by title ignores cancel and any other index. A report sends a spam request for the
// current user_ and toasts the outcome, success or failure.
void KXComUserCenterViewController::action_sheet_clicked_button_at_index(lx::ActionSheet& sheet,
                                                                         int index) {
    if (sheet.button_title_at_index(index) != report_text())
        return;
    CommunityWriteRequests::spamUser(
        user_, [](std::optional<lx::Error> error) { KXComShowToast::spamUser(error); });
}

void KXComUserCenterViewController::clickOnPrivateLetter() {
    auto weak = weak_self();
    // Login first, then the chat. A login error or a popped centre opens nothing.
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (self && !error)
                self->openPrivateChat();
        });
}

void KXComUserCenterViewController::openPrivateChat() {
    if (auto navigation = navigation_controller())
        navigation->push(lx::ViewController::make<KXComPrivateChatTableViewController>(user_),
                         true);
}

// Header collapse

void KXComUserCenterViewController::customScrollViewDidScroll_lastPosition(lx::ScrollView& scroll,
                                                                           lx::Point last) {
    // Scrolling and the end of a scroll both lead to the same fold-or-unfold decision.
    scrollViewDidScrollWithScrollView_lastPosition(scroll, last);
}

void KXComUserCenterViewController::customScrollViewDidEnd_lastPosition(lx::ScrollView& scroll,
                                                                        lx::Point last) {
    scrollViewDidScrollWithScrollView_lastPosition(scroll, last);
}

void KXComUserCenterViewController::scrollViewDidScrollWithScrollView_lastPosition(
    lx::ScrollView& scroll,
    lx::Point last) {
    // last is the offset from the previous call. Folding needs a positive offset more than 20
    // points past it, and unfolding needs one more than 10 points before it. For last.y 100, an
    // offset of 125 folds, 85 unfolds, and anything from 90 to 120 leaves the header alone.
    const double y = scroll.content_offset().y;
    // The completion holds the scroll view weakly because it runs after the animation ends.
    auto weak_scroll = std::weak_ptr<lx::View>(scroll.shared_from_this());
    if (y > 0 && y > last.y + 20) {
        lx::View::animate(collapseDuration, [&] { subViewControllersScrollToTop(scroll); });
    } else if (y < last.y - 10) {
        auto weak = weak_self();
        // Unfolding slides the header and pages down inside the animation. Once it ends,
        // settleExpandedHeader gives the pages their full height.
        lx::View::animate(
            collapseDuration, [&] { subViewControllersScrollToBottom(scroll); },
            [weak, weak_scroll](bool) {
                auto self = weak.lock();
                auto scroll = std::dynamic_pointer_cast<lx::ScrollView>(weak_scroll.lock());
                if (self && scroll)
                    self->settleExpandedHeader(*scroll);
            });
    }
}

void KXComUserCenterViewController::stretchShortPage(KXComRequestTableViewController& page,
                                                     double height) {
    auto table = page.tableView();
    if (!table)
        return;
    // A short page must still scroll, or the header could not come back.
    lx::Size content = table->content_size();
    // A 480-point page with 300 points of content gets content 481 high, one point taller than the
    // page, so it can scroll. Taller content is left as it is.
    if (content.height < height) {
        content.height = height + 1;
        table->set_content_size(content);
    }
}

void KXComUserCenterViewController::subViewControllersScrollToTop(lx::ScrollView& scroll) {
    // Acts only with the header fully shown and the page not pulled past its top, so repeated
    // calls never fold twice.
    if (header_->frame().y() != 0 || scroll.content_offset().y < 0)
        return;
    const double strip = KXComUserProfileDetailView::stripHeight;
    lx::Rect header = header_->frame();
    // Moves the header up until only its strip shows: for a 220-point header, the origin becomes
    // the strip height minus 220.
    header.origin.y = strip - header.height();
    header_->set_frame(header);
    // Each page then starts at the foot of the strip and fills the rest of the view, stretched if
    // short so it keeps scrolling.
    const double height = view()->bounds().height() - strip;
    for (const auto& page : pages_) {
        lx::Rect frame = page->view()->frame();
        page->view()->set_frame(lx::Rect(frame.x(), strip, frame.width(), height));
        stretchShortPage(*page, height);
    }
}

void KXComUserCenterViewController::subViewControllersScrollToBottom(lx::ScrollView& scroll) {
    // Acts only with the header folded (origin below 0) and the page at or past its top.
    if (header_->frame().y() >= 0 || scroll.content_offset().y > 0)
        return;
    lx::Rect header = header_->frame();
    header.origin.y = 0;
    header_->set_frame(header);
    for (const auto& page : pages_) {
        lx::Rect frame = page->view()->frame();
        // Each page's top follows the header's foot but keeps its folded height until
        // settleExpandedHeader runs.
        frame.origin.y = header.height();
        page->view()->set_frame(frame);
    }
}

void KXComUserCenterViewController::settleExpandedHeader(lx::ScrollView& scroll) {
    // Once the header is back, the pages end at the bottom of the screen again (they kept the
    // folded height while they slid down, which put their last rows out of reach).
    if (header_->frame().y() != 0 || scroll.content_offset().y > 0)
        return;
    // The guard is checked again after the animation, since scrolling may have continued. The page
    // height becomes the view's height minus the header's: 700 minus 220 gives 480.
    const lx::Rect header = header_->frame();
    const double height = view()->bounds().height() - header.height();
    for (const auto& page : pages_) {
        lx::Rect frame = page->view()->frame();
        page->view()->set_frame(lx::Rect(frame.x(), header.height(), frame.width(), height));
        stretchShortPage(*page, height);
    }
}
