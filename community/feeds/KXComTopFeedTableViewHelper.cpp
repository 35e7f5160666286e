/*
 * Keeps three lists for a feed view: the pinned posts, the page's common posts, and their
 * concatenation, which the view shows. refreshNewDataFromServer fetches the pinned posts through
 * refreshTopFeedFromServer and empties the common part. The view's first page then comes in
 * through handleServerDataWithData_error_dataHandleFinish, which filters out pinned posts and
 * rebuilds the shown list with mergeTopFeedToCurFeed.
 */
#include "community/feeds/KXComTopFeedTableViewHelper.h"

namespace {

KXComTopFeedTableViewHelper::Feeds feeds_of(const CommunityItems& items) {
    KXComTopFeedTableViewHelper::Feeds feeds;
    for (const auto& item : items) {
        // Items that are not CommunityFeed objects are dropped.
        if (auto feed = std::dynamic_pointer_cast<CommunityFeed>(item))
            feeds.push_back(std::move(feed));
    }
    return feeds;
}

}  // namespace

bool KXComTopFeedTableViewHelper::isPinnedHere(const CommunityFeed& feed) const {
    // is_topType 2 and 6 count as pinned in every list, and 4 counts only in a topic's own list.
    if (feed.is_topType == 2 || feed.is_topType == 6)
        return true;
    return isTopicFeed && feed.is_topType == 4;
}

KXComTopFeedTableViewHelper::Feeds KXComTopFeedTableViewHelper::filterTopfeedFromCommonFeedArray(
    const std::optional<CommunityItems>& items) const {
    Feeds common;
    if (!items)
        return common;
    for (auto& feed : feeds_of(*items)) {
        if (!isPinnedHere(*feed))
            common.push_back(std::move(feed));
    }
    return common;
}

void KXComTopFeedTableViewHelper::mergeTopFeedToCurFeed() {
    // The common posts go through the filter again, so a post pinned for this list never appears
    // after the pinned part.
    CommunityItems common(commonFeedArray_.begin(), commonFeedArray_.end());
    commonFeedArray_ = filterTopfeedFromCommonFeedArray(common);
    tablviewDataArray_ = topFeedArray_;
    tablviewDataArray_.insert(tablviewDataArray_.end(), commonFeedArray_.begin(),
                              commonFeedArray_.end());
}

void KXComTopFeedTableViewHelper::refreshTopFeedFromServer(TopCompletion completion) {
    // While a fetch is running, the pinned list is emptied and the caller gets two empty optionals
    // at once; the running fetch's answer fills the list later.
    if (!topFeedRequest || topFeedState_ == Loading) {
        if (topFeedRequest)
            topFeedArray_.clear();
        if (completion)
            completion(std::nullopt, std::nullopt);
        return;
    }
    topFeedArray_.clear();
    topFeedState_ = Loading;
    std::weak_ptr<KXComTopFeedTableViewHelper> weak = weak_from_this();
    topFeedRequest->fetchFirstPage(
        [weak, completion = std::move(completion)](std::optional<CommunityItems> items, bool,
                                                   std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (self) {
                self->topFeedState_ = error ? Failed : Loaded;
                // An empty or failed answer leaves the pinned list empty, since it was cleared
                // before the fetch.
                if (!error && items && !items->empty())
                    self->topFeedArray_ = feeds_of(*items);
            }
            if (!completion)
                return;
            if (error)
                completion(std::nullopt, error);
            else
                completion(items, std::nullopt);
        });
}

void KXComTopFeedTableViewHelper::refreshNewDataFromServer(RefreshCompletion completion) {
    std::weak_ptr<KXComTopFeedTableViewHelper> weak = weak_from_this();
    refreshTopFeedFromServer(
        [weak, completion = std::move(completion)](const std::optional<CommunityItems>& items,
                                                   const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (!error && items && self) {
                self->topFeedArray_ = feeds_of(*items);
                self->mergeTopFeedToCurFeed();
            }
            if (!completion)
                return;
            if (!error && items)
                completion(items, false, std::nullopt);
            else
                completion(std::nullopt, false, error);
        });
    // These lines run right after the fetch is started, so the common part stays empty until the
    // next first page arrives.
    commonFeedArray_.clear();
    tablviewDataArray_.clear();
}

void KXComTopFeedTableViewHelper::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    const std::function<void()>& finish) {
    // An error or a missing page empties the common part, so the view then shows only the pinned
    // posts.
    commonFeedArray_ = (!error && items) ? feeds_of(*items) : Feeds{};
    mergeTopFeedToCurFeed();
    if (finish)
        finish();
}
