/*
 * A post list for one topic that shows the edit button and, once the user is logged in, presents
 * the post editor set to that topic.
 */
#include "community/feeds/KXComFeedWithTopicTableViewController.h"

#include "community/editors/KXComEditViewController.h"

KXComFeedWithTopicTableViewController::KXComFeedWithTopicTableViewController(
    std::shared_ptr<CommunityTopic> topic,
    std::shared_ptr<CommunityListRequest> request)
    : KXComFeedTableViewController(std::move(request)), topic(std::move(topic)) {
    isShowEditButton = true;
}

void KXComFeedWithTopicTableViewController::onClickEdit() {
    // The lambda holds its own copy of the topic pointer, not this controller.
    afterLogin([topic = topic](KXComFeedTableViewController& self) {
        KXComEditViewController::presentFrom(self, KXComEditViewController::initWithTopic(topic));
    });
}
