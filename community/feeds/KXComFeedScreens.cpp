#include "community/feeds/KXComFeedScreens.h"

#include "community/foundation/KXComWebView.h"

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
std::function<KXComFeedScreens::Screen(const std::string&,
                                       KXComFeedScreens::CommentCommit,
                                       std::function<void()>)>
    KXComFeedScreens::commentBar;
std::function<KXComFeedScreens::Screen(std::function<void()>)> KXComFeedScreens::search;
std::function<KXComFeedScreens::Screen(std::function<void()>)> KXComFeedScreens::topicSearch;
std::function<KXComFeedScreens::Screen()> KXComFeedScreens::find;

KXComFeedScreens::Screen KXComFeedScreens::webPageFor(const std::string& url) {
    if (!KXComWebView::isWebAddress(url) || !webPage)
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
