#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComRequestTableViewController.h"
#include "community/foundation/KXComStatusView.h"
#include "community/foundation/KXComViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TableView.h"
#include "platform/widgets/RefreshControl.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/UnopenableClientStore.h"

namespace lx::test {
namespace {

// Records what each data hook got, then hands it to the list's own hook.
class RecordingData : public KXComTableViewHandleDataDelegate1 {
public:
    explicit RecordingData(std::shared_ptr<KXComRequestTableViewController> list)
        : list_(std::move(list)) {}

    void handleCoreDataDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) override {
        record("local", items, error);
        list_->handleCoreDataDataWithData_error_dataHandleFinish(items, error, finish);
        handled();
    }
    void handleServerDataWithData_error_dataHandleFinish(const std::optional<CommunityItems>& items,
                                                         const std::optional<lx::Error>& error,
                                                         Finish finish) override {
        record("server", items, error);
        list_->handleServerDataWithData_error_dataHandleFinish(items, error, finish);
        handled();
    }
    void handleLoadMoreDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) override {
        record("more", items, error);
        list_->handleLoadMoreDataWithData_error_dataHandleFinish(items, error, finish);
        handled();
    }

    std::vector<std::string> calls;
    // Whether the list still awaited its first load once it had handled each call.
    std::vector<bool> awaiting;

private:
    void record(const char* kind,
                const std::optional<CommunityItems>& items,
                const std::optional<lx::Error>& error) {
        calls.push_back(std::string(kind) + ":" +
                        (error ? "error " + std::to_string(error->code)
                               : std::to_string(items ? items->size() : 0)));
    }
    void handled() { awaiting.push_back(list_->awaitsFirstLoad()); }

    std::shared_ptr<KXComRequestTableViewController> list_;
};

class KXComRequestTableViewControllerTest : public KXComUiTest {
protected:
    void post_many(int count) {
        for (int i = 0; i < count; ++i)
            post("第" + std::to_string(i + 1) + "条");
    }

    std::shared_ptr<KXComRequestTableViewController> show_list(
        std::shared_ptr<CommunityListRequest> request,
        bool wait = true) {
        list = ViewController::make<KXComRequestTableViewController>(std::move(request));
        list->view();  // loaded, so the recorder can stand in before the first appearance
        recorder = std::make_shared<RecordingData>(list);
        list->handleDataDelegate = recorder;
        navigation = ViewController::make<KXComNavigationController>(list);
        window().set_root_view_controller(navigation);
        settle();
        if (wait)
            wait_loaded();
        return list;
    }

    void wait_loaded() {
        EXPECT_TRUE(wait_for([&] { return list->isLoadFinish && !recorder->calls.empty(); }));
        driver().drain();
        list->tableView()->layout_if_needed();
    }

    KXComStatusView& footer() { return *list->loadMoreStatusView; }
    std::string footer_text() { return footer().statusLable()->text(); }

    // The finger moves by `dy` (negative: up) on the list and stays down.
    void drag_by(double dy) {
        const Point from{180, dy < 0 ? 600.0 : 120.0};
        touches->drag(from, {from.x, from.y + dy}, 20, 0.016);
        last_ = {from.x, from.y + dy};
    }
    void lift() {
        touches->time += 0.5;
        touches->up(last_);
    }

    void SetUp() override {
        KXComUiTest::SetUp();
        touches = std::make_unique<TouchSequence>(window());
    }

    std::shared_ptr<KXComRequestTableViewController> list;
    std::shared_ptr<RecordingData> recorder;
    std::shared_ptr<KXComNavigationController> navigation;
    std::unique_ptr<TouchSequence> touches;

private:
    Point last_;
};

