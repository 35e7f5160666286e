#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appfeeds/WFeedListView.h"
#include "community/editors/KXComEditViewController.h"
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComWebViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "datascreens/WHeroDetailViewController.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/PullRefreshFooterView.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/appfeeds/ComposerFixture.h"
#include "tests/support/CommunityImageViews.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/MissingPictureLook.h"
#include "tests/support/PicturedListsBackend.h"
#include "tests/support/UnopenableClientStore.h"
#include "toolkit/WHFTableView.h"

namespace {

constexpr const char* kAnnouncementTopic = "5c7a10000000000000000001";
constexpr const char* kAnnouncement = "5c7a40000000000000000007";

class WFeedListViewTest : public ComposerFixture {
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
        run_until([&] { return !lx::ProgressHUD::is_visible(); });
        settle();
        EXPECT_FALSE(list.table()->o_isLoading);
    }
    void pull_up(WFeedListView& list) {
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

// Taps that open community screens, each presented in its own navigation controller.
class WFeedListViewTapTest : public WFeedListViewTest {
protected:
    // The root of the navigation controller that `presenter` presents, if any.
    static std::shared_ptr<lx::ViewController> presented_root(const lx::ViewController& presenter) {
        auto shown = std::dynamic_pointer_cast<KXComNavigationController>(
            presenter.presented_view_controller());
        return shown && !shown->view_controllers().empty() ? shown->view_controllers().front()
                                                           : nullptr;
    }
    // What the screen is and shows: "feedDetail:<post>/<show type>", "webPage:<address>",
    // "nearbyFeeds:<place>", "postEditor:<forwarded post>", or the class of another screen; ""
    // for none.
    std::string describe(const std::shared_ptr<lx::ViewController>& screen) const {
        if (auto detail = std::dynamic_pointer_cast<KXComFeedDetailViewController>(screen))
            return "feedDetail:" + detail->feed()->feedID + "/" + std::to_string(detail->showType);
        if (auto web = std::dynamic_pointer_cast<KXComWebViewController>(screen))
            return "webPage:" + web->url();
        if (auto nearby = std::dynamic_pointer_cast<KXComNearbyFeedViewController>(screen)) {
            // The place's name moves into the bar's title view once the screen loads.
            auto label =
                std::dynamic_pointer_cast<lx::Label>(nearby->navigation_item().title_view());
            return "nearbyFeeds:" + (label ? label->text() : nearby->title());
        }
        if (auto editor = std::dynamic_pointer_cast<KXComEditViewController>(screen))
            return "postEditor:" + (editor->forwardFeed ? editor->forwardFeed->feedID : "");
        return screen ? screen->class_name() : "";
    }
    std::shared_ptr<KXComLoginViewController> login_screen() const {
        auto login = std::dynamic_pointer_cast<lx::NavigationController>(
            KXComLoginManager::topPresentedViewController(host_));
        return login && !login->view_controllers().empty()
                   ? std::dynamic_pointer_cast<KXComLoginViewController>(
                         login->view_controllers().front())
                   : nullptr;
    }
    // Closing the login screen tells the gate the login was abandoned.
    void close_presented() {
        if (auto login = login_screen())
            login->close();
        host_->dismiss(false);
        navigation_->dismiss(false);
        run_until([&] {
            return !host_->presented_view_controller() && !navigation_->presented_view_controller();
        });
        settle();
    }
};

TEST_F(WFeedListViewTapTest, TapsOpenTheirScreenPresentedAndTheWritingOnesAfterALogin) {
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    auto feed = list->rows()[1].feed;
    auto forwarded = std::make_shared<CommunityFeed>(*feed);
    forwarded->feedID = "5c7a4000000000000000aaaa";
    forwarded->location = nlohmann::json{{"geo_point", {116.39, 39.9}}, {"name", "天安门"}};
    auto forward = new_post("5c7a4000000000000000bbbb");
    forward->origin_feed = forwarded;
    auto user = std::make_shared<CommunityUser>();
    user->name = "小明";
    auto topic = std::make_shared<CommunityTopic>();
    topic->name = "出装";

    struct Case {
        std::function<void(WFeedListView&)> tap;
        std::string asks;
        bool gated;
    };
    const std::vector<Case> cases = {
        // The detail learns which tap opened it: 2 a post's text, 3 its comment button.
        {[&](WFeedListView& l) { l.customObj_clickOnFeedText(l, feed); },
         "feedDetail:" + feed->feedID + "/2", false},
        {[&](WFeedListView& l) { l.customObj_clickOnOriginFeedText(l, forwarded); },
         "feedDetail:" + forwarded->feedID + "/2", false},
        {[&](WFeedListView& l) { l.customObj_clickOnTopic(l, topic); },
         "KXComTopicFeedViewController", false},
        {[&](WFeedListView& l) { l.customObj_clickOnURL(l, "https://example.com/a"); },
         "webPage:https://example.com/a", false},
        {[&](WFeedListView& l) { l.customObj_clickOnComment_feed(l, nullptr, feed); },
         "feedDetail:" + feed->feedID + "/3", true},
        // A post without a place shows the forwarded post's.
        {[&](WFeedListView& l) { l.customObj_clickOnLocationText(l, forward); },
         "nearbyFeeds:天安门", true},
        {[&](WFeedListView& l) { l.customObj_clickOnUser(l, user); },
         "KXComUserCenterViewController", true},
        {[&](WFeedListView& l) { l.customObj_clickOnForward(l, feed); },
         "postEditor:" + feed->feedID, true},
    };
    for (const bool logged_in : {false, true}) {
        if (logged_in)
            login_guest();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.asks + (logged_in ? " (logged in)" : " (visitor)"));
            c.tap(*list);
            settle();
            // The forward editor is presented by the host itself, the rest by its navigation
            // controller.
            const bool by_host = c.asks.starts_with("postEditor");
            auto shown = presented_root(by_host ? *host_ : *navigation_);
            if (c.gated && !logged_in) {
                EXPECT_NE(describe(shown), c.asks);
                EXPECT_TRUE(login_screen());
            } else {
                EXPECT_EQ(describe(shown), c.asks);
                // The detail and the editor report back to the list.
                if (auto detail = std::dynamic_pointer_cast<KXComFeedDetailViewController>(shown)) {
                    EXPECT_EQ(detail->feedOperationFinishDelegate.lock().get(),
                              static_cast<KXComFeedOperationFinishDelegate*>(list.get()));
                }
                if (auto editor = std::dynamic_pointer_cast<KXComEditViewController>(shown)) {
                    EXPECT_EQ(editor->feedOperationFinishDelegate.lock().get(),
                              static_cast<KXComFeedOperationFinishDelegate*>(list.get()));
                }
            }
            close_presented();
        }
    }
}

