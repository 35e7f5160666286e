/*
 * Builds the layout model of a rich HTML post's first row, whose height is derived from the web
 * view height the body cell stores.
 */
#include "community/feeds/KXComHtmlFeedStyle.h"

#include <utility>

std::shared_ptr<KXComHtmlFeedStyle> KXComHtmlFeedStyle::initWithFeed_viewWidth(
    std::shared_ptr<CommunityFeed>,
    float view_width) {
    return std::make_shared<KXComHtmlFeedStyle>(view_width);
}

KXComHtmlFeedStyle::KXComHtmlFeedStyle(float view_width)
    : contentWidth_(view_width - kContentInset - kContentInset) {}

// The feed is not kept at creation, so this reset sets it.
void KXComHtmlFeedStyle::resetWithFeed(std::shared_ptr<CommunityFeed> feed) {
    feed_ = std::move(feed);
    locationModel_ = feed_ ? feed_->locationModel() : nullptr;
    isShowTopImage_ = feed_ && feed_->is_topType != 0;
    // Also false for a height that is not a number.
    if (!(webViewHeight_ > 0))
        webViewHeight_ = 0;
    totalHeight_ = totalHeightFor(webViewHeight_);
}

float KXComHtmlFeedStyle::totalHeightFor(double web_view_height) {
    // A measured page of 400 gives 400 + 65 + 11 = 476, while an unloaded page gives 76.
    return static_cast<float>(web_view_height + kHeaderHeight) + kBottomMargin;
}
