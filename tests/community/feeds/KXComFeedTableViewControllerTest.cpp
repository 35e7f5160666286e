/*
 * UI tests for KXComFeedTableViewController, run in a test window against the community backend
 * set up by KXComUiTest. Each test logs a guest in and makes posts, then show_list puts the list
 * under a KXComNavigationController and waits for the first page. The test then drives the list's
 * methods, alerts, sheets, text input or pointer, and checks the rows, the backend's records and
 * counts, and what is on screen. The fixture's list and navigation fields are the shared state.
 * expect_one_list checks the rule the list must keep after every change: dataArray and
 * feedStyleList hold the same posts in the same order. Some tests write screenshots beside the
 * test program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "community/editors/KXComReplyEditViewController.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComShareCollectionView.h"
#include "community/feeds/KXComShareDelegateHandler.h"
#include "community/feeds/KXComTopFeedTableViewHelper.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComWebViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/ToastView.h"
#include "services/SocialShareService.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/CommunityImageViews.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/MissingPictureLook.h"
#include "tests/support/PicturedListsBackend.h"

namespace lx::test {
namespace {

// Depth-first search: root itself is checked first, then each subtree in subview order. The first
// match wins, and nullptr is returned when nothing matches.
template <class T>
std::shared_ptr<T> find_in(const std::shared_ptr<View>& root) {
    if (auto found = std::dynamic_pointer_cast<T>(root))
        return found;
    for (const auto& child : root->subviews()) {
        if (auto found = find_in<T>(child))
            return found;
    }
    return nullptr;
}

class KXComFeedTableViewControllerTest : public KXComUiTest {
protected:
    // The panel reaches the share handler as the app does, through the share manager.
    void SetUp() override {
        KXComUiTest::SetUp();
        KXComShareDelegateHandler::registerWithShareManager();
    }
    void TearDown() override {
        SocialShareService::shared().reset();
        KXComUiTest::TearDown();
    }

    // The pinned-post helper is set before the list is shown, so it is in place for the first
    // load. After the first page arrives, the list is settled and laid out so that its cells
    // exist. The ASSERT here only leaves this helper, so a caller goes on after a failed load.
    void show_list(std::shared_ptr<CommunityListRequest> request,
                   std::shared_ptr<KXComTopFeedTableViewHelper> helper = nullptr) {
        list = ViewController::make<KXComFeedTableViewController>(std::move(request));
        list->topFeedTableViewHelper = std::move(helper);
        list->isShowEditButton = true;
        navigation = ViewController::make<KXComNavigationController>(list);
        window().set_root_view_controller(navigation);
        settle();
        ASSERT_TRUE(wait_for([&] { return list->isLoadFinish && !list->feedStyleList().empty(); }));
        settle();
        list->tableView()->layout_if_needed();
    }

    // A post with no text gives "".
    std::vector<std::string> row_texts() const {
        std::vector<std::string> texts;
        for (const auto& style : list->feedStyleList())
            texts.push_back(style->feed()->text.value_or(""));
        return texts;
    }

    // The posts of the rows are exactly dataArray, in order.
    void expect_one_list() const {
        // The sizes are checked first, so that a mismatch stops here before any index runs past
        // the shorter list.
        ASSERT_EQ(list->dataArray.size(), list->feedStyleList().size());
        for (std::size_t i = 0; i < list->dataArray.size(); ++i)
            EXPECT_EQ(list->dataArray[i], list->feedStyleList()[i]->feed());
    }

    // Beside the test program, in the build folder, for review.
    void write_screenshot(const std::string& name) {
        // /proc/self/exe names the running test binary on Linux; the screenshots folder is created
        // beside it.
        const auto folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        FileSystem::create_directories(folder);
        EXPECT_TRUE(ViewRenderer::write_png(window(), (folder / name).string()));
    }

    // Each searches the whole window and gives the first alert or sheet found, or null when none
    // is showing.
    std::shared_ptr<AlertView> alert() { return find_in<AlertView>(window().shared_from_this()); }
    std::shared_ptr<ActionSheet> sheet() {
        return find_in<ActionSheet>(window().shared_from_this());
    }

    std::shared_ptr<KXComFeedTableViewController> list;
    std::shared_ptr<KXComNavigationController> navigation;
};

// Rows come newest first. Deleting the middle post removes its row and its dataArray entry
// together.
TEST_F(KXComFeedTableViewControllerTest, FirstPageRowsAreOneListAndRemovedPostsGetNone) {
    login_guest("玩家甲");
    post("第一条");
    auto second = post("第二条");
    post("第三条");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"第三条", "第二条", "第一条"}));
    expect_one_list();
    EXPECT_EQ(list->tableView()->number_of_rows_in_section(0), 3);
    write_screenshot("community-feed-list");

    list->deleteFeedFromList(second);
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"第三条", "第一条"}));
    expect_one_list();
}

// Inserting the same post twice leaves a single row. The new post goes after the pinned row and
// before the older posts.
TEST_F(KXComFeedTableViewControllerTest, ANewPostLandsBelowThePinnedRowsOnce) {
    login_guest("玩家甲");
    post("普通");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    auto pinned = std::make_shared<CommunityFeed>();
    pinned->feedID = "pinned";
    pinned->text = "置顶";
    pinned->is_top = true;
    pinned->is_topType = 2;
    list->insertFeedStyleToDataArrayWithFeed(pinned);  // an empty-pinned list: goes first
    auto fresh = std::make_shared<CommunityFeed>();
    fresh->feedID = "fresh";
    fresh->text = "新的";
    list->insertFeedStyleToDataArrayWithFeed(fresh);
    list->insertFeedStyleToDataArrayWithFeed(fresh);
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"置顶", "新的", "普通"}));
    expect_one_list();
}

// A post made while the list has not loaded (the 关注 page before it is first shown) is left
// to the list's first load, which brings every post.
TEST_F(KXComFeedTableViewControllerTest, ANewPostBeforeTheFirstLoadLeavesTheListToLoadInFull) {
    login_guest("玩家甲");
    post("第一条");
    list = ViewController::make<KXComFeedTableViewController>(
        std::make_shared<NewFeedsListRequest>(20));
    // Loading the view without showing it gives a list that has not fetched yet, so the insert
    // adds no row.
    list->view();
    list->insertFeedStyleToDataArrayWithFeed(post("第二条"));
    EXPECT_TRUE(list->feedStyleList().empty());

    navigation = ViewController::make<KXComNavigationController>(list);
    window().set_root_view_controller(navigation);
    settle();
    // Once shown, the first page brings both posts, and the one posted earlier is not counted
    // twice.
    ASSERT_TRUE(wait_for([&] { return list->hasLoadedFirstPage(list->fetchRequest); }));
    settle();
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"第二条", "第一条"}));
    expect_one_list();
}

// moreEntriesForFeed weighs whether the creator's uid is the logged-in user's, the post's
// permission and has_collected, and the user's atype. The own post with permission 100 gets delete
// and no report entries. A collected post offers uncollect. Permission 100 with atype 1 adds
// delete and drops report-content. atype 1 with permission 0 drops report-content without adding
// delete.
TEST_F(KXComFeedTableViewControllerTest, MoreSheetEntriesFollowOwnerCollectedAndAdministrator) {
    auto me = login_guest("玩家甲");
    post("占位");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    struct Case {
        const char* name;
        bool own;
        int permission;
        bool collected;
        int atype;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"own, deletable", true, 100, false, 0, {"删除", "收藏", "分享", "拷贝"}},
        {"other's, collected",
         false,
         0,
         true,
         0,
         {"取消收藏", "分享", "举报用户", "举报内容", "拷贝"}},
        {"other's, administrator",
         false,
         100,
         false,
         1,
         {"删除", "收藏", "分享", "举报用户", "拷贝"}},
        {"other's, atype 1 without rights",
         false,
         0,
         false,
         1,
         {"收藏", "分享", "举报用户", "拷贝"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same user object serves every case, so each case sets atype again.
        me->atype = c.atype;
        CommunityFeed feed;
        feed.creator = std::make_shared<CommunityUser>();
        feed.creator->uid = c.own ? me->uid : "someone-else";
        feed.permission = c.permission;
        feed.has_collected = c.collected;
        std::vector<std::string> shown;
        for (const auto& entry : list->moreEntriesForFeed(feed))
            shown.push_back(entry.text);
        EXPECT_EQ(shown, c.entries);
    }
}

// A cancelled question leaves both rows and isDeleted false. Only the confirmed question deletes
// through the backend, and then the row goes.
TEST_F(KXComFeedTableViewControllerTest, DeleteAsksFirstAndOnlyConfirmedDeletesRemoveTheRow) {
    login_guest("玩家甲");
    auto mine = post("要删的");
    post("留下的");
    show_list(std::make_shared<NewFeedsListRequest>(20));

    list->deleteFeed(mine);
    settle();
    write_screenshot("community-delete-question");
    auto first = alert();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message(), KXComFeedTableViewController::kDeleteQuestion);
    // The test calls the delegate with the chosen index itself and then dismisses without
    // animation; the confirmed case below follows the same order.
    first->delegate()->alert_view_clicked_button_at_index(*first, first->cancel_button_index());
    first->dismiss_with_clicked_button_index(first->cancel_button_index(), false);
    settle();
    EXPECT_EQ(list->feedStyleList().size(), 2u);
    EXPECT_FALSE(mine->isDeleted);

    list->deleteFeed(mine);
    settle();
    auto question = alert();
    ASSERT_TRUE(question);
    question->delegate()->alert_view_clicked_button_at_index(*question,
                                                             question->first_other_button_index());
    question->dismiss_with_clicked_button_index(question->first_other_button_index(), false);
    ASSERT_TRUE(wait_for([&] { return list->feedStyleList().size() == 1; }));
    EXPECT_TRUE(mine->isDeleted);
    // The list is not the post's detail: it stays on screen.
    EXPECT_EQ(navigation->top_view_controller(), list);
    expect_one_list();
}

// Each like call toggles liked, and each collect call toggles has_collected, with a toast on
// collecting. Copying a forward joins the forward's text and the original's text with nothing
// between them.
TEST_F(KXComFeedTableViewControllerTest, LikeAndCollectRoundTripsAndCopyOfAForward) {
    login_guest("玩家甲");
    auto feed = post("好文");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    auto cell = list->tableView()->cell_for_row_at({0, 0});
    ASSERT_TRUE(cell);
    const auto& shown = list->feedStyleList()[0]->feed();

    list->customObj_clickOnLikeFeed(*cell, shown);
    ASSERT_TRUE(wait_for([&] { return shown->liked; }));
    list->customObj_clickOnLikeFeed(*cell, shown);
    ASSERT_TRUE(wait_for([&] { return !shown->liked; }));

    list->collectFeed(shown);
    ASSERT_TRUE(wait_for([&] { return shown->has_collected; }));
    EXPECT_EQ(toast_text(), "收藏成功");
    list->collectFeed(shown);
    ASSERT_TRUE(wait_for([&] { return !shown->has_collected; }));

    auto forward = std::make_shared<CommunityFeed>();
    forward->text = "转发说";
    forward->origin_feed = feed;
    list->copyFeed(forward);
    EXPECT_EQ(Pasteboard::general().string(), "转发说好文");
}

TEST_F(KXComFeedTableViewControllerTest, AWebLinkPushesTheCommunityWebScreen) {
    login_guest("玩家甲");
    post("链接");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    // A mailto link pushes no screen.
    list->customObj_clickOnURL(*list->view(), "mailto:a@b.cn");
    EXPECT_EQ(navigation->top_view_controller(), list);

    // Port 1 on the local host is expected to refuse, so the pushed web screen ends on its error
    // view; the wait below depends on that.
    list->customObj_clickOnURL(*list->view(), "http://127.0.0.1:1/closed.html");
    settle();
    auto web = std::dynamic_pointer_cast<KXComWebViewController>(navigation->top_view_controller());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "http://127.0.0.1:1/closed.html");
    // Its fetch must not outlive the test.
    ASSERT_TRUE(wait_for([&] { return !web->errorView()->is_hidden(); }));
}

// With WeChat available, the panel gains two entries between the first one and Qzone. The panel's
// bottom edge sits on the window's bottom, and dismissing it takes it out of the view tree.
TEST_F(KXComFeedTableViewControllerTest, MoreSheetShareOpensThePanelWithOrWithoutWeChat) {
    login_guest("玩家甲");
    post("分享我");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    const auto& feed = list->feedStyleList()[0]->feed();
    for (bool wechat : {false, true}) {
        SCOPED_TRACE(wechat);
        SocialShareService::shared().set_wechat_available(wechat);
        list->showActionSheetWithFeed(feed);
        settle();
        auto more = sheet();
        ASSERT_TRUE(more);
        EXPECT_EQ(more->tag(), KXComFeedTableViewController::kMoreSheetTag);
        int share = -1;
        for (int i = 0; i < more->number_of_buttons(); ++i) {
            if (more->button_title_at_index(i) == "分享")
                share = i;
        }
        ASSERT_GE(share, 0);
        more->dismiss_with_clicked_button_index(share, false);
        // After the sheet is dismissed with the share index, the test calls the list's sheet
        // callback itself.
        list->action_sheet_did_dismiss_with_button_index(*more, share);
        settle();
        ASSERT_TRUE(list->shareListView());
        EXPECT_EQ(list->shareListView()->titleList(),
                  wechat ? (std::vector<std::string>{"新浪微博", "朋友圈", "微信", "Qzone", "QQ"})
                         : (std::vector<std::string>{"新浪微博", "Qzone", "QQ"}));
        EXPECT_EQ(list->shareListView()->frame().max_y(), window().bounds().height());
        write_screenshot(wechat ? "community-share-panel-wechat" : "community-share-panel");
        list->shareListView()->dismiss();
        settle();
        EXPECT_FALSE(list->shareListView()->superview());
    }
}

// Uses the seeded community: the list fetches 5 posts a page, and the helper fetches pinned posts
// 20 a page. The seeded pinned post must head the list, appear exactly once across all pages, and
// sit among rows that have none at DeletedByAuthor status or above.
TEST_F(KXComFeedTableViewControllerTest, SeededPinnedPostHeadsTheListOnceAcrossPages) {
    use_seeded_community();
    login_guest("玩家甲");
    const std::string pinned_id = "5c7a40000000000000000007";
    show_list(
        std::make_shared<NewFeedsListRequest>(5),
        std::make_shared<KXComTopFeedTableViewHelper>(std::make_shared<TopFeedsListRequest>(20)));
    ASSERT_TRUE(wait_for([&] {
        return list->topFeedTableViewHelper->topFeedState() == KXComTopFeedTableViewHelper::Loaded;
    }));
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_EQ(list->feedStyleList()[0]->feed()->feedID, pinned_id);
    EXPECT_TRUE(list->checkTopFeedWithFeed(list->feedStyleList()[0]->feed()));
    // The cell is fetched again after each change of showTopMark, so it reflects the current flag.
    auto first_cell = [&] {
        return std::dynamic_pointer_cast<KXComFeedsTableViewCell>(
            list->cell_for_row_at(*list->tableView(), {0, 0}));
    };
    EXPECT_FALSE(first_cell()->topImage()->is_hidden());
    // A list told to show no pinned mark shows it on no row.
    list->showTopMark = false;
    EXPECT_FALSE(list->checkTopFeedWithFeed(list->feedStyleList()[0]->feed()));
    EXPECT_TRUE(first_cell()->topImage()->is_hidden());
    list->showTopMark = true;
    // Paging stops when there is no next page, or when a page adds no rows, so the loop cannot run
    // forever.
    while (list->haveNextPage()) {
        const auto rows = list->feedStyleList().size();
        list->loadNextPageDataFromServer({});
        ASSERT_TRUE(wait_for([&] { return list->isLoadFinish; }));
        if (list->feedStyleList().size() == rows)
            break;
    }
    int pinned = 0;
    for (const auto& style : list->feedStyleList()) {
        pinned += style->feed()->feedID == pinned_id;
        EXPECT_LT(style->feed()->status, CommunityFeed::DeletedByAuthor);
    }
    EXPECT_EQ(pinned, 1);
    EXPECT_GT(list->feedStyleList().size(), 5u);
    expect_one_list();
}

// After close_community the backend refuses the refresh. The list shows the closure message once,
// leaves no waiting indicator, and keeps the two rows it had.
TEST_F(KXComFeedTableViewControllerTest, AFailedFirstPageToastsOnceAndKeepsTheRows) {
    login_guest("玩家甲");
    post("第一条");
    post("第二条");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    settle();

    // The community is closed from now on: the refresh fails.
    close_community();
    list->refreshData();
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_EQ(toast_text(), "社区已经被强制关闭，暂时无法访问请见谅。");
    EXPECT_EQ(ToastView::waiting_count(), 0u);
    EXPECT_EQ(list->feedStyleList().size(), 2u);
    expect_one_list();
}

TEST_F(KXComFeedTableViewControllerTest, TheComposeButtonSlidesAwayPastFifteenPoints) {
    login_guest("玩家甲");
    post("一条");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    auto button = list->editButton();
    ASSERT_TRUE(button);
    // The shown button sits 45 above the window's bottom; hidden, it sits 90 lower.
    const double shown = window().bounds().height() - 45;
    EXPECT_EQ(button->center().y, shown);
    auto& table = *list->tableView();
    // Where the last drag came to rest; every scroll is measured from it.
    list->lastPosition = {0, 100};
    struct Step {
        double y;
        double centre;
    };
    // From rest at 100: 15 down stays, 16 down hides, 15 up stays hidden, 16 up returns.
    for (const Step step :
         {Step{115, shown}, Step{116, shown + 90}, Step{85, shown + 90}, Step{84, shown}}) {
        SCOPED_TRACE(step.y);
        table.set_content_offset({0, step.y});
        settle();
        EXPECT_EQ(button->center().y, step.centre);
    }
}

// An empty comment closes the editor without sending, so comments_count stays 0. A real comment
// raises the count to 1 and toasts success.
TEST_F(KXComFeedTableViewControllerTest, TheCommentBarSendsTextAndAnEmptyCommentNothing) {
    login_guest("玩家甲");
    post("求评论");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    // Sends through the reply editor the list presented.
    auto commit = [&](const std::string& text) {
        auto editor = std::dynamic_pointer_cast<KXComReplyEditViewController>(
            list->presented_view_controller());
        ASSERT_TRUE(editor);
        editor->commitBlock(text, {});
    };
    const auto& feed = list->feedStyleList()[0]->feed();
    list->customObj_clickOnComment_feed(*list->view(), nullptr, feed);
    settle();
    ASSERT_TRUE(list->presented_view_controller());
    commit("");
    settle();
    EXPECT_FALSE(list->presented_view_controller());
    EXPECT_EQ(feed->comments_count, 0);

    list->customObj_clickOnComment_feed(*list->view(), nullptr, feed);
    settle();
    commit("说得好");
    ASSERT_TRUE(wait_for([&] { return feed->comments_count == 1; }));
    EXPECT_EQ(toast_text(), "评论成功");
}

TEST_F(KXComFeedTableViewControllerTest, TheReplyEditorCommentsAndRepliesThroughTheBackend) {
    login_guest("玩家甲");
    const auto feed_id = post("求评论")->feedID;
    show_list(std::make_shared<NewFeedsListRequest>(20));
    const auto& feed = list->feedStyleList()[0]->feed();
    ASSERT_EQ(feed->feedID, feed_id);
    // Opens the editor, with a null comment for a comment on the post and otherwise a reply to
    // that comment. It reads the placeholder before typing, then types and taps commit. It waits
    // for the post's count to rise by one and checks the editor closed and the toast. It returns
    // the placeholder, which is "" for a comment and names the comment's author for a reply.
    auto send = [&](const std::shared_ptr<CommunityComment>& comment, const std::string& text) {
        const int before = feed->comments_count;
        list->customObj_clickOnComment_feed(*list->view(), comment, feed);
        settle();
        auto editor = std::dynamic_pointer_cast<KXComReplyEditViewController>(
            list->presented_view_controller());
        EXPECT_TRUE(editor);
        // Returning "" when no editor opened makes the caller's check fail instead of using a null
        // editor.
        if (!editor)
            return std::string();
        const auto placeholder = editor->placeholderLabel();
        TextInput::insert_text(text);
        driver().tap(editor->postReplyEditView()->commitButton());
        EXPECT_TRUE(wait_for([&] { return feed->comments_count == before + 1; }));
        settle();
        EXPECT_FALSE(list->presented_view_controller());
        EXPECT_EQ(toast_text(), "评论成功");
        return placeholder ? placeholder->text() : std::string();
    };

    EXPECT_EQ(send(nullptr, "沙发"), "");
    // The backend lists comments newest first, so front() is the latest one sent.
    auto comments =
        first_page(std::make_shared<FeedCommentsListRequest>(feed_id, std::nullopt, 0, 10));
    ASSERT_TRUE(comments.items && comments.items->size() == 1u);
    auto first = std::dynamic_pointer_cast<CommunityComment>(comments.items->front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->content, "沙发");

    EXPECT_EQ(send(first, "同意"), "回复 玩家甲:");
    comments = first_page(std::make_shared<FeedCommentsListRequest>(feed_id, std::nullopt, 0, 10));
    ASSERT_TRUE(comments.items && comments.items->size() == 2u);
    auto reply = std::dynamic_pointer_cast<CommunityComment>(comments.items->front());
    ASSERT_TRUE(reply && reply->reply_user);
    EXPECT_EQ(reply->reply_user->name, "玩家甲");
}

// UserFeedsListRequest lists only this author's posts, so the table holds a single row and a
// single avatar.
TEST_F(KXComFeedTableViewControllerTest, TheAuthorsRowsShowTheirNewAvatarAtOnce) {
    login_guest("换头像的作者");
    auto me = CommunitySession::shareInstance().loginUser();
    post("头像换了");
    show_list(std::make_shared<UserFeedsListRequest>(me->uid, 20, 0));
    // Collects the URL of every remote image view under the table.
    const auto avatars = [&] {
        std::vector<std::string> urls;
        std::function<void(const std::shared_ptr<View>&)> collect =
            [&](const std::shared_ptr<View>& view) {
                if (auto image = std::dynamic_pointer_cast<CommunityRemoteImageView>(view))
                    urls.push_back(image->imageURL());
                for (const auto& child : view->subviews())
                    collect(child);
            };
        collect(list->tableView());
        return urls;
    };

    bool uploaded = false;
    CommunityWriteRequests::updateUserIcon(Image::solid(Color::red()),
                                           [&](auto, auto) { uploaded = true; });
    ASSERT_TRUE(wait_for([&] { return uploaded; }));
    const std::string icon = me->iconUrlStrWithType(0);
    ASSERT_FALSE(icon.empty());
    // After the upload, the rows still show the old avatar; only the profile notification below
    // makes them switch.
    auto before = avatars();
    EXPECT_EQ(std::count(before.begin(), before.end(), icon), 0);
    NotificationCenter::default_center().post(
        KXComProfileSettingController::updateSuccessNotification);
    list->tableView()->layout_if_needed();
    auto after = avatars();
    EXPECT_EQ(std::count(after.begin(), after.end(), icon), 1);
}

// A post's picture whose server failed (a 503 while it restarts) looks failed in the list. The
// list's cells share what failed them: a reload hands each row to another cell, which shows the
// picture failed without asking again. A pull to refresh asks again, and the pictures come.
TEST_F(KXComFeedTableViewControllerTest, FailedPicturesAreAskedOnceUntilThePullToRefresh) {
    login_guest("玩家甲");
    FixtureServer pictures;
    // The backend gives each new post a picture served by this fixture server. Every picture's
    // path first answers 503, so the first attempt fails.
    const auto backend = PicturedListsBackend::install(pictures.url());
    std::vector<std::string> paths;
    for (const char* text : {"第一条", "第二条"}) {
        const auto feed = post(text);
        ASSERT_TRUE(feed);
        paths.push_back(backend->picture_of(feed->feedID).substr(pictures.url().size()));
        pictures.serve(paths.back(), "", 503, "image/png");
    }
    show_list(std::make_shared<NewFeedsListRequest>(20));
    // Only image views whose URLs are under the fixture server count as the posts' pictures.
    const auto tiles = [&] {
        return lx::test::community_image_views(list->tableView(), pictures.url());
    };
    // True only when exactly two such views exist and all of them pass the check.
    const auto all = [&](auto&& shows) {
        const auto views = tiles();
        return views.size() == 2 && std::all_of(views.begin(), views.end(), shows);
    };
    const auto failed = [](const auto& tile) {
        return tile->missingText() == PictureDownloads::kFailedText;
    };
    const auto shows_picture = [](const auto& tile) {
        return tile->image() && tile->image() != tile->placeholderImage();
    };
    ASSERT_TRUE(wait_for([&] { return all(failed); }));
    for (const auto& tile : tiles())
        EXPECT_TRUE(shows_missing_picture(*tile, PictureDownloads::kFailedText));

    // The server is back; the list is drawn again, each row in another cell: still failed, and
    // nothing asked.
    const auto picture = Image::solid(Color::rgb(0, 0.5, 1))->png_data();
    ASSERT_TRUE(picture);
    for (const auto& path : paths)
        pictures.serve(path, *picture, 200, "image/png");
    // Each view's URL is recorded before the reload, so a changed URL afterwards shows that the
    // view now holds another row.
    std::map<const CommunityRemoteImageView*, std::string> shown_before;
    for (const auto& tile : tiles())
        shown_before[tile.get()] = tile->imageURL();
    list->tableView()->reload_data();
    const auto after = tiles();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const auto& tile) {
        return shown_before[tile.get()] != tile->imageURL();
    })) << "every row kept its cell";
    EXPECT_TRUE(all(failed));
    // Each picture was still asked for only once: the failure was shared across cells.
    for (const auto& path : paths)
        EXPECT_EQ(pictures.request_count(path), 1) << path;

    // A pull-down asks them again.
    const Rect shown = driver().visible_rect(*list->tableView()).value();
    // Dragging down 300 points from near the top of the visible table is the pull to refresh.
    // Afterwards each path has been asked for a second time, and the pictures show.
    driver().drag({shown.mid_x(), shown.min_y() + 100}, {shown.mid_x(), shown.min_y() + 400}, 0.5);
    ASSERT_TRUE(wait_for([&] { return all(shows_picture); }));
    for (const auto& path : paths)
        EXPECT_EQ(pictures.request_count(path), 2) << path;
}

// The list is pushed above another screen. deleteFeedFinish for a post deleted elsewhere must drop
// its row and leave the list on top, not pop it.
TEST_F(KXComFeedTableViewControllerTest, APostDeletedElsewhereLeavesTheListWithoutClosingIt) {
    login_guest("玩家甲");
    auto gone = post("别处删了");
    post("还在");
    show_list(std::make_shared<NewFeedsListRequest>(20));
    // The list is a child screen above another.
    auto below = ViewController::make<ViewController>();
    navigation = ViewController::make<KXComNavigationController>(below);
    window().set_root_view_controller(navigation);
    settle();
    navigation->push(list, false);
    settle();
    gone->isDeleted = true;
    gone->status = CommunityFeed::DeletedByAuthor;
    list->deleteFeedFinish(gone);
    settle();
    EXPECT_EQ(navigation->top_view_controller(), list);
    EXPECT_EQ(list->feedStyleList().size(), 1u);
    expect_one_list();
}

}  // namespace
}  // namespace lx::test
