/*
 * Turns taps inside a post's cell into calls on a click delegate, always passing the cell as
 * sender. Mentions and topics in the text are resolved by name against the post's own users and
 * topics. Every call is dropped when no target is set. The cell is held by reference, so it must
 * outlive the object.
 */
#include "community/feeds/KXComFeedTapReports.h"

#include <utility>
#include <vector>

KXComFeedTapReports::KXComFeedTapReports(lx::View& cell,
                                         std::shared_ptr<KXComClickActionDelegate> target,
                                         std::shared_ptr<CommunityFeed> feed)
    : cell_(cell), target_(std::move(target)), feed_(std::move(feed)) {}

void KXComFeedTapReports::clickInUrl(const std::string& url) const {
    if (target_)
        target_->customObj_clickOnURL(cell_, url);
}

void KXComFeedTapReports::clickInUserWithUserNameString(const std::string& mention) const {
    if (!feed_ || mention.empty())
        return;
    // The first character is dropped: "@amy" looks for "amy". Mentioned users are searched before
    // the forwarded post's author, and the first match wins.
    std::string name = mention.substr(1);
    std::vector<std::shared_ptr<CommunityUser>> candidates = feed_->related_user;
    if (feed_->origin_feed && feed_->origin_feed->creator)
        candidates.push_back(feed_->origin_feed->creator);
    for (const auto& user : candidates) {
        if (user && user->name == name) {
            turnToUserCenterWithUser(user);
            return;
        }
    }
}

void KXComFeedTapReports::clickInTopicWithTopicNameString(const std::string& mention) const {
    if (!feed_ || mention.size() < 2)
        return;
    // The first and last characters are dropped: "#news#" looks for "news". A mention shorter than
    // two characters is ignored.
    std::string name = mention.substr(1, mention.size() - 2);
    for (const auto& topic : feed_->topics) {
        if (topic && topic->name == name) {
            if (target_)
                target_->customObj_clickOnTopic(cell_, topic);
            return;
        }
    }
}

void KXComFeedTapReports::turnToUserCenterWithUser(
    const std::shared_ptr<CommunityUser>& user) const {
    if (target_)
        target_->customObj_clickOnUser(cell_, user);
}

void KXComFeedTapReports::goToFeedDetailView() const {
    if (target_ && feed_)
        target_->customObj_clickOnFeedText(cell_, feed_);
}

void KXComFeedTapReports::goToForwardDetailView() const {
    const auto& origin = feed_ ? feed_->origin_feed : nullptr;
    // A status above `UnderReview` counts as removed, so such a forwarded post, like a deleted
    // one, opens nothing.
    if (!origin || origin->isDeleted || origin->status > CommunityFeed::UnderReview)
        return;
    if (target_)
        target_->customObj_clickOnOriginFeedText(cell_, origin);
}

void KXComFeedTapReports::tapOnImageGridView() const {
    if (feed_ && feed_->origin_feed)
        goToForwardDetailView();
    else
        goToFeedDetailView();
}
