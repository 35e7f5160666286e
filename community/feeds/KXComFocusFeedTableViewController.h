#pragma once

#include <memory>

#include "community/feeds/KXComFeedTableViewController.h"

namespace lx {
class View;
}

// The posts of the users and topics the user follows. A guest sees a login prompt over the list
// instead, and pulling only ends the refresh; after a login from the prompt the list stays empty
// until the user pulls it down. The home screen makes it with a FollowedFeedsListRequest.
class KXComFocusFeedTableViewController : public KXComFeedTableViewController {
public:
    using KXComFeedTableViewController::KXComFeedTableViewController;
    const char* class_name() const override { return "KXComFocusFeedTableViewController"; }

    // The prompt while it is shown to a guest.
    std::shared_ptr<lx::View> loginView;

    // Prompt or list, by the login state now.
    void resetSubViews();
    std::shared_ptr<lx::View> createNoLoginView();
    // The prompt button's action.
    void login();
    void setEditButtonWhenNeedLogin();

    void refreshData() override;
    void loadMoreData() override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;

private:
    void setEditButtonHidden(bool hidden);
    // A guest's pull only ends the refresh; answers whether the user may load.
    bool readyToLoad();
};
