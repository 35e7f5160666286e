#pragma once

#include <functional>
#include <memory>
#include <string>

class CommunityFeed;

namespace lx {
class ViewController;
}

// What a share handler of the community feeds offers. Each operation is optional: a handler
// that lacks one leaves it empty.
struct KXComShareDelegate {
    std::function<void(const std::string& app_key)> setAppKey;
    std::function<bool(const std::string& url)> handleOpenURL;
    // Shares the post on the platform of the index, presented over the screen.
    std::function<void(int platform_index,
                       const std::shared_ptr<CommunityFeed>& feed,
                       const std::shared_ptr<lx::ViewController>& screen)>
        didSelectPlatformAtIndex_feed_viewController;
    std::function<bool()> isWechatInstalled;
};
