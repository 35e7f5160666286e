/*
 * Checks KXComHtmlFeedStyle's row measurements: built for width 320 it has content width 298, no
 * feed and no web view height until resetWithFeed. A reset with top type 4 and a location shows
 * the top image and gives a 76 high row. A reset keeps a stored web view height added to that
 * header, and turns negative or NaN heights into 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "community/feeds/KXComHtmlFeedStyle.h"

namespace {

TEST(KXComHtmlFeedStyleTest, TheRowIsTheWebViewAndAFixedHeader) {
    auto feed = std::make_shared<CommunityFeed>();
    feed->is_topType = 4;
    feed->location = nlohmann::json{{"geo_point", {116.46, 39.91}}, {"name", "国贸"}};
    auto style = KXComHtmlFeedStyle::initWithFeed_viewWidth(feed, 320);
    EXPECT_EQ(style->contentWidth(), 298);
    EXPECT_EQ(style->webViewHeight(), 0);
    EXPECT_FALSE(style->feed());

    style->resetWithFeed(feed);
    EXPECT_EQ(style->feed(), feed);
    EXPECT_TRUE(style->isShowTopImage());
    ASSERT_TRUE(style->locationModel());
    EXPECT_EQ(style->totalHeight(), 76);

    // A reset keeps a measured height; a negative or missing one counts as none.
    struct Case {
        double stored;
        double kept;
        float total;
    };
    // Worked numbers: a stored 500 gives 500 + 76 = 576, while -3 and NaN become 0 and leave the
    // bare 76.
    const Case cases[] = {{500, 500, 576}, {-3, 0, 76}, {std::nan(""), 0, 76}};
    for (const auto& c : cases) {
        style->setWebViewHeight(c.stored);
        style->resetWithFeed(feed);
        EXPECT_EQ(style->webViewHeight(), c.kept) << c.stored;
        EXPECT_EQ(style->totalHeight(), c.total) << c.stored;
    }
    // Clearing the top type and the location removes the top image and the location model on the
    // next reset.
    feed->is_topType = 0;
    feed->location.reset();
    style->resetWithFeed(feed);
    EXPECT_FALSE(style->isShowTopImage());
    EXPECT_FALSE(style->locationModel());
}

}  // namespace
