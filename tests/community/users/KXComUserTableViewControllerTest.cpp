#include <functional>

#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComStatusView.h"
#include "community/foundation/KXComViewController.h"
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
#include "services/community/CommunityWriteRequests.h"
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

// A follow made on a screen above the list (the user's centre): back on the list, the row
// shows the follow and the new fan count. The rows draw no separators of the table's.
TEST_F(KXComUserTableViewControllerTest, BackOnTheListARowShowsAFollowMadeAbove) {
    auto other = login_guest("玩家甲");
    login_guest("玩家乙");
    auto list = ViewController::make<KXComUserTableViewController>();
    list->userList = {other};
    auto navigation = ViewController::make<KXComNavigationController>(list);
    window().set_root_view_controller(navigation);
    settle();
    EXPECT_EQ(list->tableView()->separator_style(), TableViewCellSeparatorStyle::None);
    auto row = [&] {
        return std::dynamic_pointer_cast<KXComUserTableViewCell>(
            list->tableView()->cell_for_row_at({0, 0}));
    };
    ASSERT_TRUE(row());
    EXPECT_EQ(row()->followersCountLabel()->text(), "粉丝数:0");

    navigation->push(ViewController::make<ViewController>(), false);
    settle();
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followUser(other, true, done); }));
    navigation->pop(false);
    settle();
    EXPECT_EQ(row()->followersCountLabel()->text(), "粉丝数:1");
    EXPECT_EQ(row()->followButton()->current_background_image(),
              KXComResources::image("kx_forum_user_hasfocused"));
}

// The footer says what the first page said, alike when the list first shows and when it shows
// again from above. A list seen before shows its stored rows first, while its first page
// loads; the refresh that runs meanwhile folds away after the page has set the footer.
TEST_F(KXComUserTableViewControllerTest, TheFooterIsTheSameOnFirstShowAndOnReturn) {
    use_seeded_community();
    login_guest("玩家乙");
    auto navigation = ViewController::make<KXComNavigationController>(
        ViewController::make<KXComViewController>());
    window().set_root_view_controller(navigation);
    settle();
    auto show = [&](std::shared_ptr<CommunityListRequest> request) {
        auto list = ViewController::make<KXComUserTableViewController>();
        list->fetchRequest = std::move(request);
        navigation->push(list, true);
        EXPECT_TRUE(wait_for([&] { return list->isLoadFinish && !list->dataArray.empty(); }));
        settle();
        return list;
    };
    auto footer = [&](const KXComUserTableViewController& list) {
        const auto& strip = *list.loadMoreStatusView;
        return driver().is_visible(strip) && driver().is_visible(*strip.statusLable())
                   ? strip.statusLable()->text()
                   : std::string("<hidden>");
    };
    auto shooter = [](const KXComUserTableViewController& list) {
        for (const auto& item : list.dataArray) {
            auto user = std::dynamic_pointer_cast<CommunityUser>(item);
            if (user && user->name == "峡谷射手")
                return user->uid;
        }
        return std::string();
    };
    const std::string uid = shooter(*show(std::make_shared<RecommendedUsersListRequest>(20)));
    ASSERT_FALSE(uid.empty());
    navigation->pop(true);
    settle();
    const std::function<std::shared_ptr<CommunityListRequest>()> requests[] = {
        [] { return std::make_shared<RecommendedUsersListRequest>(20); },
        [&] { return std::make_shared<FansListRequest>(uid, 20); },
    };
    for (const auto& request : requests) {
        show(request());
        navigation->pop(true);
        settle();
        auto list = show(request());  // the second time, from the stored rows
        const std::string kind = list->fetchRequest->kindName();
        EXPECT_EQ(footer(*list), "已经是最后一页了") << kind;
        navigation->push(ViewController::make<KXComViewController>(), true);
        settle();
        navigation->pop(true);
        settle();
        EXPECT_EQ(footer(*list), "已经是最后一页了") << kind;
        navigation->pop(true);
        settle();
    }
}

}  // namespace
}  // namespace lx::test
