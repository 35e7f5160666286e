#include "community/feeds/KXComFeedScreens.h"

std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityFeed>&,
                                       std::weak_ptr<KXComFeedOperationFinishDelegate>)>
    KXComFeedScreens::postEditor;
std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityTopic>&)>
    KXComFeedScreens::topicPostEditor;
