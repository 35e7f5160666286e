/*
 * Replaces the collect tap for the list of collected posts. The tap's meaning is fixed from the
 * post's flag before the login gate. After login the favourite request runs, and its reply puts
 * the row back or removes it according to the post's flag, then reports through a toast.
 */
#include "community/feeds/KXComFavouratesViewController.h"

#include "community/foundation/KXComShowToast.h"
#include "services/community/CommunityWriteRequests.h"

void KXComFavouratesViewController::customObj_clickOnFavouratesFeed(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // What the user sees before the gate decides what the tap means.
    const bool collect = !feed->has_collected;
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    afterLogin([weak, feed, collect](KXComFeedTableViewController&) {
        CommunityWriteRequests::favouriteFeed(feed, collect, [weak, feed, collect](auto error) {
            if (auto list = weak.lock()) {
                if (feed->has_collected)
                    list->insertFeedStyleToDataArrayWithFeed(feed);
                else
                    list->deleteFeedFromList(feed);
            }
            // Runs even when the list is gone, passing the error and the state the tap asked for.
            KXComShowToast::favouriteFeedFail_isFavourite(error, collect);
        });
    });
}
