#pragma once

#include <memory>

#include "services/community/CommunityFeed.h"

// The layout model of a rich HTML post's first row on the detail screen. Nothing of it is
// measured here: the row's height is known only once the body cell's web view has loaded, so
// the model keeps the web view's height that the cell stores and derives the row height from
// it. A reset keeps a measured height, so the row keeps its size across table reloads. Main
// thread.
class KXComHtmlFeedStyle {
public:
    // The header above the web view and the card's bottom margin.
    static constexpr float kHeaderHeight = 65;
    static constexpr float kBottomMargin = 11;
    static constexpr float kContentInset = 11;

    // A model for a view width, not yet laid out.
    static std::shared_ptr<KXComHtmlFeedStyle> initWithFeed_viewWidth(
        std::shared_ptr<CommunityFeed> feed,
        float view_width);

    explicit KXComHtmlFeedStyle(float view_width);

    // Takes the post and recomputes the row height from the stored web view height.
    void resetWithFeed(std::shared_ptr<CommunityFeed> feed);

    const std::shared_ptr<CommunityFeed>& feed() const { return feed_; }
    const std::shared_ptr<CommunityLocation>& locationModel() const { return locationModel_; }
    bool isShowTopImage() const { return isShowTopImage_; }
    double contentWidth() const { return contentWidth_; }
    double webViewHeight() const { return webViewHeight_; }
    float totalHeight() const { return totalHeight_; }

    // The row height for a web view height: the header, the page and the bottom margin.
    static float totalHeightFor(double web_view_height);

    // Written by the body cell once its web view has been measured.
    void setWebViewHeight(double height) { webViewHeight_ = height; }
    void setTotalHeight(float height) { totalHeight_ = height; }

private:
    std::shared_ptr<CommunityFeed> feed_;
    std::shared_ptr<CommunityLocation> locationModel_;
    bool isShowTopImage_ = false;
    double contentWidth_ = 0;
    double webViewHeight_ = 0;
    float totalHeight_ = 0;
};