TEST_F(KXComRequestTableViewControllerTest, LocalPageThenServerPagesWithFooterStates) {
    login_guest("玩家甲");
    post_many(41);
    // An earlier visit stored the first page.
    ASSERT_FALSE(first_page(std::make_shared<NewFeedsListRequest>(20)).error);
    post("最新的一条");

    show_list(std::make_shared<NewFeedsListRequest>(20));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"local:20", "server:20"}));
    EXPECT_EQ(list->dataArray.size(), 20u);
    EXPECT_EQ(list->visitMoreDataMode, 0);
    EXPECT_FALSE(footer().is_hidden());

    // The end of the content comes into view: pull up for more, then release to load.
    auto table = list->tableView();
    table->set_content_offset({0, table->maximum_content_offset().y - 100});
    drag_by(-150);
    EXPECT_EQ(footer_text(), "上拉可以加载更多");
    drag_by(-250);
    EXPECT_EQ(footer_text(), "松手即可加载更多");
    lift();
    EXPECT_EQ(footer().loadStatus(), 2);
    EXPECT_EQ(footer_text(), "正在加载");
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_EQ(list->dataArray.size(), 40u);
    EXPECT_EQ(footer().loadStatus(), 3);
    EXPECT_EQ(footer_text(), "加载完成");
    EXPECT_EQ(list->visitMoreDataMode, 3);
    settle();

    // Moved to the top by the list itself, the footer keeps its state; pulled down past the top,
    // its parts hide until the state changes.
    table->set_content_offset({0, 0});
    EXPECT_FALSE(footer().statusLable()->is_hidden());
    drag_by(40);
    EXPECT_TRUE(footer().statusLable()->is_hidden());
    lift();
    settle();
    EXPECT_FALSE(list->refreshControl()->is_refreshing());
    EXPECT_TRUE(footer().statusLable()->is_hidden());

    // The last page: state 3 with the last-page text, and a further pull loads nothing.
    table->set_content_offset({0, table->maximum_content_offset().y - 100});
    drag_by(-400);
    lift();
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_EQ(list->dataArray.size(), 42u);
    EXPECT_EQ(list->visitMoreDataMode, 4);
    EXPECT_EQ(footer().loadStatus(), 3);
    settle();
    table->set_content_offset({0, table->maximum_content_offset().y});
    EXPECT_EQ(footer_text(), "已经是最后一页了");
    table->set_content_offset({0, table->maximum_content_offset().y - 100});
    drag_by(-400);
    lift();
    driver().drain();
    EXPECT_TRUE(list->isLoadFinish);
    EXPECT_EQ(recorder->calls.size(), 4u);
    EXPECT_EQ(footer_text(), "已经是最后一页了");
}

TEST_F(KXComRequestTableViewControllerTest, AVisitorIsAskedToLogInToReadMore) {
    login_guest("玩家乙");
    post_many(25);
    CommunitySession::shareInstance().logout();

    show_list(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_EQ(list->dataArray.size(), 20u);
    EXPECT_FALSE(list->checkGuestMode());
    auto table = list->tableView();
    table->set_content_offset({0, table->maximum_content_offset().y - 100});
    drag_by(-400);
    EXPECT_EQ(footer_text(), "登录后可查看更多内容");
    lift();
    driver().drain();
    EXPECT_TRUE(list->isLoadFinish);
    EXPECT_EQ(recorder->calls.size(), 2u);  // no next page asked for

    // Logged in elsewhere and back: the footer follows the last outcome.
    navigation->push(ViewController::make<KXComViewController>(), false);
    settle();
    login_guest("玩家丙");
    navigation->pop(false);
    settle();
    EXPECT_EQ(footer().loadStatus(), 0);
    EXPECT_EQ(footer_text(), "上拉可以加载更多");
}

TEST_F(KXComRequestTableViewControllerTest, EmptyAndShortLists) {
    show_list(std::make_shared<NewFeedsListRequest>(20));
    EXPECT_TRUE(list->dataArray.empty());
    EXPECT_TRUE(footer().is_hidden());
    ASSERT_TRUE(list->noDataTipLabel);
    EXPECT_FALSE(list->noDataTipLabel->is_hidden());
    EXPECT_EQ(list->noDataTipLabel->text(), "暂时没有内容哦!");
    EXPECT_TRUE(driver().is_visible(*list->noDataTipLabel));

    // Shown again with an empty list, it does not load again.
    navigation->push(ViewController::make<KXComViewController>(), false);
    settle();
    navigation->pop(false);
    settle();
    driver().drain();
    EXPECT_EQ(recorder->calls.size(), 2u);

    login_guest("玩家丁");
    post_many(5);
    list->refreshData();
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    list->tableView()->layout_if_needed();
    EXPECT_EQ(list->dataArray.size(), 5u);
    EXPECT_TRUE(footer().is_hidden());
    EXPECT_TRUE(list->noDataTipLabel->is_hidden());
}

// An empty list whose first page failed says why in the tip's place, after the toast has gone
// too; an error-free first page brings the tip's own text back.
TEST_F(KXComRequestTableViewControllerTest, AnEmptyListWhoseFirstPageFailedKeepsItsReason) {
    login_guest("玩家己");
    for_each_unopenable_client_store([&] {
        show_list(std::make_shared<NewFeedsListRequest>(20));
        EXPECT_TRUE(list->dataArray.empty());
        driver().advance(5);
        settle();
        EXPECT_EQ(toast_text(), "");
        ASSERT_TRUE(list->noDataTipLabel);
        EXPECT_EQ(list->noDataTipLabel->text(), "社区数据无法打开，暂时无法访问请见谅。");
        EXPECT_TRUE(driver().is_visible(*list->noDataTipLabel));
    });
    list->refreshData();
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    list->tableView()->layout_if_needed();
    EXPECT_EQ(list->noDataTipLabel->text(), "暂时没有内容哦!");
    EXPECT_TRUE(driver().is_visible(*list->noDataTipLabel));
}

TEST_F(KXComRequestTableViewControllerTest, NoTipWhenAskedBeforeShowing) {
    list = ViewController::make<KXComRequestTableViewController>(
        std::make_shared<NewFeedsListRequest>(20));
    list->doNotShowNodataNote = true;
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
    settle();
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish && list->visitMoreDataMode == 1; }));
    EXPECT_FALSE(list->noDataTipLabel);
}

