/*
 * Tests the hot-posts menu with its four day-range pages, both inside a topic and as the home's
 * hot tab. show() seeds the community, logs a guest in, installs the menu under a community
 * navigation controller and waits for page 0 to finish loading. choose() taps a day-menu segment
 * by position, and shownList() finds the single page list whose view is on the menu. The topic
 * test checks that a page loads only the first time it is chosen. The topic-less test drives pages
 * through setPage.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComHotFeedMenuViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComSegmentedControl.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// The seeded "版本讨论" topic has posts of 2, 4 and 6 days ago.
constexpr const char* kVersionTopic = "5c7a10000000000000000001";

class KXComHotFeedMenuViewControllerTest : public KXComUiTest {
protected:
    // The seeded community and login must be in place before the menu enters the window, because
    // settle() starts page 0's load.
    void show(std::shared_ptr<KXComHotFeedMenuViewController> screen) {
        use_seeded_community();
        login_guest("玩家甲");
        menu = std::move(screen);
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(menu));
        settle();
        ASSERT_TRUE(wait_for([&] { return menu->listAtPage(0)->isLoadFinish; }));
    }

    // Taps the day menu's segment.
    void choose(int page) {
        // The day menu has four equal segments, so page p is tapped at x + width * (p + 0.5) / 4
        // on the vertical middle. For example, page 2 lands 62.5% of the way across.
        auto frame = driver().visible_rect(*menu->dayMenu());
        ASSERT_TRUE(frame);
        driver().tap_at({frame->x() + frame->width() * (page + 0.5) / 4, frame->mid_y()});
    }

    // The list whose view is on the menu.
    std::shared_ptr<KXComFeedTableViewController> shownList() {
        std::shared_ptr<KXComFeedTableViewController> shown;
        for (int page = 0; page < 4; ++page) {
            auto list = menu->listAtPage(page);
            if (list->view()->superview() == menu->view()) {
                EXPECT_FALSE(shown) << "two lists on the menu";
                shown = list;
            }
        }
        return shown;
    }

    std::shared_ptr<KXComHotFeedMenuViewController> menu;
};

TEST_F(KXComHotFeedMenuViewControllerTest, AChosenDayRangeLoadsOnceAndKeepsItsPosts) {
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = kVersionTopic;
    show(ViewController::make<KXComHotFeedMenuViewController>(topic));
    EXPECT_EQ(shownList(), menu->listAtPage(0));
    // The topic has no post from the last day, so page 0 loads empty; its list sits 32 below the
    // menu's top, under the day menu.
    EXPECT_TRUE(menu->listAtPage(0)->dataArray.empty()) << "nothing of the last day";
    EXPECT_EQ(menu->listAtPage(0)->view()->frame().y(), 32);

    // The week's list loads when first chosen; the seeded backend may answer within the tap.
    auto week = menu->listAtPage(2);
    EXPECT_TRUE(week->dataArray.empty()) << "nothing loaded before it is chosen";
    choose(2);
    EXPECT_EQ(menu->currentPage, 2);
    ASSERT_TRUE(wait_for([&] { return week->isLoadFinish && !week->dataArray.empty(); }));
    settle();
    EXPECT_EQ(shownList(), week);
    // The week's page holds the topic's three seeded posts, dated 2, 4 and 6 days ago.
    EXPECT_EQ(week->dataArray.size(), 3u);

    choose(0);
    settle();
    choose(2);
    // Right after choosing the week again isLoadFinish is still true, so no reload began. lastPage
    // records the page just left, 0.
    EXPECT_TRUE(week->isLoadFinish) << "chosen again: no reload";
    settle();
    EXPECT_EQ(shownList(), week);
    EXPECT_EQ(menu->lastPage, 0);
    EXPECT_EQ(week->dataArray.size(), 3u);
}

TEST_F(KXComHotFeedMenuViewControllerTest, WithoutATopicTheHomeScreenChoosesThePage) {
    show(ViewController::make<KXComHotFeedMenuViewController>());
    // Without a topic there is no day menu, and page 0's list fills the menu's bounds.
    EXPECT_FALSE(menu->dayMenu());
    EXPECT_EQ(shownList(), menu->listAtPage(0));
    EXPECT_EQ(menu->listAtPage(0)->view()->frame(), menu->view()->bounds());
    for (int page = 0; page < 4; ++page) {
        auto request =
            std::dynamic_pointer_cast<HotFeedsListRequest>(menu->listAtPage(page)->fetchRequest);
        // Every page is built with a HotFeedsListRequest and a top-posts helper.
        EXPECT_TRUE(request && menu->listAtPage(page)->topFeedTableViewHelper) << page;
    }
    menu->setPage(3);
    ASSERT_TRUE(wait_for([&] { return !menu->listAtPage(3)->dataArray.empty(); }));
    settle();
    EXPECT_EQ(menu->page, 3);
    EXPECT_EQ(shownList(), menu->listAtPage(3));
    EXPECT_TRUE(menu->listAtPage(1)->dataArray.empty()) << "never shown, never loaded";
    // Page 7 is out of range, so setPage leaves the page at 3.
    menu->setPage(7);
    EXPECT_EQ(menu->page, 3) << "no such page";
}

}  // namespace
}  // namespace lx::test
