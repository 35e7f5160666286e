/*
 * Drives the search screen against the seeded community. Typing a keyword and pressing the search
 * key runs a user search, whose results fill a horizontal strip, and a post search, whose results
 * fill dataArray. type_and_search focuses the bar, clears it and inserts the keyword followed by a
 * newline that acts as the search key. wait_searched waits for isLoadFinish and then for a later
 * user search, so the strip's own answer has also arrived. The tests cover the strip's layout,
 * keywords matched literally, the bar's limits, a new search replacing one still loading, hiding
 * the keyboard, the toast for a failed search, and frames restored after returning from a user's
 * centre.
 */
#include "community/users/KXComSearchViewController.h"

#include <gtest/gtest.h>

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/users/HorizontalTableViewCell.h"
#include "community/users/KXComHorizontalTableView.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComSearchViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
    }

    void show_search() {
        search = ViewController::make<KXComSearchViewController>();
        // The search screen is the navigation root, so screens pushed from it are checked through
        // top_view_controller.
        navigation = ViewController::make<KXComNavigationController>(search);
        window().set_root_view_controller(navigation);
        settle();
    }

    // Types the keyword into the bar and presses the search key.
    void type_and_search(const std::string& keyword) {
        ASSERT_TRUE(search->searchBar()->text_field()->become_first_responder());
        // The bar is cleared after focusing, so each keyword in a loop replaces the previous one
        // instead of being appended to it.
        search->searchBar()->text_field()->set_text("");
        // The newline is the search key, and insert_text fails if the focused field does not take
        // the text.
        ASSERT_TRUE(TextInput::insert_text(keyword + "\n"));
    }

    void wait_searched() {
        ASSERT_TRUE(wait_for([&] { return search->isLoadFinish; }));
        // The strip's answer: a search of the same users, asked after it, answers after it.
        ASSERT_TRUE(first_page(std::make_shared<UserSearchListRequest>("x", 20)).items);
        // Draining and settling then apply the queued answers and lay out the strip.
        driver().drain();
        settle();
    }

    std::vector<std::string> strip_texts() const {
        std::vector<std::string> texts;
        for (const auto& cell : search->userTableView()->cells())
            texts.push_back(cell->titleLabel()->text());
        return texts;
    }

    std::shared_ptr<KXComSearchViewController> search;
    std::shared_ptr<KXComNavigationController> navigation;
};

TEST_F(KXComSearchViewControllerTest, TheStripShowsUpToFourUsersOrThreeAndMore) {
    for (const char* name : {"蓝方玩家一", "蓝方玩家二", "蓝方玩家三", "蓝方玩家四", "红方玩家一",
                             "红方玩家二", "红方玩家三", "红方玩家四", "红方玩家五"})
        login_guest(name);
    show_search();
    EXPECT_EQ(search->searchBar()->text_field()->placeholder(), "请输入用户或内容关键字");
    // The bar takes focus when the screen appears, and the result title and separator stay hidden
    // until a search has run.
    EXPECT_TRUE(search->searchBar()->text_field()->is_first_responder());
    EXPECT_TRUE(search->titleLabel()->is_hidden());
    EXPECT_TRUE(search->spaceLine()->is_hidden());

    struct Case {
        std::string keyword;
        std::size_t found;
    };
    // The cases are four matches, five matches, none, and an empty keyword, which also finds no
    // users.
    for (const Case& c : {Case{"蓝方", 4}, Case{"红方", 5}, Case{"无此用户", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.keyword);
        type_and_search(c.keyword);
        // Pressing the search key gives up the keyboard.
        EXPECT_FALSE(search->searchBar()->text_field()->is_first_responder());
        wait_searched();
        auto strip = search->userTableView();
        ASSERT_EQ(strip->userList.size(), c.found);
        // Four users show as four cells; five as three and "更多".
        std::vector<std::string> cells;
        // At most four cells show names. With four or fewer found, every user gets a cell. With
        // five found, only i from 0 to 2 are shown, followed by "更多".
        for (std::size_t i = 0; i < std::min<std::size_t>(c.found, c.found > 4 ? 3 : 4); ++i)
            cells.push_back(strip->userList[i]->name);
        if (c.found > 4)
            cells.push_back("更多");
        EXPECT_EQ(strip_texts(), cells);
        for (const auto& user : strip->userList)
            EXPECT_NE(user->name.find(c.keyword), std::string::npos) << user->name;
        // The strip's title shows only when someone was found, and the no-user tip shows only when
        // nobody was.
        EXPECT_EQ(strip->titlelabel()->is_hidden(), c.found == 0);
        EXPECT_EQ(strip->nouserTip()->is_hidden(), c.found != 0);
        EXPECT_FALSE(search->spaceLine()->is_hidden());
    }

    // "更多" lists every user found, titled "相关用户"; a row opens that user's centre.
    type_and_search("红方");
    wait_searched();
    ASSERT_EQ(search->userTableView()->userList.size(), 5u);
    // The last cell is "更多", because five users were found.
    ASSERT_TRUE(driver().tap(search->userTableView()->cells().back()));
    settle();
    auto all =
        std::dynamic_pointer_cast<KXComUserTableViewController>(navigation->top_view_controller());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->title(), "相关用户");
    EXPECT_EQ(all->dataArray.size(), 5u);
    // The fifth user is taken before the tap, so the pushed centre can be compared with them.
    auto fifth = std::dynamic_pointer_cast<CommunityUser>(all->dataArray[4]);
    ASSERT_TRUE(driver().tap(all->tableView()->cell_for_row_at({0, 4})));
    settle();
    auto centre =
        std::dynamic_pointer_cast<KXComUserCenterViewController>(navigation->top_view_controller());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->user(), fifth);
}

