/*
 * Connects the share manager's delegate interface to SocialShareService. registerWithShareManager
 * installs a factory whose delegates forward each call to the one shared handler. A share starts
 * in didSelectPlatformAtIndex_feed_viewController, which builds its content with shareContent and
 * weiboText. It ends in shareFinished, which posts the statistics only when the share succeeded.
 */
#include "community/feeds/KXComShareDelegateHandler.h"

#include "community/foundation/KXComShareManager.h"
#include "platform/foundation/Text.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"

// The order of this table is the platform index: the share panel's lists use it, and the select
// method checks against it.
const KXComShareDelegateHandler::Platform KXComShareDelegateHandler::kPlatforms[5] = {
    {"kx_sina_logo", "新浪微博", "sina"},
    {"kx_friend_logo", "朋友圈", "wxtimeline"},
    {"kx_wechat_logo", "微信", "wxsession"},
    {"kx_qzone_logo", "Qzone", "qzone"},
    {"kx_qq_logo", "QQ", "qq"},
};

std::shared_ptr<KXComShareDelegateHandler> KXComShareDelegateHandler::shareInstance() {
    // This is a function-local static, so it is created on the first call and every caller shares
    // the same handler.
    static const auto instance = std::make_shared<KXComShareDelegateHandler>();
    return instance;
}

void KXComShareDelegateHandler::registerWithShareManager() {
    // Each call of the factory makes a new delegate object, but all of that delegate's functions
    // capture the same shared handler.
    KXComShareManager::registerClassNamed(KXComShareManager::kHandlerClassName, [] {
        auto handler = shareInstance();
        auto delegate = std::make_shared<KXComShareDelegate>();
        delegate->setAppKey = [handler](const std::string& key) { handler->setAppKey(key); };
        delegate->isWechatInstalled = [handler] { return handler->isWechatInstalled(); };
        delegate->handleOpenURL = [handler](const std::string& url) {
            return handler->handleOpenURL(url);
        };
        delegate->didSelectPlatformAtIndex_feed_viewController =
            [handler](int index, const std::shared_ptr<CommunityFeed>& feed,
                      const std::shared_ptr<lx::ViewController>& screen) {
                handler->didSelectPlatformAtIndex_feed_viewController(index, feed, screen);
            };
        return delegate;
    });
}

void KXComShareDelegateHandler::setAppKey(const std::string& app_key) {
    SocialShareService::shared().set_app_key(app_key);
}

bool KXComShareDelegateHandler::isWechatInstalled() const {
    return SocialShareService::shared().is_wechat_available();
}

bool KXComShareDelegateHandler::handleOpenURL(const std::string& url) {
    return SocialShareService::shared().handle_open_url(url);
}

std::string KXComShareDelegateHandler::weiboText(const std::string& text, const std::string& link) {
    // Below the limit the text and the link are joined by one space, so a text of 129 UTF-16 units
    // is kept whole.
    if (lx::Text::utf16_length(text) < kWeiboTextLimit)
        return text + " " + link;
    // Whole composed characters only, so a pair or an emoji sequence is never split.
    std::size_t end = 0;
    for (const auto& range : lx::Text::composed_ranges(text)) {
        // For a longer text the cut keeps only characters that end at or before kWeiboCutLength,
        // so a character that crosses 127 is dropped whole.
        if (range.end() > kWeiboCutLength)
            break;
        end = range.end();
    }
    return lx::Text::substring(text, {0, end}) + "…… " + link;
}

SocialShareContent KXComShareDelegateHandler::shareContent(const std::string& platform,
                                                           const CommunityFeed& feed) {
    const CommunityFeed& shared = feed.origin_feed ? *feed.origin_feed : feed;
    // The link is always the outer post's own share link, even when the content comes from its
    // origin. Its query carries the app key and the platform, so a QQ share ends in
    // "&platform=qq".
    const std::string link = feed.share_link + "?ak=" + CommunitySession::shareInstance().appKey() +
                             "&platform=" + platform;
    SocialShareContent content;
    const std::string text = shared.text.value_or("");
    if (platform == "sina")
        content.text = weiboText(text, link);
    else {
        content.text = text;
        content.url = link;
    }
    // Without a title, the Weibo-style text, with its link, becomes the title on every platform.
    content.title = shared.title.empty() ? weiboText(text, link) : shared.title;
    if (!shared.image_urls.empty())
        content.image_url = shared.image_urls.front().small_url_string;
    else
        content.image_name = "icon";
    return content;
}

void KXComShareDelegateHandler::didSelectPlatformAtIndex_feed_viewController(
    int index,
    const std::shared_ptr<CommunityFeed>& feed,
    const std::shared_ptr<lx::ViewController>&) {
    // A missing post, or an index outside 0 to 4, is ignored and no share starts.
    if (!feed || index < 0 || index >= static_cast<int>(std::size(kPlatforms)))
        return;
    const std::string platform = kPlatforms[index].name;
    feed_ = feed;
    std::weak_ptr<KXComShareDelegateHandler> weak = weak_from_this();
    SocialShareService::shared().share(platform, shareContent(platform, *feed),
                                       [weak, platform, feed](int code) {
                                           if (auto self = weak.lock())
                                               self->shareFinished(code, platform, feed);
                                       });
}

void KXComShareDelegateHandler::shareFinished(int code,
                                              const std::string& platform,
                                              const std::shared_ptr<CommunityFeed>& feed) {
    // Counted under the platform this share was started for, with the post shared from.
    if (code == SocialShareService::kShareSucceeded)
        CommunityWriteRequests::postShareStatistics(platform, feed);
}
