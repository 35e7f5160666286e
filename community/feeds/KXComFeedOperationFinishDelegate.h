#pragma once

#include <memory>

class CommunityFeed;

// What the post editor and the post detail screen report to the list that opened them. Every
// operation is optional.
class KXComFeedOperationFinishDelegate {
public:
    // Posted by the post editor, with the new post (std::shared_ptr<CommunityFeed>) as object,
    // for the lists that did not open it.
    static constexpr const char* postFeedResultNotification =
        "kNotificationPostFeedResultNotification";

    virtual ~KXComFeedOperationFinishDelegate() = default;

    // The post changed (or a post was created); redraw.
    virtual void reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>&) {}
    // The editor created this post.
    virtual void createFeedSucceed(const std::shared_ptr<CommunityFeed>&) {}
    // The post was deleted.
    virtual void deleteFeedFinish(const std::shared_ptr<CommunityFeed>&) {}
};
