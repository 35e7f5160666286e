/*
 * Checks that reloading KXComShareCollectionView swaps each platform cell for a new one in the
 * same strip and frame, leaves no stale cells behind, and keeps a rebuilt cell able to share. The
 * fixture registers the share delegate handler before each test. It clears the shared share
 * service afterwards, so the stub sender set here does not outlive the test.
 */
#include "community/feeds/KXComShareCollectionView.h"

#include <gtest/gtest.h>

#include "community/feeds/KXComCollectionViewCell.h"
#include "community/feeds/KXComShareDelegateHandler.h"
#include "platform/ui/Label.h"
#include "services/SocialShareService.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComShareCollectionViewTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        KXComShareDelegateHandler::registerWithShareManager();
    }
    void TearDown() override {
        SocialShareService::shared().reset();
        KXComUiTest::TearDown();
    }
};

TEST_F(KXComShareCollectionViewTest, ReloadingMakesOneFreshCellAPlatformThatStillShares) {
    std::vector<std::string> shared_to;
    // The stub records the platform name instead of sending, and never calls the finish callback.
    SocialShareService::shared().set_share_sender(
        [&](const std::string& platform, const SocialShareContent&,
            SocialShareService::ShareFinished) { shared_to.push_back(platform); });
    auto feed = std::make_shared<CommunityFeed>();
    feed->feedID = "f";
    auto panel = View::make<KXComShareCollectionView>(Rect(0, 0, 375, 120));
    panel->feed = feed;
    const auto before = panel->cells();
    ASSERT_EQ(before.size(), 3u);  // no WeChat: Weibo, Qzone, QQ
    auto strip = before[0]->superview();

    panel->reloadData();
    // Two reloads: had the old cells stayed in the strip, it would hold 9 subviews, not 3.
    panel->reloadData();
    ASSERT_EQ(panel->cells().size(), 3u);
    EXPECT_EQ(strip->subviews().size(), 3u);  // the old cells left the strip
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < panel->cells().size(); ++i) {
        const auto& cell = panel->cells()[i];
        EXPECT_NE(cell, before[i]);
        EXPECT_EQ(cell->superview(), strip);
        EXPECT_EQ(cell->frame(), before[i]->frame());
        EXPECT_EQ(cell->index, panel->platformArray()[i]);
        titles.push_back(cell->titleLabel()->text());
    }
    EXPECT_EQ(titles, panel->titleList());

    panel->cells()[2]->didSelectedAtIndex();
    EXPECT_EQ(shared_to, std::vector<std::string>{"qq"});
}

}  // namespace
}  // namespace lx::test
