#include "community/feeds/KXComFeedScreens.h"

#include <algorithm>
#include <cctype>

std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityUser>&)>
    KXComFeedScreens::userCenter;
std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityTopic>&)>
    KXComFeedScreens::topicFeeds;
std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityFeed>&,
                                       std::weak_ptr<KXComFeedOperationFinishDelegate>)>
    KXComFeedScreens::feedDetail;
std::function<KXComFeedScreens::Screen(const std::string&)> KXComFeedScreens::webPage;
std::function<KXComFeedScreens::Screen(const CommunityLocation&, const std::string&)>
    KXComFeedScreens::nearbyFeeds;
std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityFeed>&,
                                       std::weak_ptr<KXComFeedOperationFinishDelegate>)>
    KXComFeedScreens::postEditor;
std::function<KXComFeedScreens::Screen(const std::shared_ptr<CommunityTopic>&)>
    KXComFeedScreens::topicPostEditor;
std::function<KXComFeedScreens::Screen(const std::string&,
                                       KXComFeedScreens::CommentCommit,
                                       std::function<void()>)>
    KXComFeedScreens::commentBar;

namespace {

bool is_web_address(const std::string& url) {
    auto starts = [&](const std::string& scheme) {
        return url.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return starts("http://") || starts("https://");
}

}  // namespace

KXComFeedScreens::Screen KXComFeedScreens::webPageFor(const std::string& url) {
    if (!is_web_address(url) || !webPage)
        return nullptr;
    return webPage(url);
}

std::shared_ptr<CommunityLocation> KXComFeedScreens::tappedPlace(
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed || feed->status >= CommunityFeed::DeletedByAuthor)
        return nullptr;
    auto place = feed->locationModel();
    if (!place && feed->origin_feed)
        place = feed->origin_feed->locationModel();
    return place;
}
