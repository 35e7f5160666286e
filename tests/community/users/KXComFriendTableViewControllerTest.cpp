/*
 * Checks the friend list that hands a chosen user back. SetUp logs a guest in and has it follow
 * the author of the newest seeded post, so the list has that user to show. It then puts a plain
 * root under a community navigation stack. push shows the list and waits until its data has
 * arrived. One test taps the user's name and expects the block to receive that user and the list
 * to pop back to the root. The other builds the list without a block and expects a selection only
 * to close it.
 */
#include <gtest/gtest.h>

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComFriendTableViewCell.h"
#include "community/users/KXComFriendTableViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComFriendTableViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        login_guest("玩家甲");
        // Follow the author of the newest post.
        auto page = first_page(std::make_shared<NewFeedsListRequest>(20));
        // The seeded community is relied on to give a first page with at least one post.
        auto feed = std::dynamic_pointer_cast<CommunityFeed>(page.items.value().front());
        followed = feed->creator;
        // The follow must have finished, reporting nothing back, before any list is built, or the
        // list could load without the followed user.
        ASSERT_FALSE(wait_done(
            [&](auto done) { CommunityWriteRequests::followUser(followed, true, done); }));
        root = ViewController::make<ViewController>();
        navigation = ViewController::make<KXComNavigationController>(root);
        window().set_root_view_controller(navigation);
        settle();
    }
    void push(std::shared_ptr<KXComFriendTableViewController> made) {
        list = std::move(made);
        navigation->push(list, false);
        settle();
        // Waiting for data ensures row 0 exists before a test fetches or selects it.
        ASSERT_TRUE(wait_for([&] { return !list->dataArray.empty(); }));
        settle();
    }

    std::shared_ptr<CommunityUser> followed;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<KXComNavigationController> navigation;
    std::shared_ptr<KXComFriendTableViewController> list;
};

TEST_F(KXComFriendTableViewControllerTest, ATapHandsTheUserOverAndCloses) {
    std::vector<std::string> picked;
    push(KXComFriendTableViewController::initWithUserSelectedComplectionBlock(
        [&](const std::shared_ptr<CommunityUser>& user) { picked.push_back(user->name); }));
    auto cell = std::dynamic_pointer_cast<KXComFriendTableViewCell>(
        list->cell_for_row_at(*list->tableView(), IndexPath::for_row(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), followed->name);
    EXPECT_EQ(cell->nameLabel()->frame().x(), 58);
    // The name starts 10 points after the 38-point picture that sits at x 10: 10 + 38 + 10 = 58.
    EXPECT_EQ(cell->profileImageView()->frame(), Rect(10, 15, 38, 38));
    ASSERT_TRUE(driver().tap_text(followed->name));
    settle();
    EXPECT_EQ(picked, std::vector<std::string>{followed->name});
    EXPECT_EQ(navigation->top_view_controller(), root);
}

TEST_F(KXComFriendTableViewControllerTest, WithoutABlockATapOnlyCloses) {
    push(ViewController::make<KXComFriendTableViewController>());
    // The selection is made through the delegate method, because with no block there is nothing to
    // observe but the pop.
    list->did_select_row_at(*list->tableView(), IndexPath::for_row(0, 0));
    settle();
    EXPECT_EQ(navigation->top_view_controller(), root);
}

}  // namespace
}  // namespace lx::test
