#include "community/feeds/KXComFeedWithTopicTableViewController.h"

#include "community/feeds/KXComFeedScreens.h"

KXComFeedWithTopicTableViewController::KXComFeedWithTopicTableViewController(
    std::shared_ptr<CommunityTopic> topic,
    std::shared_ptr<CommunityListRequest> request)
    : KXComFeedTableViewController(std::move(request)), topic(std::move(topic)) {
    isShowEditButton = true;
}

void KXComFeedWithTopicTableViewController::onClickEdit() {
    afterLogin([topic = topic](KXComFeedTableViewController& self) {
        if (!KXComFeedScreens::topicPostEditor)
            return;
        if (auto editor = KXComFeedScreens::topicPostEditor(topic))
            self.present(editor, true);
    });
}
