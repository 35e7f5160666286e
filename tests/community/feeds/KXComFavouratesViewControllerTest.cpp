/*
 * Checks that the favourites list keeps or drops rows as each un-collect path requires. SetUp logs
 * a guest in, posts two feeds and favourites both, then shows the list in a navigation controller
 * and waits for the server's page, so every test starts from exactly two rows. toast_after first
 * lets shown and queued toasts run out, so the text it returns can only come from the action it
 * ran.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFavouratesViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComFavouratesViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        login_guest("玩家甲");
        for (const char* text : {"留着看", "看完了"}) {
            auto feed = post(text);
            // Setup stops unless wait_done gives a false result for each favourite, since the
            // list's two rows depend on both.
            ASSERT_FALSE(wait_done(
                [&](auto done) { CommunityWriteRequests::favouriteFeed(feed, true, done); }));
        }
        list = ViewController::make<KXComFavouratesViewController>(
            std::make_shared<FavouriteFeedsListRequest>());
        // The local page comes first; the rows are the server's once it has answered.
        bool served = false;
        // The handler captures the local served flag by reference, so it is cleared again before
        // SetUp returns and that flag goes out of scope.
        list->loadSeverDataCompletionHandler = [&](auto, bool, auto) { served = true; };
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
        settle();
        ASSERT_TRUE(wait_for([&] { return served; }));
        list->loadSeverDataCompletionHandler = nullptr;
        ASSERT_EQ(list->dataArray.size(), 2u);
    }

    std::shared_ptr<CommunityFeed> row(std::size_t index) {
        // The cast yields null if the entry is not a CommunityFeed.
        return std::dynamic_pointer_cast<CommunityFeed>(list->dataArray.at(index));
    }

    // Lets the toasts on show go, runs the action and answers the toast it left once done.
    std::string toast_after(const std::function<void()>& action,
                            const std::function<bool()>& done) {
        // Advances the driver clock one unit per turn until no toast is showing or waiting.
        while (ToastView::current() || ToastView::waiting_count() > 0) {
            driver().advance(1);
            settle();
        }
        action();
        EXPECT_TRUE(wait_for(done));
        settle();
        return toast_text();
    }

    std::shared_ptr<KXComFavouratesViewController> list;
};

TEST_F(KXComFavouratesViewControllerTest, UncollectingFromTheMoreSheetKeepsTheRow) {
    auto feed = row(0);
    list->showActionSheetWithFeed(feed);
    settle();
    std::shared_ptr<ActionSheet> sheet;
    // If several action sheets are on the window, the last one found is used.
    for (const auto& view : window().subviews()) {
        if (auto found = std::dynamic_pointer_cast<ActionSheet>(view))
            sheet = found;
    }
    ASSERT_TRUE(sheet);
    int uncollect = -1;
    for (int i = 0; i < sheet->number_of_buttons(); ++i) {
        if (sheet->button_title_at_index(i) == "取消收藏")
            uncollect = i;
    }
    ASSERT_GE(uncollect, 0);
    EXPECT_EQ(toast_after([&] { sheet->dismiss_with_clicked_button_index(uncollect, false); },
                          [&] { return !feed->has_collected; }),
              "取消收藏成功");
    // Un-collecting from the sheet leaves the row in the list, unlike the collect tap below.
    EXPECT_EQ(list->dataArray.size(), 2u);
}

TEST_F(KXComFavouratesViewControllerTest, TheCollectTapTakesTheRowOutAndPutsItBack) {
    auto feed = row(1);
    // The same tap toggles. The first un-collects and removes the row, and the second collects and
    // puts it back, each with its own toast.
    auto tap = [&] { list->customObj_clickOnFavouratesFeed(*list->view(), feed); };
    EXPECT_EQ(toast_after(tap, [&] { return list->dataArray.size() == 1; }), "取消收藏成功");
    EXPECT_FALSE(feed->has_collected);
    EXPECT_EQ(toast_after(tap, [&] { return list->dataArray.size() == 2; }), "收藏成功");
    EXPECT_TRUE(feed->has_collected);
}

}  // namespace
}  // namespace lx::test