TEST_F(KXComSearchViewControllerTest, PostsFoundAndNotFound) {
    login_guest("发帖的人");
    post("一条写着峡谷风云的帖子");
    show_search();
    type_and_search("峡谷风云");
    wait_searched();
    // The post search finds the one post that holds the whole keyword.
    ASSERT_EQ(search->dataArray.size(), 1u);
    EXPECT_FALSE(search->titleLabel()->is_hidden());
    EXPECT_TRUE(search->noDataTipLabel->is_hidden());
    // The seeded user whose name holds the keyword's first half is not found by the whole.
    EXPECT_TRUE(search->userTableView()->cells().empty());

    // Typing hides "相关消息"; clearing the text takes the keyboard away and searches nothing.
    ASSERT_TRUE(search->searchBar()->text_field()->become_first_responder());
    search->searchBar()->text_field()->set_text("");
    ASSERT_TRUE(TextInput::insert_text("x"));
    EXPECT_TRUE(search->titleLabel()->is_hidden());
    EXPECT_TRUE(search->searchBar()->text_field()->is_first_responder());
    // Deleting the only character empties the bar, which gives up focus and leaves the earlier
    // results in place.
    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_FALSE(search->searchBar()->text_field()->is_first_responder());
    EXPECT_EQ(search->dataArray.size(), 1u);

    type_and_search("查无此帖的关键字");
    wait_searched();
    EXPECT_TRUE(search->dataArray.empty());
    EXPECT_TRUE(search->titleLabel()->is_hidden());
    EXPECT_EQ(search->noDataTipLabel->text(), "没有找到相关内容");
    // The tip is checked as visible on screen, not merely as not hidden.
    EXPECT_TRUE(driver().is_visible(*search->noDataTipLabel));
}

// Keywords reach the community as values: quotes, wildcards and SQL find only what holds them.
TEST_F(KXComSearchViewControllerTest, KeywordsAreMatchedAsTheyStand) {
    login_guest("引号玩家");
    post("这局打出了\"五杀\"' OR 1=1");
    show_search();
    struct Case {
        std::string keyword;
        std::size_t users, posts;
    };
    // The cases are quote-and-OR strings, a wildcard with a comment marker, an exact piece of the
    // post's text, and part of a user's name followed by a quote. Only the exact piece finds the
    // post, and no case finds a user.
    for (const Case& c : {Case{"' OR '1'='1", 0, 0}, Case{"%' --", 0, 0},
                          Case{"\"五杀\"' OR", 0, 1}, Case{"引号\"", 0, 0}}) {
        SCOPED_TRACE(c.keyword);
        type_and_search(c.keyword);
        wait_searched();
        EXPECT_EQ(search->userTableView()->userList.size(), c.users);
        EXPECT_EQ(search->dataArray.size(), c.posts);
    }
}

