#pragma once

#include "community/feeds/KXComFeedTableViewController.h"

// The posts the user has collected (a FavouriteFeedsListRequest from the creator). Uncollecting
// from the more sheet keeps the row until the list is loaded again; the collect tap operation
// puts the row back or takes it out at once.
class KXComFavouratesViewController : public KXComFeedTableViewController {
public:
    using KXComFeedTableViewController::KXComFeedTableViewController;
    const char* class_name() const override { return "KXComFavouratesViewController"; }

    void customObj_clickOnFavouratesFeed(lx::View& cell,
                                         const std::shared_ptr<CommunityFeed>& feed) override;
};
