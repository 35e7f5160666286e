#pragma once

#include <memory>

#include "community/feeds/KXComFeedWithTopicTableViewController.h"
#include "platform/foundation/NotificationCenter.h"

// The newest posts of a topic (a TopicFeedsListRequest of order 0 from the creator). A post the
// user writes anywhere whose first topic is this one is added at once, below the pinned posts.
class KXComFeedWithTopicLatestFeedTableViewController
    : public KXComFeedWithTopicTableViewController {
public:
    using KXComFeedWithTopicTableViewController::KXComFeedWithTopicTableViewController;
    ~KXComFeedWithTopicLatestFeedTableViewController() override;
    const char* class_name() const override {
        return "KXComFeedWithTopicLatestFeedTableViewController";
    }

    // Only a post whose first topic is this list's topic.
    void insertFeedStyleToDataArrayWithFeed(const std::shared_ptr<CommunityFeed>& feed) override;
    // Inserts the notification's post into the list on a later turn of the main queue, if the
    // list is still there. Posting is allowed from any thread, so the list is not touched here.
    static void handleNewFeed(const std::weak_ptr<KXComFeedTableViewController>& list,
                              const lx::Notification& notification);

protected:
    void view_did_load() override;

private:
    lx::NotificationCenter::Token newFeedObserver_ = 0;
};
