/*
 * Exercises the post detail screen against seeded community data. SetUp seeds the data and logs a
 * guest in, fetch pulls one post by id, and open pushes the detail above a plain screen. open then
 * lays the table out to start the comments load and waits for isLoadFinish to fall and rise again.
 * Helpers read the comment texts, drain toasts, open a comment's action sheet, pick an entry by
 * title and send through the presented reply editor; Opener counts the reload and delete reports
 * the screen sends back. Tests cover row heights, the three columns, comments and replies, likes,
 * collecting, the sheet's entries, fetching by id and deletion from elsewhere.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComReplyEditViewController.h"
#include "community/feeds/KXComCommentTableViewCell.h"
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComFeedDetailViewHtmlBodyCell.h"
#include "community/feeds/KXComHtmlFeedStyle.h"
#include "community/feeds/KXComMicLikeUserTableViewCell.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComWebView.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/RemoteCommunityBackend.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

constexpr const char* kPlainPost = "5c7a4000000000000000000d";       // two comments
constexpr const char* kRepliedPost = "5c7a4000000000000000000a";     // a chain of replies
constexpr const char* kStructuredPost = "5c7a40000000000000000001";  // an item build
constexpr const char* kForwardPost = "5c7a40000000000000000014";     // forwards the build
constexpr const char* kLikedPost = "5c7a40000000000000000008";       // liked by 安琪拉不哭
constexpr const char* kHtmlPost = "5c7a4000000000000000000e";        // a rich HTML body

// Hears what the detail screen reports to its opener.
struct Opener : KXComFeedOperationFinishDelegate {
    // Incremented once per reloadDataWhenFeedOperationFinish call; tests compare it with the
    // number of writes made.
    int reloads = 0;
    // Ids of the posts reported deleted, in report order.
    std::vector<std::string> deleted;
    void reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>&) override {
        ++reloads;
    }
    void deleteFeedFinish(const std::shared_ptr<CommunityFeed>& feed) override {
        deleted.push_back(feed->feedID);
    }
};

std::shared_ptr<CommunityUser> user_named(const std::string& uid, const std::string& name) {
    auto user = std::make_shared<CommunityUser>();
    user->uid = uid;
    user->name = name;
    return user;
}

std::shared_ptr<CommunityComment> comment_by(const std::shared_ptr<CommunityUser>& creator,
                                             const std::string& content) {
    auto comment = std::make_shared<CommunityComment>();
    // The id is derived from the content, so two comments with the same text share an id.
    comment->commentID = "c-" + content;
    comment->creator = creator;
    comment->content = content;
    return comment;
}

class KXComFeedDetailViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        me = login_guest("玩家甲");
    }

    std::shared_ptr<CommunityFeed> fetch(const std::string& id) {
        // Requests the post with an empty extra object. On an empty or failed page, the
        // expectation prints the error code if there is one, and nullptr is returned.
        auto page = first_page(std::make_shared<OneFeedRequest>(id, nlohmann::json::object()));
        EXPECT_TRUE(page.items && !page.items->empty()) << (page.error ? page.error->code : 0);
        return page.items && !page.items->empty()
                   ? std::dynamic_pointer_cast<CommunityFeed>(page.items->front())
                   : nullptr;
    }

    // Pushes the post's detail above a list screen, lays the table out (which starts the
    // comments load) and, unless told not to, waits for the comments.
    void open(const std::shared_ptr<CommunityFeed>& feed, bool wait = true) {
        detail = ViewController::make<KXComFeedDetailViewController>(feed, 2);
        detail->feedOperationFinishDelegate = opener;
        // A plain screen sits below, so the detail is pushed rather than being the root, which the
        // deletion test relies on.
        below = ViewController::make<ViewController>();
        navigation = ViewController::make<KXComNavigationController>(below);
        window().set_root_view_controller(navigation);
        settle();
        navigation->push(detail, false);
        detail->tableView()->layout_if_needed();
        // The cached page comes first, then the server's: wait for the server load to run.
        ASSERT_TRUE(wait_for([&] { return !detail->isLoadFinish; }));
        if (!wait)
            return;
        // The finished load must have been the comment request, the column the detail opens on.
        ASSERT_TRUE(wait_for([&] { return detail->isLoadFinish; }));
        ASSERT_EQ(detail->fetchRequest, detail->commentRequest());
        settle();
    }

    void load_likes() {
        // Waits for the flag to drop first, so a flag already true from the comments cannot end
        // the wait before the likes load has started.
        detail->didSelectColumn(KXComFeedDetailViewController::kLikeColumn);
        ASSERT_TRUE(wait_for([&] { return !detail->isLoadFinish; }));
        ASSERT_TRUE(wait_for([&] { return detail->isLoadFinish; }));
    }

    std::vector<std::string> comment_texts() const {
        std::vector<std::string> texts;
        // Each entry holds the comment and its laid-out text. The texts are what the rows show,
        // including any reply prefix.
        for (const auto& entry : detail->commentArray())
            texts.push_back(entry.text->text());
        return texts;
    }

    std::string toast_after(const std::function<void()>& action) {
        // Drains a showing toast one clock unit at a time. The actions passed here wait for their
        // own answer, so the text is read straight after them.
        while (!toast_text().empty()) {
            driver().advance(1);
            settle();
        }
        action();
        return toast_text();
    }

    std::shared_ptr<ActionSheet> open_sheet(const std::shared_ptr<CommunityComment>& comment) {
        // Tapping a comment row shows its sheet. The last ActionSheet the driver finds is taken,
        // or nullptr if none shows.
        detail->clickOnCommentCell(comment);
        settle();
        auto views = driver().find_type("ActionSheet");
        return views.empty() ? nullptr : std::dynamic_pointer_cast<ActionSheet>(views.back());
    }

    void choose(ActionSheet& sheet, const std::string& title) {
        for (int i = 0; i < sheet.number_of_buttons(); ++i) {
            if (sheet.button_title_at_index(i) == title) {
                // The sheet is dismissed, and then the detail's dismiss handler is called with the
                // same index. An unknown title fails the test and chooses nothing.
                sheet.dismiss_with_clicked_button_index(i, false);
                detail->action_sheet_did_dismiss_with_button_index(sheet, i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title;
    }

    // The reply editor the detail presented, if it shows.
    std::shared_ptr<KXComReplyEditViewController> reply_editor() {
        // Null unless the topmost controller presented from the root is a reply editor.
        return std::dynamic_pointer_cast<KXComReplyEditViewController>(
            KXComLoginManager::topPresentedViewController(window().root_view_controller()));
    }
    // Sends through the shown reply editor.
    void commit(const std::string& text, const std::vector<ImageRef>& images) {
        auto editor = reply_editor();
        ASSERT_TRUE(editor);
        // Calls the editor's send block directly with the text and images.
        editor->commitBlock(text, images);
    }

    void write_png(const std::string& name) {
        // Snapshots the whole window into a fixed folder, creating it if needed; a failed write
        // fails the test.
        const std::filesystem::path folder = "/work/wt/detail-pngs";
        FileSystem::create_directories(folder);
        EXPECT_TRUE(ViewRenderer::write_png(window(), (folder / name).string()));
    }

    std::shared_ptr<CommunityUser> me;
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<KXComFeedDetailViewController> detail;
    std::shared_ptr<ViewController> below;
    std::shared_ptr<KXComNavigationController> navigation;
};

// The app's own post list presents the detail in a navigation controller of its own: the table
// is laid out only after the screen loaded, and the comments must still come.
TEST_F(KXComFeedDetailViewControllerTest, PresentedInItsOwnNavigationItShowsTheComments) {
    // The host screen is up before the detail is presented, animated, inside a navigation
    // controller of its own.
    auto host =
        ViewController::make<KXComNavigationController>(ViewController::make<ViewController>());
    window().set_root_view_controller(host);
    settle();
    detail = ViewController::make<KXComFeedDetailViewController>(fetch(kPlainPost), 2);
    host->present(ViewController::make<KXComNavigationController>(detail), true);
    // Each turn lays the window out, as a drawn frame does.
    ASSERT_TRUE(wait_for([&] {
        window().layout_if_needed();
        return detail->dataArray.size() == 2;
    }));
    settle();
    const auto& strip = detail->cellMenuView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->currentIndex(), KXComFeedDetailViewController::kCommentColumn);
    // Three columns share the strip, so an indicator past two thirds of its width sits under the
    // third column, the comments.
    EXPECT_GT(strip->scrollIndicatorView()->center().x, strip->bounds().width() * 2 / 3);
}

TEST_F(KXComFeedDetailViewControllerTest, PostsTakeTheDetailRowHeightAndTheStripTheirCounts) {
    struct Case {
        const char* name;
        std::shared_ptr<CommunityFeed> feed;
        double delta;
    };
    // A copy of the plain post with no text and no origin, under its own id. bare_forward then
    // gains the plain post as its origin.
    auto bare = std::make_shared<CommunityFeed>(*fetch(kPlainPost));
    bare->feedID = "bare";
    bare->text = "";
    bare->origin_feed = nullptr;
    auto bare_forward = std::make_shared<CommunityFeed>(*bare);
    bare_forward->origin_feed = fetch(kPlainPost);
    // The detail row differs from the style's full height by a fixed delta. That delta depends
    // only on whether the post has text and whether it forwards another post.
    const Case cases[] = {{"plain", fetch(kPlainPost), -15},
                          {"structured", fetch(kStructuredPost), -15},
                          {"forward with text", fetch(kForwardPost), -5},
                          {"no text", bare, 10},
                          {"forward without text", bare_forward, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail = ViewController::make<KXComFeedDetailViewController>(c.feed);
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(detail));
        // The reference style is built as the detail builds it, at the table's width, with all
        // content shown.
        auto style = KXComFeedStyle::initWithDetailFeed_viewWidth(
            c.feed, static_cast<float>(detail->tableView()->bounds().width()));
        style->setIsDisplayAllContent(true);
        style->resetWithFeed(c.feed);
        EXPECT_DOUBLE_EQ(detail->feedRowHeight(), style->totalHeight() + c.delta);
    }

    auto plain = fetch(kPlainPost);
    open(plain);
    const auto& strip = detail->cellMenuView();
    ASSERT_TRUE(strip);
    // The forward and like titles show the post's own counts, and the comment title shows 2 for
    // this post's two comments.
    EXPECT_EQ(detail->titleForColumn(0), "转发 " + std::to_string(plain->forward_count));
    EXPECT_EQ(detail->titleForColumn(1), "点赞 " + std::to_string(plain->likes_count));
    EXPECT_EQ(detail->titleForColumn(2), "评论 2");
    EXPECT_EQ(strip->currentIndex(), KXComFeedDetailViewController::kCommentColumn);
    // The forwards column takes no touches, so it never becomes current.
    strip->layout_if_needed();
    auto forwards = std::dynamic_pointer_cast<KXComHorizonCollectionCell>(
        strip->CollectionView::cell_for_item_at({0, 0}));
    ASSERT_TRUE(forwards);
    EXPECT_FALSE(forwards->is_user_interaction_enabled());
    driver().tap(forwards);
    EXPECT_EQ(strip->currentIndex(), KXComFeedDetailViewController::kCommentColumn);
    // No column switch happened, so the comment request is still the current one.
    EXPECT_EQ(detail->fetchRequest, detail->commentRequest());
}

TEST_F(KXComFeedDetailViewControllerTest, AnHtmlPostShowsItsBodyAndTakesItsMeasuredHeight) {
    open(fetch(kHtmlPost));
    EXPECT_TRUE(detail->isHtmlData());
    auto& table = *detail->tableView();
    auto body =
        std::dynamic_pointer_cast<KXComFeedDetailViewHtmlBodyCell>(table.cell_for_row_at({0, 0}));
    ASSERT_TRUE(body);
    // Once the page stops loading, the clock is moved past the web view's finish delay so the
    // measured height reaches the style.
    ASSERT_TRUE(wait_for([&] { return body->webView()->webviewState() != KXComWebView::Loading; }));
    driver().advance(KXComWebView::kFinishDelay + 0.1);
    settle();
    const auto& style = detail->htmlFeedStyle();
    ASSERT_TRUE(style);
    EXPECT_GT(style->webViewHeight(), 0);
    // The row height comes from the measured web height alone, and the table uses that same height
    // for the body row.
    EXPECT_EQ(detail->feedRowHeight(), KXComHtmlFeedStyle::totalHeightFor(style->webViewHeight()));
    EXPECT_EQ(table.rect_for_row_at({0, 0}).height(), detail->feedRowHeight());
    EXPECT_EQ(comment_texts().size(), 3u);
    write_png("detail-html-post.png");
}

TEST_F(KXComFeedDetailViewControllerTest, ColumnsShowWhatTheyHoldAndReloadOnlyWhenEmpty) {
    open(fetch(kPlainPost));
    EXPECT_EQ(comment_texts(),
              (std::vector<std::string>{"李白这版本还是一线。", "强，但是吃操作。"}));
    // Section 1 holds one row per comment, and row 0 shows its creator's name.
    EXPECT_EQ(detail->tableView()->number_of_rows_in_section(1), 2);
    auto row = std::dynamic_pointer_cast<KXComCommentTableViewCell>(
        detail->tableView()->cell_for_row_at({1, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "峡谷射手");
    write_png("detail-plain-post-comments.png");

    load_likes();
    ASSERT_FALSE(detail->likeArray().empty());
    // Choosing likes fills dataArray with the like users, and section 1 now serves like-user rows.
    EXPECT_EQ(detail->dataArray.size(), detail->likeArray().size());
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComMicLikeUserTableViewCell>(
        detail->tableView()->cell_for_row_at({1, 0})));

    // Back to the comments: shown at once, no new load.
    detail->didSelectColumn(KXComFeedDetailViewController::kCommentColumn);
    EXPECT_TRUE(detail->isLoadFinish);
    EXPECT_EQ(detail->dataArray.size(), 2u);
}

TEST_F(KXComFeedDetailViewControllerTest, APageThatComesAfterASwitchStaysInItsOwnColumn) {
    open(fetch(kPlainPost), false);
    ASSERT_TRUE(detail->commentRequest());
    // Likes while the comments load: the likes held (none), and no second load.
    detail->didSelectColumn(KXComFeedDetailViewController::kLikeColumn);
    EXPECT_TRUE(detail->dataArray.empty());
    ASSERT_TRUE(wait_for([&] { return detail->isLoadFinish; }));
    settle();
    // Once the comments page lands, the likes request is the current one. The comments went only
    // into commentArray, so section 1 still shows the empty likes.
    EXPECT_EQ(detail->fetchRequest, detail->likeRequest());
    EXPECT_TRUE(detail->dataArray.empty());
    EXPECT_TRUE(detail->likeArray().empty());
    EXPECT_EQ(detail->commentArray().size(), 2u);
    EXPECT_EQ(detail->tableView()->number_of_rows_in_section(1), 0);

    // Switching back shows the two comments kept aside, with no reload.
    detail->didSelectColumn(KXComFeedDetailViewController::kCommentColumn);
    EXPECT_EQ(detail->dataArray.size(), 2u);
    EXPECT_TRUE(detail->isLoadFinish);
}

TEST_F(KXComFeedDetailViewControllerTest, CommentRowsAreTheirTextPlus62AndPicturesAdd92) {
    open(fetch(kRepliedPost));
    // The seeded chain: the second answer replies to the first.
    const auto texts = comment_texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "回复@安琪拉不哭：看英雄，法师打野可以先蓝。");

    // plain and pictured differ only by one image url. gone is marked Deleted, so dictWithComment
    // drops it.
    auto plain = comment_by(user_named("u1", "甲"), "一句话");
    auto pictured = comment_by(user_named("u1", "甲"), "一句话");
    pictured->image_urls.resize(1);
    auto gone = comment_by(user_named("u1", "甲"), "删了");
    gone->status = CommunityComment::Deleted;
    EXPECT_FALSE(detail->dictWithComment(gone));
    auto entry = detail->dictWithComment(plain);
    ASSERT_TRUE(entry);
    const auto text_height = entry->text->textSize().height;
    EXPECT_GT(text_height, 0);
    // The two kept comments are appended after the three loaded ones, at indexes 3 and 4. The
    // deleted one is skipped, which gives five.
    detail->setCommentArrWithComments({pictured, plain, gone});
    // The height is the text plus 62, truncated to unsigned, plus 92 with pictures. For example, a
    // text height of 17.5 gives 79, or 171 with a picture.
    EXPECT_EQ(detail->heightForCommentCellWithIndex({1, 3}),
              static_cast<unsigned>(text_height + 62) + 92);
    EXPECT_EQ(detail->heightForCommentCellWithIndex({1, 4}),
              static_cast<unsigned>(text_height + 62));
    EXPECT_EQ(detail->commentArray().size(), 5u);
}

TEST_F(KXComFeedDetailViewControllerTest, ACommentAndAReplyLandOnTopOfTheComments) {
    open(fetch(kPlainPost));
    // didClikeOnComment opens the editor for a comment on the post, with no one to reply to.
    detail->didClikeOnComment();
    settle();
    ASSERT_TRUE(reply_editor());
    EXPECT_EQ(reply_editor()->commentcreator, "");
    commit("", {});  // nothing to send
    settle();
    EXPECT_EQ(detail->commentArray().size(), 2u);

    detail->didClikeOnComment();
    settle();
    commit("我也觉得", {});
    ASSERT_TRUE(wait_for([&] { return detail->commentArray().size() == 3; }));
    settle();
    // The comment bar covered the screen; the action bar is back on the window.
    EXPECT_EQ(detail->menuView()->superview().get(), &window());
    EXPECT_EQ(toast_text(), "评论成功");
    // A new comment goes to the top of the list and into dataArray.
    EXPECT_EQ(comment_texts().front(), "我也觉得");
    EXPECT_EQ(detail->dataArray.size(), 3u);

    auto answered = detail->commentArray()[1].comment;
    // Choosing 回复 on the second comment opens the editor addressed to its creator. The sent reply
    // is then shown with the 回复@name： prefix.
    auto sheet = open_sheet(answered);
    ASSERT_TRUE(sheet);
    choose(*sheet, "回复");
    settle();
    ASSERT_TRUE(reply_editor());
    EXPECT_EQ(reply_editor()->commentcreator, answered->creator->name);
    commit("同意", {});
    ASSERT_TRUE(wait_for([&] { return detail->commentArray().size() == 4; }));
    EXPECT_EQ(comment_texts().front(), "回复@" + answered->creator->name + "：同意");
    // At least one reload report is expected per sent comment.
    EXPECT_GE(opener->reloads, 2);
    settle();
    write_png("detail-plain-post-reply.png");
}

TEST_F(KXComFeedDetailViewControllerTest, TheBarsLikeButtonTogglesTitleAndTheLikeList) {
    open(fetch(kPlainPost));
    load_likes();
    // The like count before the toggle, taken after the likes column has loaded.
    const auto before = detail->likeArray().size();
    const auto& button = detail->likeBarButton();
    ASSERT_TRUE(button);
    // The bar button reads 点赞 while the post is unliked and 取消 once it is liked.
    EXPECT_EQ(button->current_title(), "点赞");

    detail->didClickOnLike();
    ASSERT_TRUE(wait_for([&] { return detail->feed()->liked; }));
    settle();
    EXPECT_EQ(button->current_title(), "取消");
    ASSERT_EQ(detail->likeArray().size(), before + 1);
    // The new like puts the player at the front of the likes list and of the column's rows, and
    // the column title follows the post's count.
    EXPECT_EQ(detail->likeArray().front()->uid, me->uid);
    EXPECT_EQ(detail->dataArray.size(), before + 1);
    EXPECT_EQ(detail->titleForColumn(1), "点赞 " + std::to_string(detail->feed()->likes_count));

    detail->didClickOnLike();
    ASSERT_TRUE(wait_for([&] { return !detail->feed()->liked; }));
    settle();
    EXPECT_EQ(button->current_title(), "点赞");
    EXPECT_EQ(detail->likeArray().size(), before);
    // One reload report for the like and one for the unlike.
    EXPECT_EQ(opener->reloads, 2);
}

// A like made before the likes column was first chosen leaves that column to load in full:
// the player and the one who liked the post before.
TEST_F(KXComFeedDetailViewControllerTest, ALikeBeforeTheLikesLoadLeavesThemToLoadInFull) {
    open(fetch(kLikedPost));
    // The seed holds one earlier like, so liking makes two.
    ASSERT_EQ(detail->feed()->likes_count, 1);
    detail->didClickOnLike();
    ASSERT_TRUE(wait_for([&] { return detail->feed()->liked; }));
    settle();
    EXPECT_EQ(detail->titleForColumn(1), "点赞 2");

    // The likes column loads only now. It lists both users once, the player first, giving two
    // rather than three.
    load_likes();
    std::vector<std::string> names;
    for (const auto& user : detail->likeArray())
        names.push_back(user->name);
    EXPECT_EQ(names, (std::vector<std::string>{me->name, "安琪拉不哭"}));
    EXPECT_EQ(detail->dataArray.size(), 2u);
}

// A comment sent while the comments have not loaded (their first page failed) does not stand
// in for them: choosing the column again loads every comment.
TEST_F(KXComFeedDetailViewControllerTest, ACommentBeforeTheCommentsLoadLeavesThemToLoadInFull) {
    auto feed = fetch(kPlainPost);
    // A remote backend that cannot be reached is in place only while the screen opens, so the
    // first comments page fails and the list stays empty.
    CommunityService::setBackend(std::make_shared<RemoteCommunityBackend>("http://127.0.0.1:9/"));
    open(feed);
    CommunityService::setBackend(nullptr);
    EXPECT_TRUE(detail->commentArray().empty());

    // Replies to the post itself, with no comment and no images.
    detail->replyContent_toPost_fromComment_imageList("先到一步", feed, nullptr, {});
    ASSERT_TRUE(wait_for([&] { return opener->reloads == 1; }));
    settle();
    // Choosing the comments column again loads all of them: the two seeded comments plus the new
    // one, which comes first.
    detail->didSelectColumn(KXComFeedDetailViewController::kCommentColumn);
    ASSERT_TRUE(wait_for([&] { return detail->commentArray().size() == 3; }));
    settle();
    EXPECT_EQ(comment_texts().front(), "先到一步");
    EXPECT_EQ(detail->dataArray.size(), 3u);
}

TEST_F(KXComFeedDetailViewControllerTest, TheStarAndTheMoreSheetBothCollect) {
    open(fetch(kPlainPost));
    const auto& star = detail->collectionButton();
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->is_selected());
    // collectFeed is called without a sender, and the star follows has_collected.
    detail->collectFeed(nullptr);
    ASSERT_TRUE(wait_for([&] { return detail->feed()->has_collected; }));
    EXPECT_TRUE(star->is_selected());
    EXPECT_EQ(toast_text(), "收藏成功");

    detail->displayMoreMenu();
    settle();
    auto views = driver().find_type("ActionSheet");
    ASSERT_FALSE(views.empty());
    auto more = std::dynamic_pointer_cast<ActionSheet>(views.back());
    // The sheet shown is the more sheet, recognised by its tag.
    EXPECT_EQ(more->tag(), KXComFeedTableViewController::kMoreSheetTag);
    choose(*more, "取消收藏");
    ASSERT_TRUE(wait_for([&] { return !detail->feed()->has_collected; }));
    EXPECT_FALSE(star->is_selected());
}

TEST_F(KXComFeedDetailViewControllerTest, TheCommentSheetOffersWhatTheViewerMayDo) {
    auto author = user_named("author", "作者");
    auto other = user_named("other", "路人");
    auto post = std::make_shared<CommunityFeed>();
    post->feedID = "post";
    struct Case {
        const char* name;
        bool own_post;
        bool own_comment;
        int atype;
        bool guest;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"the post's author", true, false, 0, false, {"删除", "回复"}},
        {"another user, someone's comment", false, false, 0, false, {"举报内容", "回复"}},
        {"another user, his own comment", false, true, 0, false, {"删除", "回复"}},
        {"atype 1", false, false, 1, false, {"回复"}},
        {"a guest", false, false, 0, true, {"举报内容", "回复"}},
    };
    // Each case sets the login and atype and then builds a fresh detail, so only me's atype
    // carries over between cases, and every case sets it anyway.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& session = CommunitySession::shareInstance();
        if (c.guest)
            session.dropLogin();
        else
            session.setLoginUser(me);
        me->atype = c.atype;
        post->creator = c.own_post ? me : author;
        detail = ViewController::make<KXComFeedDetailViewController>(post);
        auto comment = comment_by(c.own_comment ? me : other, "评论");
        // The entries depend on who owns the post and the comment, on atype and on whether anyone
        // is logged in. Owning either gives 删除, everyone else gets 举报内容, and atype 1 gives only
        // 回复.
        EXPECT_EQ(detail->commentSheetEntries(*comment), c.entries);
    }
}

TEST_F(KXComFeedDetailViewControllerTest, TheSureQuestionAsksCancelOrYesAndChangesNothing) {
    auto post = fetch(kPlainPost);
    ASSERT_TRUE(post);
    open(post);
    const auto comments = comment_texts();
    // Shows a two-button question. Choosing the non-cancel button must leave the screen, the
    // comments and the reload count as they were.
    detail->showSureActionMessage("确定吗？");
    settle();
    const auto alert = shown_alert(window());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "确定吗？");
    ASSERT_EQ(alert->number_of_buttons(), 2);
    EXPECT_EQ(alert->button_title_at_index(alert->cancel_button_index()), "取消");
    EXPECT_EQ(alert->button_title_at_index(alert->first_other_button_index()), "是");
    alert->dismiss_with_clicked_button_index(alert->first_other_button_index(), false);
    settle();
    EXPECT_EQ(navigation->top_view_controller(), detail);
    EXPECT_EQ(comment_texts(), comments);
    EXPECT_EQ(opener->reloads, 0);
}

TEST_F(KXComFeedDetailViewControllerTest, ACommentLeavesTheListOnlyWhenTheServerDeletedIt) {
    open(fetch(kPlainPost));
    // Someone else's comment: the service refuses; the row stays and the user is told.
    auto others = detail->commentArray()[0].comment;
    ASSERT_TRUE(open_sheet(others));
    // deleteComment takes no comment; it is called once the sheet for that comment is open.
    EXPECT_EQ(toast_after([&] {
                  detail->deleteComment();
                  ASSERT_TRUE(wait_for([&] { return !toast_text().empty(); }));
              }),
              "对不起，你没有这个操作的权限");
    EXPECT_EQ(detail->commentArray().size(), 2u);

    detail->didClikeOnComment();
    settle();
    commit("写错了", {});
    ASSERT_TRUE(wait_for([&] { return detail->commentArray().size() == 3; }));
    auto mine = detail->commentArray()[0].comment;
    auto sheet = open_sheet(mine);
    ASSERT_TRUE(sheet);
    int heard = 0;
    // Counts kCommentChangedNotification posts while the player's own comment is deleted; the
    // observer is removed before the checks.
    auto token = NotificationCenter::default_center().add_observer(
        KXComFeedDetailViewController::kCommentChangedNotification, [&](auto&) { ++heard; });
    choose(*sheet, "删除");
    ASSERT_TRUE(wait_for([&] { return detail->commentArray().size() == 2; }));
    NotificationCenter::default_center().remove_observer(token);
    // Exactly one change notice per deletion, and both the list and section 1 drop to two rows.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(detail->dataArray.size(), 2u);
    EXPECT_EQ(detail->tableView()->number_of_rows_in_section(1), 2);
}

TEST_F(KXComFeedDetailViewControllerTest, LikingACommentGoneFromTheServerSaysSo) {
    open(fetch(kPlainPost));
    detail->didClikeOnComment();
    settle();
    commit("马上删", {});
    ASSERT_TRUE(wait_for([&] { return detail->commentArray().size() == 3; }));
    auto doomed = detail->commentArray()[0].comment;
    // The comment is deleted through the service directly, so the screen still lists it.
    ASSERT_FALSE(wait_done(
        [&](auto done) { CommunityWriteRequests::deleteComment(doomed, detail->feed(), done); }));

    // The first row serves as the tapped view for every like below.
    auto row = detail->tableView()->cell_for_row_at({1, 0});
    ASSERT_TRUE(row);
    EXPECT_EQ(toast_after([&] {
                  detail->customObj_clickOnLikeComment(*row, doomed);
                  ASSERT_TRUE(wait_for([&] { return !toast_text().empty(); }));
              }),
              "该评论已被删除");

    // Twice at once: the client refuses the repeat while the first is in flight, and the
    // refusal says nothing.
    auto live = detail->commentArray()[1].comment;
    EXPECT_EQ(toast_after([&] {
                  detail->customObj_clickOnLikeComment(*row, live);
                  detail->customObj_clickOnLikeComment(*row, live);
                  ASSERT_TRUE(wait_for([&] { return live->liked; }));
                  settle();
              }),
              "");

    // Any other failure says why: here the service cannot be reached.
    CommunityService::setBackend(std::make_shared<RemoteCommunityBackend>("http://127.0.0.1:9/"));
    EXPECT_NE(toast_after([&] {
                  detail->customObj_clickOnLikeComment(*row, live);
                  ASSERT_TRUE(wait_for([&] { return !toast_text().empty(); }));
              }),
              "");
    CommunityService::setBackend(nullptr);

    // A like whose answer comes after the screen is gone does nothing.
    detail->customObj_clickOnLikeComment(*row, live);
    navigation->pop(false);
    settle();
    std::weak_ptr<KXComFeedDetailViewController> gone = detail;
    detail = nullptr;
    row = nullptr;
    ASSERT_TRUE(wait_for([&] { return !live->liked; }));
    EXPECT_TRUE(gone.expired());
}

TEST_F(KXComFeedDetailViewControllerTest, OpenedFromAnIdItFetchesThePostOrSaysItIsGone) {
    for (const char* id : {kPlainPost, "5c7a4000000000000000ffff"}) {
        SCOPED_TRACE(id);
        const bool known = std::string(id) == kPlainPost;
        // There is no feed at first, only the ids in the extra dictionary, and the screen fetches
        // the post itself.
        detail = KXComFeedDetailViewController::initWithFeed_viewExtra(
            nullptr, {{"feed_id", id}, {"comment_id", "5c7a60000000000000000001"}});
        EXPECT_FALSE(detail->feed());
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(detail));
        // A known id fills in the feed with no toast. The other id is expected to be unknown and
        // to toast 该内容不存在.
        EXPECT_EQ(
            toast_after([&] {
                ASSERT_TRUE(wait_for([&] { return detail->feed() || !toast_text().empty(); }));
            }),
            known ? "" : "该内容不存在");
        // Only a fetched post gets a feed row, and the comment title counts 2 or 0 accordingly.
        EXPECT_EQ(detail->feedRowHeight() > 0, known);
        EXPECT_EQ(detail->titleForColumn(2), known ? "评论 2" : "评论 0");
        // The comments load from the id either way.
        detail->tableView()->layout_if_needed();
        ASSERT_TRUE(detail->commentRequest());
    }
}

TEST_F(KXComFeedDetailViewControllerTest, APostDeletedElsewhereClosesThePushedScreen) {
    auto post = fetch(kStructuredPost);
    open(post);
    write_png("detail-structured-post.png");
    ASSERT_TRUE(detail->menuView());
    EXPECT_EQ(detail->menuView()->superview().get(), &window());
    // A deletion notice for the shown post pops the pushed detail, reports the id once to the
    // opener and takes the action bar off the window.
    NotificationCenter::default_center().post(CommunityService::feedDeletedNotification, post);
    settle();
    EXPECT_EQ(navigation->top_view_controller(), below);
    EXPECT_EQ(opener->deleted, (std::vector<std::string>{kStructuredPost}));
    EXPECT_FALSE(detail->menuView()->superview());

    // Presented at the root of its own stack, it stays open; an opener that announces the
    // deletion again (as the feed list does) hears of it once.
    struct Echo : Opener {
        // Reports the deletion and then posts the same notice again.
        void deleteFeedFinish(const std::shared_ptr<CommunityFeed>& feed) override {
            Opener::deleteFeedFinish(feed);
            NotificationCenter::default_center().post(CommunityService::feedDeletedNotification,
                                                      feed);
        }
    };
    auto echo = std::make_shared<Echo>();
    detail = ViewController::make<KXComFeedDetailViewController>(post);
    detail->feedOperationFinishDelegate = echo;
    auto own = ViewController::make<KXComNavigationController>(detail);
    window().set_root_view_controller(own);
    settle();
    NotificationCenter::default_center().post(CommunityService::feedDeletedNotification, post);
    settle();
    EXPECT_EQ(own->top_view_controller(), detail);
    // The echoed notice must not produce a second report, and a detail at the root of its own
    // stack is not popped.
    EXPECT_EQ(echo->deleted.size(), 1u);
}

}  // namespace
}  // namespace lx::test
