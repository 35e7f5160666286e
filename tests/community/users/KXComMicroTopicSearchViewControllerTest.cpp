#include "community/users/KXComMicroTopicSearchViewController.h"

#include <gtest/gtest.h>

#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityTopic.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComMicroTopicSearchViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        search = ViewController::make<KXComMicroTopicSearchViewController>();
        search->loadSeverDataCompletionHandler = [this](std::optional<CommunityItems>, bool,
                                                        std::optional<Error>) { ++answers; };
        navigation = ViewController::make<KXComNavigationController>(search);
        window().set_root_view_controller(navigation);
        settle();
    }

    // Types the keyword into the bar and presses the search key.
    void search_for(const std::string& keyword) {
        ASSERT_TRUE(search->searchBar()->text_field()->become_first_responder());
        search->searchBar()->text_field()->set_text("");
        ASSERT_TRUE(TextInput::insert_text(keyword + "\n"));
    }

    std::vector<std::string> topic_names() const {
        std::vector<std::string> names;
        for (const auto& item : search->dataArray) {
            if (auto topic = std::dynamic_pointer_cast<CommunityTopic>(item))
                names.push_back(topic->name);
        }
        return names;
    }

    bool tip_shows() { return driver().is_visible(*search->noDataTipLabel); }

    // Waits for the server page of the search just made.
    void wait_answered() {
        const int before = answers;
        ASSERT_TRUE(wait_for([&] { return answers > before && search->isLoadFinish; }));
        settle();
    }

    int answers = 0;

    std::shared_ptr<KXComMicroTopicSearchViewController> search;
    std::shared_ptr<KXComNavigationController> navigation;
};

TEST_F(KXComMicroTopicSearchViewControllerTest, NothingLoadsOrShowsBeforeTheFirstSearch) {
    driver().drain();
    EXPECT_TRUE(search->dataArray.empty());
    EXPECT_TRUE(search->isLoadFinish);
    ASSERT_TRUE(search->noDataTipLabel);
    EXPECT_TRUE(search->noDataTipLabel->text().empty());
    EXPECT_EQ(search->navigation_item().title_view(), search->searchBar());
    EXPECT_TRUE(search->navigation_item().left_items().empty());
    EXPECT_TRUE(search->searchBar()->text_field()->is_first_responder());
    EXPECT_EQ(search->searchBar()->text_field()->placeholder(), "搜索话题");
    // The bar of the search's own stack is tiled with the search frame.
    ASSERT_TRUE(KXComResources::image("search_frame"));
    EXPECT_EQ(navigation->navigation_bar()->background_image(),
              KXComResources::image("search_frame"));

    // "取消" does nothing without a dismiss block, and runs the block once set.
    ASSERT_TRUE(driver().tap_text("取消"));
    int dismissed = 0;
    search->dismissBlock = [&] { ++dismissed; };
    ASSERT_TRUE(driver().tap_text("取消"));
    EXPECT_EQ(dismissed, 1);
}

TEST_F(KXComMicroTopicSearchViewControllerTest, FoundNotFoundAndEmptyKeyword) {
    struct Case {
        std::string keyword;
        std::vector<std::string> found;
    };
    // Names and descriptions match; "" is sent as it stands and finds nothing.
    for (const Case& c : {Case{"连招", {"连招心得"}}, Case{"开黑", {"阵容搭配", "一起开黑"}},
                          Case{"没有这个话题", {}}, Case{"", {}}}) {
        SCOPED_TRACE(c.keyword);
        search_for(c.keyword);
        EXPECT_FALSE(search->searchBar()->text_field()->is_first_responder());
        EXPECT_EQ(search->searchRequest()->keywords(), c.keyword);
        wait_answered();
        EXPECT_EQ(topic_names(), c.found);
        EXPECT_EQ(search->noDataTipLabel->text(), "没有找到相关的话题");
        EXPECT_EQ(tip_shows(), c.found.empty());
    }
}

TEST_F(KXComMicroTopicSearchViewControllerTest, ASearchDuringALoadStartsAndTheOldAnswerIsDropped) {
    // The first search's server page is on its way when the second search starts.
    search_for("连招");
    ASSERT_TRUE(wait_for([&] { return !search->isLoadFinish; }));
    search_for("符文");
    wait_answered();
    driver().advance(1);
    settle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(topic_names(), std::vector<std::string>{"符文推荐"});

    // Pulling up for more pages keeps to the new keyword.
    search->loadMoreData();
    ASSERT_TRUE(wait_for([&] { return search->isLoadFinish; }));
    EXPECT_EQ(topic_names(), std::vector<std::string>{"符文推荐"});
}

// The bar takes no more than a search may send: typing past fifty characters leaves the text
// as it was.
TEST_F(KXComMicroTopicSearchViewControllerTest, TheBarTakesNoMoreThanASearchSends) {
    const auto field = search->searchBar()->text_field();
    ASSERT_TRUE(field->become_first_responder());
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "话";
    TextInput::insert_text(fifty);
    EXPECT_EQ(field->text(), fifty);
    TextInput::insert_text("题");
    EXPECT_EQ(field->text(), fifty);
}

TEST_F(KXComMicroTopicSearchViewControllerTest, ARowOpensTheTopicPage) {
    search_for("版本");
    wait_answered();
    ASSERT_FALSE(search->dataArray.empty());
    ASSERT_TRUE(driver().tap(search->tableView()->cell_for_row_at({0, 0})));
    settle();
    auto page =
        std::dynamic_pointer_cast<KXComTopicFeedViewController>(navigation->top_view_controller());
    ASSERT_TRUE(page);
}

}  // namespace
}  // namespace lx::test