TEST_F(WFeedListViewTapTest, NothingOpensWithoutAPostAnAddressOrAPlace) {
    login_guest();
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    auto feed = list->rows()[1].feed;
    auto removed = std::make_shared<CommunityFeed>(*feed);
    removed->location = nlohmann::json{{"geo_point", {116.39, 39.9}}, {"name", "天安门"}};
    removed->status = CommunityFeed::DeletedByAuthor;

    list->customObj_clickOnFeedText(*list, nullptr);
    list->customObj_clickOnComment_feed(*list, nullptr, nullptr);
    list->customObj_clickOnURL(*list, "javascript:alert(1)");
    list->customObj_clickOnURL(*list, "file:///etc/passwd");
    list->customObj_clickOnLocationText(*list, removed);
    list->customObj_clickOnLocationText(*list, new_post("5c7a4000000000000000cccc"));
    settle();
    EXPECT_FALSE(navigation_->presented_view_controller());
}

TEST_F(WFeedListViewTest, PagesOfTenPutTheirPinnedPostsFirstUntilTheEnd) {
    login_guest();
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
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
    EXPECT_EQ(list->rows().size(), 47u);
    EXPECT_EQ(list->table()->number_of_rows_in_section(0), 47);
    for (const auto& row : list->rows())
        EXPECT_LT(row.feed->status, CommunityFeed::DeletedByAuthor);

    // Past the end: no request, no HUD, and the loading flag cleared.
    EXPECT_FALSE(list->table()->o_hasMore);
    list->table()->o_isLoading = true;
    list->loadMoreData(*list->table());
    EXPECT_FALSE(lx::ProgressHUD::is_visible());
    EXPECT_FALSE(list->table()->o_isLoading);
    EXPECT_EQ(list->rows().size(), 47u);
}

