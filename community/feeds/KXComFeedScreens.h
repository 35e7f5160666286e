#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/community/CommunityFeed.h"

namespace lx {
class ViewController;
}
class KXComFeedOperationFinishDelegate;

// The community screens not built yet that a feed list opens, one maker each. Each is empty
// until its screen is built; an empty maker, or one that answers nothing, means the tap opens
// nothing. A built screen is opened directly by its opener and leaves this list.
struct KXComFeedScreens {
    using Screen = std::shared_ptr<lx::ViewController>;

    // The post editor for a new post (no forward) or a forward, already inside its own
    // navigation controller, presented by the list.
    static std::function<Screen(const std::shared_ptr<CommunityFeed>& forward,
                                std::weak_ptr<KXComFeedOperationFinishDelegate> reporter)>
        postEditor;

    // The post editor for a new post in a topic, inside its own navigation controller. It
    // reports the new post through KXComFeedOperationFinishDelegate::postFeedResultNotification.
    static std::function<Screen(const std::shared_ptr<CommunityTopic>&)> topicPostEditor;
};
