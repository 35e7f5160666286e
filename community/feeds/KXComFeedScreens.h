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

    // The search screens the community home opens: posts and users, or topics on its topics
    // tab. Each runs `dismiss` once, when it closes, so the home can put itself back.
    static std::function<Screen(std::function<void()> dismiss)> search;
    static std::function<Screen(std::function<void()> dismiss)> topicSearch;
    // The discover screen, pushed by the home's find button.
    static std::function<Screen()> find;
};
