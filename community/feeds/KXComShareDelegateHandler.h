#pragma once

#include <memory>
#include <string>

#include "services/SocialShareService.h"
#include "services/community/CommunityFeed.h"

namespace lx {
class ViewController;
}

// Turns a chosen platform and a post into a share through SocialShareService and counts a
// finished share with the community service, under the platform of the share it started.
// Main thread only.
class KXComShareDelegateHandler : public std::enable_shared_from_this<KXComShareDelegateHandler> {
public:
    static std::shared_ptr<KXComShareDelegateHandler> shareInstance();
    // Makes the shared handler the share manager's, so the share panel and the app key meet in
    // one handler. Before the share manager's first use.
    static void registerWithShareManager();

    struct Platform {
        const char* icon;
        const char* title;
        const char* name;
    };
    // Indexed by platform index: Weibo, WeChat timeline, WeChat chat, Qzone, QQ.
    static const Platform kPlatforms[5];
    static constexpr std::size_t kWeiboTextLimit = 130;
    static constexpr std::size_t kWeiboCutLength = 127;

    void setAppKey(const std::string& app_key);
    bool isWechatInstalled() const;
    // Whether the address is a share platform's callback that the sharing service takes. The
    // share manager asks it; nothing in the application hands the manager an address yet (the
    // login gate takes them).
    bool handleOpenURL(const std::string& url);
    // Starts the share of the post (its origin's content for a forward) to platform `index`.
    void didSelectPlatformAtIndex_feed_viewController(
        int index,
        const std::shared_ptr<CommunityFeed>& feed,
        const std::shared_ptr<lx::ViewController>& presenting);

    // What a share to `platform` carries for the post; exposed for its rules.
    static SocialShareContent shareContent(const std::string& platform, const CommunityFeed& feed);
    // The Weibo text: the whole text and the link, or a cut on whole characters and "……".
    static std::string weiboText(const std::string& text, const std::string& link);

    const std::shared_ptr<CommunityFeed>& feed() const { return feed_; }

private:
    void shareFinished(int code,
                       const std::string& platform,
                       const std::shared_ptr<CommunityFeed>& feed);

    std::shared_ptr<CommunityFeed> feed_;
};
