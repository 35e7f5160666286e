#pragma once

#include <memory>

#include "community/feeds/KXComFeedTableViewController.h"

// One topic's posts, with a compose button that writes into the topic. The creator sets the
// request. The post editor does not report back to this list: a new post reaches the topic's
// latest list through the editor's notification.
class KXComFeedWithTopicTableViewController : public KXComFeedTableViewController {
public:
    explicit KXComFeedWithTopicTableViewController(
        std::shared_ptr<CommunityTopic> topic,
        std::shared_ptr<CommunityListRequest> request = nullptr);
    const char* class_name() const override { return "KXComFeedWithTopicTableViewController"; }

    std::shared_ptr<CommunityTopic> topic;

    void onClickEdit() override;
};