TEST_F(KXComRequestTableViewControllerTest, AFailedFirstPageShowsOneToastAndKeepsTheRows) {
    login_guest("玩家戊");
    post_many(3);
    show_list(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_EQ(list->dataArray.size(), 3u);

    // The community is closed from now on: the refresh fails.
    close_community();
    recorder->calls.clear();
    list->refreshData();
    EXPECT_FALSE(list->isLoadFinish);
    EXPECT_TRUE(list->refreshControl()->is_refreshing());
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"server:error 70017"}));
    EXPECT_FALSE(list->refreshControl()->is_refreshing());
    EXPECT_EQ(list->dataArray.size(), 3u);
    EXPECT_EQ(list->visitMoreDataMode, 1);
    EXPECT_EQ(toast_text(), "社区已经被强制关闭，暂时无法访问请见谅。");
    EXPECT_EQ(ToastView::waiting_count(), 0u);
}

// A request counts as loaded from its first error-free server page on, not from the local page
// or a failed first page; a request put in its place starts again unloaded.
TEST_F(KXComRequestTableViewControllerTest, OnlyAFirstServerPageMakesARequestLoaded) {
    login_guest("玩家己");
    post_many(2);
    auto first = std::make_shared<NewFeedsListRequest>(20);
    show_list(first, false);
    // The server's page may land in the same turn of the loop as the local one: what the list
    // awaited is noted as each is handled.
    EXPECT_TRUE(wait_for([&] { return recorder->calls.size() == 2 && list->isLoadFinish; }));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"local:0", "server:2"}));
    EXPECT_EQ(recorder->awaiting, (std::vector<bool>{true, false}));
    EXPECT_TRUE(list->hasLoadedFirstPage(first));
    EXPECT_FALSE(list->awaitsFirstLoad());

    auto second = std::make_shared<NewFeedsListRequest>(20);
    list->fetchRequest = second;
    EXPECT_TRUE(list->awaitsFirstLoad());
    close_community();
    list->refreshData();
    EXPECT_TRUE(wait_for([&] { return recorder->calls.size() == 3 && list->isLoadFinish; }));
    EXPECT_EQ(recorder->calls.back(), "server:error 70017");
    EXPECT_TRUE(list->awaitsFirstLoad());
    EXPECT_TRUE(list->hasLoadedFirstPage(first));
}

