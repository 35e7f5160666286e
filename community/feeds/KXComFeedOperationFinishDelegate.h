#pragma once

#include <memory>

#include "services/community/CommunityFeed.h"

// What the post editor and the post detail screen report back to the list that opened them.
// Every operation is optional.
class KXComFeedOperationFinishDelegate {
public:
    virtual ~KXComFeedOperationFinishDelegate() = default;

    virtual void reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>&) {}
    virtual void createFeedSucceed(const std::shared_ptr<CommunityFeed>&) {}
    virtual void deleteFeedFinish(const std::shared_ptr<CommunityFeed>&) {}
};