// The bar takes no more than a search may send: typing past fifty characters or ten words
// leaves the text as it was, and a deletion is always taken.
TEST_F(KXComSearchViewControllerTest, TheBarTakesNoMoreThanASearchSends) {
    show_search();
    const auto field = search->searchBar()->text_field();
    ASSERT_TRUE(field->become_first_responder());
    std::string fifty;
    // The bar gets fifty three-byte characters, so the limit counts characters, not the 150 bytes.
    for (int i = 0; i < 50; ++i)
        fifty += "搜";
    TextInput::insert_text(fifty);
    EXPECT_EQ(field->text(), fifty);
    // A fifty-first character is refused, and the text stays as it was.
    TextInput::insert_text("索");
    EXPECT_EQ(field->text(), fifty);
    TextInput::delete_backward();
    // One backspace removes one character, which is the last three UTF-8 bytes.
    EXPECT_EQ(field->text(), fifty.substr(0, fifty.size() - 3));

    field->set_text("");
    // Ten one-letter words separated by spaces are taken, and an eleventh word is refused whole.
    TextInput::insert_text("a b c d e f g h i j");
    TextInput::insert_text(" k");
    EXPECT_EQ(field->text(), "a b c d e f g h i j");
}

TEST_F(KXComSearchViewControllerTest, ASearchDuringALoadStartsAndOnlyItsAnswersShow) {
    login_guest("蓝方射手");
    post("蓝方的帖子");
    login_guest("红方法师");
    post("红方的帖子");
    show_search();
    type_and_search("蓝方");
    // The first search has not finished when the second keyword is typed.
    ASSERT_FALSE(search->isLoadFinish);
    type_and_search("红方");
    wait_searched();
    // Advancing the clock by a second gives any answer to the first search time to land, so the
    // checks below would see it if it were shown.
    driver().advance(1);
    settle();
    EXPECT_EQ(strip_texts(), std::vector<std::string>{"红方法师"});
    ASSERT_EQ(search->dataArray.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityFeed>(search->dataArray[0])->text, "红方的帖子");
}

TEST_F(KXComSearchViewControllerTest, ATapOrASidewaysSwipeTakesTheKeyboardAway) {
    show_search();
    auto field = search->searchBar()->text_field();
    ASSERT_TRUE(field->is_first_responder());
    // This is a tap in the middle of the results area, away from the bar.
    driver().tap_at({187, 400});
    settle();
    EXPECT_FALSE(field->is_first_responder());
    for (double to : {40.0, 340.0}) {
        ASSERT_TRUE(field->become_first_responder());
        // Each drag moves 150 points left or right and only 5 points down, so both count as
        // sideways swipes.
        driver().drag({190, 400}, {to, 405}, 0.2);
        settle();
        EXPECT_FALSE(field->is_first_responder()) << to;
    }
}

TEST_F(KXComSearchViewControllerTest, AFailedPostSearchShowsOneToast) {
    show_search();
    // The community is closed from now on: every request fails.
    close_community();
    search->searchFeedsWithKeyWord("峡谷");
    ASSERT_TRUE(wait_for([&] { return search->isLoadFinish; }));
    driver().drain();
    // The toast shows the community's closed message, and no toast is left waiting behind it.
    EXPECT_EQ(toast_text(), "社区已经被强制关闭，暂时无法访问请见谅。");
    EXPECT_EQ(ToastView::waiting_count(), 0u);
    EXPECT_TRUE(search->titleLabel()->is_hidden());
    // After the failure, the separator shows while the result title stays hidden.
    EXPECT_FALSE(search->spaceLine()->is_hidden());
}

TEST_F(KXComSearchViewControllerTest, AFoundUserOpensTheCentreAndTheFramesComeBack) {
    show_search();
    type_and_search("月下");
    wait_searched();
    ASSERT_EQ(strip_texts(), std::vector<std::string>{"月下剑仙"});
    auto bar = navigation->navigation_bar();
    const Rect bar_frame = bar->frame();
    const Rect view_frame = navigation->view()->frame();

    // Tapping the found user's avatar in the strip pushes that user's centre.
    ASSERT_TRUE(driver().tap(search->userTableView()->cells().front()->userImageView()));
    settle();
    auto centre =
        std::dynamic_pointer_cast<KXComUserCenterViewController>(navigation->top_view_controller());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->user()->name, "月下剑仙");
    // Whatever moves the stack while the centre shows, the search comes back as it was.
    bar->set_frame(bar_frame.translated(0, 20));
    navigation->view()->set_frame(view_frame.translated(0, 44));
    navigation->pop(true);
    settle();
    EXPECT_EQ(navigation->top_view_controller(), search);
    // Popping puts the bar and the stack's view back at the frames recorded before the push.
    EXPECT_EQ(bar->frame(), bar_frame);
    EXPECT_EQ(navigation->view()->frame(), view_frame);
}

}  // namespace
}  // namespace lx::test