// Each page a finger pulls up lands after the finger has gone: the footer goes below the rows
// it brought, and the last page takes it off the list, so its arrow and 上拉加载更多 never lie
// over a post.
TEST_F(WFeedListViewTest, ThePullUpFooterNeverLiesOverThePostsAPageBrings) {
    login_guest();
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    auto table = list->table();
    const auto& footer = table->o_refreshFooterView;
    while (list->has_more_data()) {
        const size_t shown = list->rows().size();
        table->set_content_offset(table->maximum_content_offset());
        ASSERT_TRUE(driver().scroll(table, 0, 280));
        wait_loaded(*list);
        ASSERT_GT(list->rows().size(), shown) << "the pull-up loaded nothing";
        window().layout_if_needed();  // as the next frame does before it draws
        if (footer->superview() == table) {
            EXPECT_GE(footer->frame().min_y(), table->content_size().height) << shown;
        }
    }
    EXPECT_EQ(list->rows().size(), 47u);
    EXPECT_NE(footer->superview(), table);
    table->set_content_offset({0, 0});
    window().layout_if_needed();
    EXPECT_NE(footer->superview(), table);
}

TEST_F(WFeedListViewTest, AFailedPageShowsItsToastAndLetsTheNextPullUpLoad) {
    // A visitor may read only the first page of a post list.
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    ASSERT_EQ(list->rows().size(), 10u);
    pull_up(*list);
    EXPECT_TRUE(driver().find_text("对不起，您还未登录"));
    EXPECT_EQ(list->rows().size(), 10u);
    EXPECT_FALSE(list->table()->o_isLoading);
}

// A list left empty keeps saying why once the toast has gone: that there is nothing, or that
// the community's data cannot be opened; rows put the line away.
TEST_F(WFeedListViewTest, AnEmptyListKeepsItsReasonAfterTheToast) {
    auto says = [&](WFeedListView& list, const std::string& reason) {
        driver().advance(5);
        settle();
        ASSERT_TRUE(list.rows().empty());
        // The toast has gone; the list itself still says it.
        auto line = driver().find_text(reason);
        ASSERT_TRUE(line) << "nothing on screen says " << reason;
        EXPECT_TRUE(line->is_descendant_of(list));
    };
    login_guest();
    auto favourites = show(std::make_shared<FavouriteFeedsListRequest>(WFeedListView::kPageSize));
    says(*favourites, "暂无数据");
    favourites->remove_from_superview();

    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    ASSERT_FALSE(list->rows().empty());
    EXPECT_FALSE(driver().find_text("暂无数据"));
    list->remove_from_superview();
    lx::test::for_each_unopenable_client_store([&] {
        auto broken = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
        says(*broken, "社区数据无法打开，暂时无法访问请见谅。");
        broken->remove_from_superview();
    });
    // The store back, a refresh lists the posts again.
    auto back = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    EXPECT_FALSE(back->rows().empty());
    EXPECT_FALSE(driver().find_text("社区数据无法打开，暂时无法访问请见谅。"));
}

