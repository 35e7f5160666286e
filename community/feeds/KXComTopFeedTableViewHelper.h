#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequest.h"

// The pinned posts above a feed list: fetches them through a second request, merges them with
// the list's first page (pinned posts first, then the page without the posts pinned for this
// list) and filters later pages so that no pinned post shows twice. No view. Main thread only.
class KXComTopFeedTableViewHelper
    : public std::enable_shared_from_this<KXComTopFeedTableViewHelper> {
public:
    using Feeds = std::vector<std::shared_ptr<CommunityFeed>>;
    using TopCompletion =
        std::function<void(const std::optional<CommunityItems>&, const std::optional<lx::Error>&)>;
    using RefreshCompletion = CommunityListRequest::PageCompletion;

    enum TopFeedState : std::uint64_t { Idle = 0, Loading = 4, Loaded = 8, Failed = 32 };

    explicit KXComTopFeedTableViewHelper(std::shared_ptr<CommunityListRequest> request = nullptr)
        : topFeedRequest(std::move(request)) {}

    // A topic's own list also hides the posts pinned in the topic (is_topType 4).
    bool isTopicFeed = false;
    std::shared_ptr<CommunityListRequest> topFeedRequest;

    const Feeds& topFeedArray() const { return topFeedArray_; }
    void setTopFeedArray(Feeds feeds) { topFeedArray_ = std::move(feeds); }
    const Feeds& commonFeedArray() const { return commonFeedArray_; }
    // What the list shows: the pinned posts, then the common ones.
    const Feeds& tablviewDataArray() const { return tablviewDataArray_; }
    std::uint64_t topFeedState() const { return topFeedState_; }

    void mergeTopFeedToCurFeed();
    // Fetches the pinned posts. Answers at once with nothing when there is no request or a
    // fetch is already running (whose answer then fills the pinned posts).
    void refreshTopFeedFromServer(TopCompletion completion);
    // Fetches the pinned posts and empties the common part until the list's next first page.
    void refreshNewDataFromServer(RefreshCompletion completion);
    // The list's first page: merged under the pinned posts, then `finish`.
    void handleServerDataWithData_error_dataHandleFinish(const std::optional<CommunityItems>& items,
                                                         const std::optional<lx::Error>& error,
                                                         const std::function<void()>& finish);
    // The posts of `items` that are not pinned for this list, in order.
    Feeds filterTopfeedFromCommonFeedArray(const std::optional<CommunityItems>& items) const;
    bool isPinnedHere(const CommunityFeed& feed) const;

private:
    Feeds topFeedArray_;
    Feeds commonFeedArray_;
    Feeds tablviewDataArray_;
    std::uint64_t topFeedState_ = Idle;
};
