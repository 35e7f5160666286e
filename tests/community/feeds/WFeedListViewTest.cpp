/*
 * Drives WFeedListView against the seeded community data through ComposerTest's navigation. It
 * covers paging with pinned posts, failed pages, the loading HUD's timer, inserting and removing a
 * new post, and the taps a card forwards. show() pushes a fresh host screen, puts a list in it,
 * starts the request and waits until the HUD is gone, so each test begins with the first page
 * loaded.
 */
#include <gtest/gtest.h>

#include "app/WHFTableView.h"
#include "community/feeds/WFeedListView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComLoginViewController.h"
#include "datascreens/WHeroDetailViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "tests/community/feeds/ComposerTest.h"

namespace {

// Ids from the seeded data: a topic, and a post that leads its page both in the new-posts list and
// in that topic's list.
constexpr const char* kAnnouncementTopic = "5c7a10000000000000000001";
constexpr const char* kAnnouncement = "5c7a40000000000000000007";

class WFeedListViewTest : public ComposerTest {
protected:
    std::shared_ptr<WFeedListView> show(std::shared_ptr<CommunityListRequest> request) {
        host_ = lx::ViewController::make();
        navigation_->push(host_, false);
        settle();
        auto list = lx::View::make<WFeedListView>(lx::Rect(0, 0, 375, 600));
        host_->view()->add_subview(list);
        list->setup_request(host_, std::move(request));
        wait_loaded(*list);
        return list;
    }
    void wait_loaded(WFeedListView& list) {
        // Loading ends when the HUD hides; settle() then lets the table catch up before the
        // loading flag is checked.
        run_until([&] { return !lx::ProgressHUD::is_visible(); });
        settle();
        EXPECT_FALSE(list.table()->o_isLoading);
    }
    void pull_up(WFeedListView& list) {
        // Sets the flag as the table does when a pull-up starts, since loadMoreData is called
        // directly here and must clear it.
        list.table()->o_isLoading = true;
        list.loadMoreData(*list.table());
        wait_loaded(list);
    }
    static std::shared_ptr<CommunityFeed> new_post(const std::string& id) {
        auto feed = std::make_shared<CommunityFeed>();
        feed->feedID = id;
        feed->text = "新帖";
        feed->creator = std::make_shared<CommunityUser>();
        return feed;
    }
    std::shared_ptr<lx::ViewController> host_;
};

TEST_F(WFeedListViewTest, PagesOfTenPutTheirPinnedPostsFirstUntilTheEnd) {
    login_guest();
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    // Each pass checks one page: at most ten rows, pinned rows only at its start, and where the
    // announcement sits in it. The loop stops when the list reports no more data.
    size_t page_start = 0;
    std::optional<size_t> announcement;
    while (true) {
        const auto& rows = list->rows();
        EXPECT_LE(rows.size() - page_start, 10u);
        for (size_t i = page_start; i < rows.size(); ++i) {
            if (rows[i].feed->feedID == kAnnouncement)
                announcement = i - page_start;
            // Pinned posts lead their page.
            if (i > page_start && rows[i].feed->is_top) {
                EXPECT_TRUE(rows[i - 1].feed->is_top);
            }
        }
        if (!list->has_more_data())
            break;
        page_start = rows.size();
        pull_up(*list);
    }
    EXPECT_EQ(announcement, 0u);
    // Every seeded post but the deleted one, each with its layout, the table row for row.
    EXPECT_EQ(list->rows().size(), 23u);
    EXPECT_EQ(list->table()->number_of_rows_in_section(0), 23);
    for (const auto& row : list->rows())
        EXPECT_LT(row.feed->status, CommunityFeed::DeletedByAuthor);

    // Past the end: no request, no HUD, and the loading flag cleared.
    EXPECT_FALSE(list->table()->o_hasMore);
    // The flag is set as a pull-up would set it; with no more data, loadMoreData must clear it
    // without making any request.
    list->table()->o_isLoading = true;
    list->loadMoreData(*list->table());
    EXPECT_FALSE(lx::ProgressHUD::is_visible());
    EXPECT_FALSE(list->table()->o_isLoading);
    EXPECT_EQ(list->rows().size(), 23u);
}

TEST_F(WFeedListViewTest, AFailedPageShowsItsToastAndLetsTheNextPullUpLoad) {
    // A visitor may read only the first page of a post list.
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    // Not logged in: the first page loads, and the second fails with the not-logged-in toast.
    ASSERT_EQ(list->rows().size(), 10u);
    pull_up(*list);
    EXPECT_TRUE(driver().find_text("对不起，您还未登录"));
    EXPECT_EQ(list->rows().size(), 10u);
    // The flag is cleared even on failure, so a later pull-up can load again.
    EXPECT_FALSE(list->table()->o_isLoading);
}

TEST_F(WFeedListViewTest, TheHudTimerOfALoadLeavesLaterHudsAlone) {
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    // A HUD shown after the load; the load's own HUD timer fires within kHudSeconds and must not
    // hide it.
    lx::ProgressHUD::showInfo_duration("别的消息", 10);
    driver().advance(WFeedListView::kHudSeconds + 0.5);
    EXPECT_EQ(hud_text(), "别的消息");
}

TEST_F(WFeedListViewTest, ANewPostGoesBeforeTheFirstUnpinnedRowOfTheListsItBelongsTo) {
    auto list = show(std::make_shared<TopicFeedsListRequest>(kAnnouncementTopic, 10, 0, true));
    ASSERT_GE(list->rows().size(), 2u);
    ASSERT_EQ(list->rows()[0].feed->feedID, kAnnouncement);
    const size_t before = list->rows().size();

    auto fresh = new_post("5c7a4000000000000000ffff");
    // It goes in at index 1, after the pinned announcement, with its row layout built.
    list->createFeedSucceed(fresh);
    ASSERT_EQ(list->rows().size(), before + 1);
    EXPECT_EQ(list->rows()[1].feed, fresh);
    EXPECT_TRUE(list->rows()[1].style);
    // Listed already: not twice.
    list->createFeedSucceed(fresh);
    EXPECT_EQ(list->rows().size(), before + 1);

    // Deleted in its detail screen: its row goes, and the table has no row left over.
    list->deleteFeedFinish(fresh);
    EXPECT_EQ(list->rows().size(), before);
    EXPECT_EQ(list->table()->number_of_rows_in_section(0), static_cast<int>(before));

    // A keyword search takes no new post, nor does an empty list.
    auto search = show(std::make_shared<FeedSearchListRequest>("出装", 10));
    const size_t found = search->rows().size();
    search->createFeedSucceed(new_post("5c7a4000000000000000fffe"));
    EXPECT_EQ(search->rows().size(), found);
    auto empty =
        show(std::make_shared<TopicFeedsListRequest>("5c7a1000000000000000ffff", 10, 0, true));
    empty->createFeedSucceed(new_post("5c7a4000000000000000fffd"));
    EXPECT_TRUE(empty->rows().empty());
}

TEST_F(WFeedListViewTest, CardIconsOpenTheirDetailAndALikeNeedsALogin) {
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    WImageButton button;
    // An unknown hero key opens nothing, so the host stays on top; a known key pushes the hero
    // detail screen.
    list->customObj_click_hero_key(*list, button, std::string("nobody"));
    settle();
    EXPECT_EQ(top(), host_);
    list->customObj_click_hero_key(*list, button, std::string("houyi"));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<WHeroDetailViewController>(top()));
    navigation_->pop(false);
    settle();

    auto feed = list->rows()[1].feed;
    const bool liked = feed->liked;
    // Signed out, a like presents the login screen instead of changing the post, and closing that
    // screen leaves liked as it was.
    list->customObj_clickOnLikeFeed(*list, feed);
    settle();
    auto login = std::dynamic_pointer_cast<lx::NavigationController>(
        KXComLoginManager::topPresentedViewController(host_));
    ASSERT_TRUE(login);
    auto login_screen =
        std::dynamic_pointer_cast<KXComLoginViewController>(login->view_controllers().front());
    ASSERT_TRUE(login_screen);
    login_screen->close();
    run_until([&] { return !navigation_->presented_view_controller(); });
    EXPECT_EQ(feed->liked, liked);

    login_guest();
    list->customObj_clickOnLikeFeed(*list, feed);
    // After logging in, the same tap flips liked once the request returns.
    run_until([&] { return feed->liked != liked; });
}

}  // namespace