TEST_F(WFeedListViewTest, TheHudTimerOfALoadLeavesLaterHudsAlone) {
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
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

TEST_F(WFeedListViewTest, AnotherRequestReplacesTheRowsFromItsFirstPage) {
    login_guest();
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    pull_up(*list);
    ASSERT_EQ(list->rows().size(), 20u);

    // The new request starts at its own first page, even though the list had two pages.
    auto topic = std::make_shared<TopicFeedsListRequest>(kAnnouncementTopic, 10, 0, true);
    list->reset_req(topic);
    EXPECT_TRUE(list->rows().empty());
    wait_loaded(*list);
    EXPECT_EQ(list->request(), topic);
    ASSERT_FALSE(list->rows().empty());
    EXPECT_EQ(list->rows()[0].feed->feedID, kAnnouncement);
    // The same rows as a list made for that request.
    auto direct = show(std::make_shared<TopicFeedsListRequest>(kAnnouncementTopic, 10, 0, true));
    auto ids = [](const WFeedListView& shown) {
        std::vector<std::string> found;
        for (const auto& row : shown.rows())
            found.push_back(row.feed->feedID);
        return found;
    };
    EXPECT_EQ(ids(*list), ids(*direct));
}

TEST_F(WFeedListViewTest, AStoredPostOfOneOutsizedCharacterStillDraws) {
    login_guest();
    // A post stored before texts were bounded: "Z" and 50,000 accents, one character of 100 KB.
    std::string outsized = "Z";
    for (int i = 0; i < 50'000; ++i)
        outsized += "\u0301";
    std::string id;
    {
        auto db = CommunityDatabase::open(lx::AppPaths::home() / "community" / "backend.sqlite");
        ASSERT_TRUE(db);
        id = db->query_one("SELECT id FROM feeds WHERE status < 2 ORDER BY created_at DESC")["id"]
                 .get<std::string>();
        ASSERT_TRUE(db->run("UPDATE feeds SET text = ? WHERE id = ?", {outsized, id}));
    }
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    auto row = std::find_if(list->rows().begin(), list->rows().end(),
                            [&](const auto& listed) { return listed.feed->feedID == id; });
    ASSERT_NE(row, list->rows().end());
    EXPECT_EQ(row->feed->text, outsized);
    EXPECT_TRUE(lx::ViewRenderer::render(window()));
}

// A new avatar shows in the rows of its author's posts as soon as the profile change is told,
// without a pull-down, as the community's own lists show it.
TEST_F(WFeedListViewTest, TheAuthorsRowsShowTheirNewAvatarAtOnce) {
    login_guest();
    auto me = CommunitySession::shareInstance().loginUser();
    ASSERT_TRUE(me);
    CommunityFeedDraft draft;
    draft.text = "来秀颜值秀战绩吧～头像换了";
    bool posted = false;
    CommunityWriteRequests::postFeed(draft, [&](auto, auto error) {
        EXPECT_FALSE(error);
        posted = true;
    });
    run_until([&] { return posted; });
    auto list = show(std::make_shared<UserFeedsListRequest>(me->uid, WFeedListView::kPageSize, 0));
    ASSERT_EQ(list->rows().size(), 1u);
    const auto avatars = [&] {
        std::vector<std::string> urls;
        std::function<void(const std::shared_ptr<lx::View>&)> collect =
            [&](const std::shared_ptr<lx::View>& view) {
                if (auto image = std::dynamic_pointer_cast<CommunityRemoteImageView>(view))
                    urls.push_back(image->imageURL());
                for (const auto& child : view->subviews())
                    collect(child);
            };
        collect(list->table());
        return urls;
    };

    // The row is on screen, with the avatar the author had.
    list->table()->layout_if_needed();
    ASSERT_FALSE(avatars().empty());

    bool uploaded = false;
    CommunityWriteRequests::updateUserIcon(lx::Image::solid(lx::Color::red()),
                                           [&](auto, auto) { uploaded = true; });
    run_until([&] { return uploaded; });
    const std::string icon = me->iconUrlStrWithType(0);
    ASSERT_FALSE(icon.empty());
    list->table()->layout_if_needed();
    auto before = avatars();
    EXPECT_EQ(std::count(before.begin(), before.end(), icon), 0);
    lx::NotificationCenter::default_center().post(
        KXComProfileSettingController::updateSuccessNotification);
    list->table()->layout_if_needed();
    auto after = avatars();
    EXPECT_EQ(std::count(after.begin(), after.end(), icon), 1);
}

// A post's picture whose server failed (a 503 while it restarts) looks failed in the list, the
// box of a missing picture drawn in its place. The list's cells share what failed them: a reload
// hands each row to another cell, which shows the picture failed without asking again. A pull to
// refresh asks again, and the pictures come.
TEST_F(WFeedListViewTest, FailedPicturesAreAskedOnceUntilThePullToRefresh) {
    login_guest();
    auto me = CommunitySession::shareInstance().loginUser();
    ASSERT_TRUE(me);
    lx::test::FixtureServer pictures;
    const auto backend = lx::test::PicturedListsBackend::install(pictures.url());
    std::vector<std::string> paths;
    for (const char* text : {"第一条秀秀", "第二条秀秀"}) {
        CommunityFeedDraft draft;
        draft.text = text;
        bool posted = false;
        CommunityWriteRequests::postFeed(draft, [&](auto items, auto error) {
            ASSERT_FALSE(error);
            ASSERT_TRUE(items && !items->empty());
            const auto feed = std::dynamic_pointer_cast<CommunityFeed>(items->front());
            ASSERT_TRUE(feed);
            paths.push_back(backend->picture_of(feed->feedID).substr(pictures.url().size()));
            posted = true;
        });
        run_until([&] { return posted; });
    }
    ASSERT_EQ(paths.size(), 2u);
    for (const auto& path : paths)
        pictures.serve(path, "", 503, "image/png");

    auto list = show(std::make_shared<UserFeedsListRequest>(me->uid, WFeedListView::kPageSize, 0));
    ASSERT_EQ(list->rows().size(), 2u);
    const auto tiles = [&] {
        return lx::test::community_image_views(list->table(), pictures.url());
    };
    const auto all = [&](auto&& shows) {
        const auto views = tiles();
        return views.size() == 2 && std::all_of(views.begin(), views.end(), shows);
    };
    const auto failed = [](const auto& tile) {
        return tile->missingText() == lx::PictureDownloads::kFailedText;
    };
    const auto shows_picture = [](const auto& tile) {
        return tile->image() && tile->image() != tile->placeholderImage();
    };
    run_until([&] { return all(failed); });
    for (const auto& tile : tiles())
        EXPECT_TRUE(lx::test::shows_missing_picture(*tile, lx::PictureDownloads::kFailedText));

    // The server is back; the list is drawn again, each row in another cell: still failed, and
    // nothing asked.
    const auto picture = lx::Image::solid(lx::Color::rgb(0, 0.5, 1))->png_data();
    ASSERT_TRUE(picture);
    for (const auto& path : paths)
        pictures.serve(path, *picture, 200, "image/png");
    std::map<const CommunityRemoteImageView*, std::string> shown_before;
    for (const auto& tile : tiles())
        shown_before[tile.get()] = tile->imageURL();
    list->table()->reload_data();
    const auto after = tiles();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const auto& tile) {
        return shown_before[tile.get()] != tile->imageURL();
    })) << "every row kept its cell";
    EXPECT_TRUE(all(failed));
    for (const auto& path : paths)
        EXPECT_EQ(pictures.request_count(path), 1) << path;

    // A pull-down asks them again.
    const lx::Rect shown = driver().visible_rect(*list->table()).value();
    driver().drag({shown.mid_x(), shown.min_y() + 100}, {shown.mid_x(), shown.min_y() + 400}, 0.5);
    wait_loaded(*list);
    run_until([&] { return all(shows_picture); });
    for (const auto& path : paths)
        EXPECT_EQ(pictures.request_count(path), 2) << path;
}

TEST_F(WFeedListViewTest, CardIconsOpenTheirDetailAndALikeNeedsALogin) {
    auto list = show(std::make_shared<NewFeedsListRequest>(WFeedListView::kPageSize));
    WImageButton button;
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
    run_until([&] { return feed->liked != liked; });
}

}  // namespace