TEST_F(KXComRequestTableViewControllerTest, PullingDownRefreshesOnceAtATime) {
    show_list(std::make_shared<NewFeedsListRequest>(20));
    auto refresh = list->refreshControl();
    drag_by(400);
    EXPECT_EQ(refresh->title(), "松手即可刷新");
    lift();
    EXPECT_TRUE(refresh->is_refreshing());
    EXPECT_FALSE(list->isLoadFinish);
    // While it refreshes the list's top inset keeps the control in view.
    EXPECT_EQ(list->tableView()->content_inset().top, refresh->frame().height());
    drag_by(40);
    EXPECT_EQ(refresh->title(), "正在刷新");
    // A refresh asked for meanwhile is dropped.
    list->refreshData();
    lift();
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    driver().drain();
    EXPECT_EQ(recorder->calls.size(), 3u);  // local, server, and the pulled refresh
    EXPECT_FALSE(refresh->is_refreshing());
    EXPECT_EQ(list->tableView()->content_inset().top, 0);
}

TEST_F(KXComRequestTableViewControllerTest, AnAbandonedLoadLetsTheNextStartAndIsDropped) {
    login_guest("玩家庚");
    post("只有一条");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_EQ(list->dataArray.size(), 1u);
    recorder->calls.clear();

    // A load of a request that then changes: the new request's load starts at once, and only
    // its answer reaches the rows and its completion.
    std::vector<std::string> answered;
    list->fetchRequest = std::make_shared<NewFeedsListRequest>(20);
    list->refreshNewDataFromServer([&](std::optional<CommunityItems>, bool, std::optional<Error>) {
        answered.push_back("old");
    });
    ASSERT_FALSE(list->isLoadFinish);
    list->abandonRunningLoad();
    EXPECT_TRUE(list->isLoadFinish);
    EXPECT_FALSE(list->refreshControl()->is_refreshing());
    list->fetchRequest = std::make_shared<FeedSearchListRequest>("没有这样的帖子", 20);
    list->refreshNewDataFromServer([&](std::optional<CommunityItems>, bool, std::optional<Error>) {
        answered.push_back("new");
    });
    EXPECT_FALSE(list->isLoadFinish);
    EXPECT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    // The old answer may come before or after the new one; give it time either way.
    ASSERT_TRUE(first_page(std::make_shared<NewFeedsListRequest>(20)).items);
    driver().drain();
    EXPECT_EQ(answered, std::vector<std::string>{"new"});
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"server:0"});
    EXPECT_TRUE(list->dataArray.empty());
    EXPECT_TRUE(list->isLoadFinish);
}

TEST_F(KXComRequestTableViewControllerTest, TheNetworkIndicatorShowsWhileAServerPageIsOnItsWay) {
    login_guest("玩家辛");
    post_many(25);
    show_list(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_FALSE(NetworkActivityIndicator::is_visible());

    // Off again before the caller hears the page.
    std::vector<bool> shown_in_reply;
    auto heard = [&](std::optional<CommunityItems>, bool, std::optional<Error>) {
        shown_in_reply.push_back(NetworkActivityIndicator::is_visible());
    };
    list->refreshNewDataFromServer(heard);
    EXPECT_TRUE(NetworkActivityIndicator::is_visible());
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    ASSERT_TRUE(list->haveNextPage());
    list->loadNextPageDataFromServer(heard);
    EXPECT_TRUE(NetworkActivityIndicator::is_visible());
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_EQ(shown_in_reply, (std::vector<bool>{false, false}));
    EXPECT_FALSE(NetworkActivityIndicator::is_visible());

    // An abandoned load still talks to the server: the indicator goes when its answer comes.
    list->refreshNewDataFromServer({});
    list->abandonRunningLoad();
    EXPECT_TRUE(NetworkActivityIndicator::is_visible());
    EXPECT_TRUE(wait_for([] { return !NetworkActivityIndicator::is_visible(); }));
}

TEST_F(KXComRequestTableViewControllerTest, RowHelpersCheckTheRow) {
    login_guest("玩家己");
    post_many(2);
    show_list(std::make_shared<NewFeedsListRequest>(20));
    auto table = list->tableView();
    auto cell = table->cell_for_row_at({0, 0});
    ASSERT_TRUE(cell);
    list->relloadCellAtRow_section(-1, 0);
    list->relloadCellAtRow_section(2, 0);
    EXPECT_EQ(table->cell_for_row_at({0, 0}), cell);
    list->relloadCellAtRow_section(1, 0);
    EXPECT_EQ(table->number_of_rows_in_section(0), 2);
}

}  // namespace
}  // namespace lx::test
