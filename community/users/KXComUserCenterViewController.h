#pragma once

#include <array>
#include <memory>
#include <optional>

#include "community/foundation/KXComScrollViewDelegate.h"
#include "community/foundation/KXComViewController.h"
#include "community/users/KXComUserProfileDetaiViewDelegate.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheetDelegate.h"

class CommunityUser;
class KXComBarButtonItem;
class KXComRequestTableViewController;
class KXComUserProfileDetailView;
class UserProfileRequest;

// One community user: the profile header over three pages chosen from the header's strip (the
// user's posts, the users the user follows, the user's fans); the header folds away to its strip
// while a page scrolls down. For anyone but the login user the bar carries report and private
// letter. Follow, report and private letter pass the login gate. Main thread only.
class KXComUserCenterViewController : public KXComViewController,
                                      public KXComUserOperationFinishDelegate,
                                      public KXComUserProfileDetaiViewDelegate,
                                      public KXComScrollViewDelegate,
                                      public lx::ActionSheetDelegate {
public:
    enum Page { PostsPage = 0, FollowsPage = 1, FansPage = 2 };
    static constexpr int pageSize = 20;
    static constexpr double headerHeightWithMedal = 250;
    static constexpr double headerHeightWithoutMedal = 220;
    static constexpr double collapseDuration = 0.3;

    explicit KXComUserCenterViewController(std::shared_ptr<CommunityUser> user);
    ~KXComUserCenterViewController() override;
    const char* class_name() const override { return "KXComUserCenterViewController"; }

    // The row action of the user lists that open centres: pushes the user's centre onto the
    // list's navigation controller, handing on the list's user-operation delegate.
    static void pushFromUserList(const std::shared_ptr<lx::ViewController>& list,
                                 const std::shared_ptr<CommunityUser>& user);

    const std::shared_ptr<CommunityUser>& user() const { return user_; }
    std::weak_ptr<KXComUserOperationFinishDelegate> userOperationFinishDelegate;

    const std::shared_ptr<KXComUserProfileDetailView>& detailView() const { return header_; }
    const std::shared_ptr<KXComBarButtonItem>& privateLetterItem() const {
        return private_letter_item_;
    }
    const std::shared_ptr<KXComRequestTableViewController>& page(Page index) const {
        return pages_[index];
    }

    // Whether the bar shows the private-letter button: never on the login user's own centre;
    // otherwise when either side's account type is an administrator's or an official one.
    bool isPrivateLetterItemShow() const;

    // Follow changes made elsewhere (a user list, a nested centre).
    void focusedUserOperationFinish(const std::shared_ptr<CommunityUser>& user) override;
    void reloadDataWhenUserOperationFinish() override;

    // The header's taps.
    void userProfileDetailView_clickOnfocuse(KXComUserProfileDetailView&, lx::View&) override;
    void userProfileDetailView_clickOnAlbum(KXComUserProfileDetailView&, lx::View&) override;
    void userProfileDetailView_clickOnFollowTopic(KXComUserProfileDetailView&, lx::View&) override;
    void userProfileDetailView_clickAtIndex(KXComUserProfileDetailView&, int column) override;

    // The pages' scrolling folds the header away or brings it back.
    void customScrollViewDidScroll_lastPosition(lx::ScrollView& scroll, lx::Point last) override;
    void customScrollViewDidEnd_lastPosition(lx::ScrollView& scroll, lx::Point last) override;
    void scrollViewDidScrollWithScrollView_lastPosition(lx::ScrollView& scroll, lx::Point last);

    void showMoreOperationMenuView();
    void clickOnPrivateLetter();
    // Pushes the private chat with the shown user; the chat opens the conversation itself.
    void openPrivateChat();

    void action_sheet_clicked_button_at_index(lx::ActionSheet& sheet, int index) override;

protected:
    void view_did_load() override;

private:
    std::weak_ptr<KXComUserCenterViewController> weak_self();
    bool showsLoginUser() const;
    void creatNavigationItemList();
    void creatDetailView();
    void getCurrentUserRequest();
    void creatChildViewControllers();
    void pushUserCenter(const std::shared_ptr<lx::ViewController>& list,
                        const std::shared_ptr<CommunityUser>& user);
    void finishFollow(const std::optional<lx::Error>& error);
    void subViewControllersScrollToTop(lx::ScrollView& scroll);
    void subViewControllersScrollToBottom(lx::ScrollView& scroll);
    void settleExpandedHeader(lx::ScrollView& scroll);
    void stretchShortPage(KXComRequestTableViewController& page, double height);
    KXComUserTableViewController* userPage(Page index) const;

    std::shared_ptr<CommunityUser> user_;
    // The login user's own centre shows a changed profile (a new avatar) at once.
    std::optional<lx::NotificationCenter::Token> profile_observer_;
    std::shared_ptr<UserProfileRequest> user_profile_request_;
    std::shared_ptr<KXComUserProfileDetailView> header_;
    std::shared_ptr<KXComBarButtonItem> private_letter_item_;
    std::array<std::shared_ptr<KXComRequestTableViewController>, 3> pages_;
};
