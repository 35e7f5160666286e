/*
 * Keeps a topic's newest-posts list in step with posts the user writes. `view_did_load` subscribes
 * to the post-result notification, and the destructor unsubscribes. The handler moves to the main
 * queue and inserts through the override, which filters on the post's first topic.
 */
#include "community/feeds/KXComFeedWithTopicLatestFeedTableViewController.h"

#include "platform/dispatch/DispatchQueue.h"
#include "services/community/CommunityTopic.h"

KXComFeedWithTopicLatestFeedTableViewController::
    ~KXComFeedWithTopicLatestFeedTableViewController() {
    // A token of 0 means no observer was added.
    if (newFeedObserver_)
        lx::NotificationCenter::default_center().remove_observer(newFeedObserver_);
}

void KXComFeedWithTopicLatestFeedTableViewController::view_did_load() {
    KXComFeedWithTopicTableViewController::view_did_load();
    // The observer holds the list weakly, so the notification center does not keep it alive.
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    newFeedObserver_ = lx::NotificationCenter::default_center().add_observer(
        KXComFeedOperationFinishDelegate::postFeedResultNotification,
        [weak](const lx::Notification& notification) { handleNewFeed(weak, notification); });
}

void KXComFeedWithTopicLatestFeedTableViewController::handleNewFeed(
    const std::weak_ptr<KXComFeedTableViewController>& list,
    const lx::Notification& notification) {
    // `any_cast` on a pointer gives null for any other payload, so those notifications are
    // ignored.
    const auto* feed = std::any_cast<std::shared_ptr<CommunityFeed>>(&notification.object);
    if (!feed || !*feed)
        return;
    lx::main_async([list, feed = *feed] {
        if (auto self = list.lock())
            self->insertFeedStyleToDataArrayWithFeed(feed);
    });
}

void KXComFeedWithTopicLatestFeedTableViewController::insertFeedStyleToDataArrayWithFeed(
    const std::shared_ptr<CommunityFeed>& feed) {
    // Only a first topic matching this list's topic passes; a post tagged with this topic second
    // is not inserted.
    if (!feed || feed->topics.empty() || !feed->topics.front() || !topic ||
        feed->topics.front()->topicID != topic->topicID)
        return;
    KXComFeedWithTopicTableViewController::insertFeedStyleToDataArrayWithFeed(feed);
}
