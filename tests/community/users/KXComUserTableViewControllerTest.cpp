#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComUserTableViewCell.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComUserTableViewControllerTest : public KXComUiTest {};

TEST_F(KXComUserTableViewControllerTest, RowsShowCountsAndFollowTheUser) {
    auto other = login_guest("玩家甲");
    other->feed_count = 12345;
    auto me = login_guest("玩家乙");
    me->gender = 0;
    auto list = ViewController::make<KXComUserTableViewController>();
    list->userList = {other, me};
    std::shared_ptr<CommunityUser> tapped;
    list->callbackBlock = [&](const std::shared_ptr<ViewController>&,
                              const std::shared_ptr<CommunityUser>& user) { tapped = user; };
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
    settle();
    ASSERT_EQ(list->dataArray.size(), 2u);

    auto row = [&](int index) {
        return std::dynamic_pointer_cast<KXComUserTableViewCell>(
            list->tableView()->cell_for_row_at({0, index}));
    };
    EXPECT_EQ(row(0)->messageCountLabel()->text(), "发表动态:1.2W");
    EXPECT_EQ(row(0)->followersCountLabel()->text(), "粉丝数:0");
    EXPECT_FALSE(row(0)->followButton()->is_hidden());
    EXPECT_TRUE(row(1)->followButton()->is_hidden());  // the login user
    // The gender marks, pictures named by their symbols.
    ASSERT_TRUE(row(0)->genderImageView()->image());
    ASSERT_TRUE(row(1)->genderImageView()->image());
    EXPECT_NE(row(0)->genderImageView()->image(), row(1)->genderImageView()->image());

    ASSERT_TRUE(driver().tap(row(0)->followButton()));
    ASSERT_TRUE(wait_for([&] { return other->relation == 1 || other->relation == 3; }));
    ASSERT_TRUE(driver().tap(row(0)));
    EXPECT_EQ(tapped, other);

    // Same user, as the same or another record: no second row; another record with that uid
    // deletes the row.
    list->insertUserToTableView(other);
    EXPECT_EQ(list->dataArray.size(), 2u);
    auto copy = std::make_shared<CommunityUser>(*other);
    list->insertUserToTableView(copy);
    EXPECT_EQ(list->dataArray.size(), 2u);
    list->deleteUserFromTableView(copy);
    EXPECT_EQ(list->dataArray.size(), 1u);
}

}  // namespace
}  // namespace lx::test
