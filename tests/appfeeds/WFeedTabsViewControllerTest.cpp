/*
 * Drives the app's community tab screens (self-made builds, social and one-hero) on the seeded
 * community through a real window and driver. Each screen is a WFeedTabsViewController whose
 * WFeedBaseTabView pages each hold a WFeedListView of one request's posts. In the fixture, show
 * makes a screen the root of a fresh navigation controller, and post_in stores a post in a topic
 * and waits for it. loaded treats a page as ready once it exists, has rows and no HUD is up.
 * card_button finds shown card buttons by their string payload. The tests cover when pages load,
 * the login gate on add, card taps, where new posts are inserted, a post racing a page's first
 * load, the zone picker, one-hero search, the settings gear and swapping a page's request.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/AppDelegate.h"
#include "app/WSettingViewController.h"
#include "appfeeds/WAddFeedItemViewController.h"
#include "appfeeds/WComFeedViewController.h"
#include "appfeeds/WFeedListView.h"
#include "appfeeds/WMainSNSViewController.h"
#include "appfeeds/WMainSelfMadeViewController.h"
#include "appfeeds/WOneHeroFeedViewController.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WHeroPickViewController.h"
#include "datascreens/WItemDetailViewController.h"
#include "datascreens/WPickTeamTypeViewController.h"
#include "datascreens/WPickZoneViewController.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/HoldingCommunityBackend.h"
#include "toolkit/WImageButton.h"

namespace lx::test {
namespace {

// The later tests, including the WFeedBaseTabViewTest subclass, share this fixture, so every one
// of them starts on the seeded community.
class WFeedTabsViewControllerTest : public KXComUiTest {
protected:
    // The shipped seed: its topics, users and posts.
    void SetUp() override {
        // The base set-up runs first, so the window and driver exist before the seed and the app
        // delegate are put in place.
        KXComUiTest::SetUp();
        use_seeded_community();
        // The gear's settings screen is the application's.
        WGlobalDataMng::shareInstance().setup_app_delegate(app_);
    }

    // Built by its default member initializer before SetUp runs, so it already exists when it is
    // handed to WGlobalDataMng.
    std::shared_ptr<AppDelegate> app_ = std::make_shared<AppDelegate>();

    // Linear scan for a row whose text equals `text` exactly; an empty list, or a post with no
    // text, gives false.
    static bool lists(const std::shared_ptr<WFeedListView>& list, const std::string& text) {
        for (const auto& row : list->rows()) {
            if (row.feed->text == text)
                return true;
        }
        return false;
    }
    // `page` must be non-null; the page's own list is what gets searched.
    static bool lists(const std::shared_ptr<WFeedBaseTabView>& page, const std::string& text) {
        return lists(page->list(), text);
    }

    // Each call builds a new navigation controller and makes it the window's root, so the stack
    // from an earlier call is dropped.
    template <class Screen, class... Args>
    std::shared_ptr<Screen> show(Args&&... args) {
        auto screen = ViewController::make<Screen>(std::forward<Args>(args)...);
        navigation = ViewController::make<NavigationController>(screen);
        window().set_root_view_controller(navigation);
        // Settling lets the screen appear, which is when its first page starts loading.
        settle();
        return screen;
    }

    // A post in the topic of a page's kind, as a composer sends it.
    void post_in(const std::string& topic_id, const std::string& text) {
        CommunityFeedDraft draft;
        draft.text = text;
        auto topic = std::make_shared<CommunityTopic>();
        topic->topicID = topic_id;
        draft.topics.push_back(topic);
        // Set in the write request's callback; wait_for polls until it flips or gives up.
        bool done = false;
        CommunityWriteRequests::postFeed(draft, [&](auto, auto error) {
            EXPECT_FALSE(error);
            done = true;
        });
        ASSERT_TRUE(wait_for([&] { return done; }));
    }

    // A page that has not been built yet counts as not loaded. The HUD check waits for the load's
    // spinner to hide as well as for rows to arrive.
    static bool loaded(const std::shared_ptr<WFeedBaseTabView>& page) {
        return page && !page->list()->rows().empty() && !ProgressHUD::is_visible();
    }

    // A shown card button whose payload passes `wanted`.
    std::shared_ptr<WImageButton> card_button(
        const std::function<bool(const std::string& payload)>& wanted) {
        // Looks views up by class name; the first shown button whose payload passes `wanted`, in
        // the driver's order, is returned.
        for (const auto& view : driver().find_type("WImageButton")) {
            auto button = std::dynamic_pointer_cast<WImageButton>(view);
            // Buttons that fail the cast, or whose payload is not a string, give a null payload
            // and are skipped.
            const auto* payload = button ? button->o_data_as<std::string>() : nullptr;
            if (payload && driver().is_visible(*button) && wanted(*payload))
                return button;
        }
        return nullptr;
    }

    void write_screenshot(const std::string& name) {
        // The folder sits beside the running test binary, which is found through /proc/self/exe.
        const auto folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        FileSystem::create_directories(folder);
        EXPECT_TRUE(ViewRenderer::write_png(window(), (folder / name).string()));
    }

    // Reassigned by every show, so it always refers to the current root's navigation controller.
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(WFeedTabsViewControllerTest, SelfMadePagesLoadOnFirstShowAndStayAsLeft) {
    login_guest("玩家甲");
    post_in("56a48b1bee78503a415996ae", "后羿出装：攻速流");
    post_in("56a48b157019c94c942bc1b2", "后羿连招心得");
    auto screen = show<WMainSelfMadeViewController>();
    // Only the first page is built and loaded when the screen appears.
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    settle();
    write_screenshot("community-tab-selfmade");
    // The second page does not exist until its tab is tapped.
    EXPECT_FALSE(screen->page(1));
    auto item_request =
        std::dynamic_pointer_cast<TopicFeedsListRequest>(screen->page(0)->request());
    ASSERT_TRUE(item_request);
    // The first page lists the topic that the first post went into; the second post, in another
    // topic, must not show there.
    EXPECT_EQ(item_request->topicId, "56a48b1bee78503a415996ae");
    EXPECT_TRUE(lists(screen->page(0), "后羿出装：攻速流"));
    EXPECT_FALSE(lists(screen->page(0), "后羿连招心得"));
    EXPECT_EQ(screen->line_tab()->frame().x(), 20);

    ASSERT_TRUE(driver().tap_text("连招"));
    // Tapping the tab builds the second page and loads it on the spot.
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(1)); }));
    EXPECT_TRUE(lists(screen->page(1), "后羿连招心得"));
    auto first_page = screen->page(0);
    EXPECT_TRUE(first_page->is_hidden());
    ASSERT_TRUE(driver().tap_text("出装"));
    settle();
    // Returning to the first tab shows the same page object, hidden meanwhile rather than rebuilt,
    // so its rows stay as they were left.
    EXPECT_EQ(screen->page(0), first_page);
    EXPECT_FALSE(first_page->is_hidden());
    EXPECT_EQ(screen->selectedIndex(), 0);
    // The rune page has no buttons; the others have one.
    EXPECT_TRUE(first_page->view_with_tag(WFeedBaseTabView::kAddButtonTag));
}

TEST_F(WFeedTabsViewControllerTest, AddAsksForALoginFirstThenOpensTheHeroPicker) {
    auto screen = show<WMainSelfMadeViewController>();
    ASSERT_TRUE(screen->page(0));
    auto add = screen->page(0)->view_with_tag(WFeedBaseTabView::kAddButtonTag);
    ASSERT_TRUE(add);
    // Logged out, the gate answers first; with no login screen to show it refuses.
    ASSERT_TRUE(driver().tap(add));
    settle();
    EXPECT_EQ(navigation->top_view_controller(), screen);

    login_guest("玩家甲");
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    settle();
    // Called directly, now that the login has happened and the page has loaded.
    screen->page(0)->action_add();
    settle();
    auto picker =
        std::dynamic_pointer_cast<WHeroPickViewController>(navigation->top_view_controller());
    ASSERT_TRUE(picker);

    // A picked hero opens the item-build composer in the picker's place; a posted build pops it.
    auto hero = WHeroDataMng::shareInstance().array_hero()->front();
    // The composer takes the picker's place instead of being stacked on it, so the stack holds
    // only the tab screen and the composer.
    screen->page(0)->didPickHeroOK_heros(*picker, WHeroDataMng::RecordList{hero});
    settle();
    auto composer =
        std::dynamic_pointer_cast<WAddFeedItemViewController>(navigation->top_view_controller());
    ASSERT_TRUE(composer);
    EXPECT_EQ(navigation->view_controllers().size(), 2u);
    // Reporting a posted build pops the composer, which leaves the tab screen on top.
    screen->page(0)->didAddFeedOK(*composer);
    settle();
    EXPECT_EQ(navigation->top_view_controller(), screen);
}

TEST_F(WFeedTabsViewControllerTest, ACardsIconsAndHeroNameOpenTheirDetailsAndMoreDoesNothing) {
    auto screen = show<WMainSelfMadeViewController>();
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    settle();

    // An item icon is told apart by its payload being a key that the item data knows.
    auto item = card_button([](const std::string& key) {
        return WItemDataMng::shareInstance().get_item(key) != nullptr;
    });
    ASSERT_TRUE(item);
    const std::string item_key = *item->o_data_as<std::string>();
    ASSERT_TRUE(driver().tap(item));
    settle();
    auto item_detail =
        std::dynamic_pointer_cast<WItemDetailViewController>(navigation->top_view_controller());
    ASSERT_TRUE(item_detail);
    // The detail opened is that of the tapped icon's item key.
    EXPECT_EQ((*item_detail->dic_item())["key"], item_key);
    navigation->pop(false);
    settle();

    // The card's title names the hero: it opens the hero.
    auto hero_name = card_button([](const std::string& name) {
        return WHeroDataMng::shareInstance().get_hero_by_name(name) != nullptr;
    });
    ASSERT_TRUE(hero_name);
    ASSERT_TRUE(driver().tap(hero_name));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WHeroDetailViewController>(navigation->top_view_controller()));
    navigation->pop(false);
    settle();

    // The app's own list has no sheet behind a post's more button.
    std::shared_ptr<KXComFeedsTableViewCell> cell;
    // Takes the first cell whose more button is shown.
    for (const auto& view : driver().find_type("KXComFeedsTableViewCell")) {
        cell = std::dynamic_pointer_cast<KXComFeedsTableViewCell>(view);
        if (cell && driver().is_visible(*cell->moreButton()))
            break;
    }
    ASSERT_TRUE(cell);
    // The whole view tree is compared before and after the tap to show that the more button
    // changed nothing on screen.
    const auto shown_before = driver().dump_tree();
    ASSERT_TRUE(driver().tap(cell->moreButton()));
    settle();
    EXPECT_FALSE(navigation->presented_view_controller());
    EXPECT_EQ(navigation->top_view_controller(), screen);
    EXPECT_EQ(driver().dump_tree(), shown_before);
}

TEST_F(WFeedTabsViewControllerTest, APostedLineupShowsInItsListAtOnce) {
    login_guest("玩家甲");
    auto screen = show<WMainSelfMadeViewController>();
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    ASSERT_TRUE(driver().tap_text("阵容"));
    // The lineup tab is the third page, loaded on its first show.
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(2)); }));
    settle();
    auto page = screen->page(2);
    page->action_add();
    settle();
    auto types =
        std::dynamic_pointer_cast<WPickTeamTypeViewController>(navigation->top_view_controller());
    ASSERT_TRUE(types);
    // Choosing a lineup type pushes a composer in place of the type picker.
    page->didPickTeamType_type(*types, 1);
    settle();
    auto composer =
        std::dynamic_pointer_cast<WAddFeedBaseViewController>(navigation->top_view_controller());
    ASSERT_TRUE(composer);

    // A title and the one hero of a single-lane lineup, then submit.
    ASSERT_TRUE(driver().tap_text("标题"));
    TextInput::insert_text("单带之王");
    ASSERT_TRUE(driver().tap(driver().find_tag(10000)));
    settle();
    auto picker =
        std::dynamic_pointer_cast<WHeroPickViewController>(navigation->top_view_controller());
    ASSERT_TRUE(picker);
    auto hero = WHeroDataMng::shareInstance().array_hero()->front();
    // The picked hero goes to the composer through its WHeroPickDelegate side, as the picker
    // reports to whoever opened it.
    std::dynamic_pointer_cast<WHeroPickDelegate>(composer)->didPickHeroOK_heros(
        *picker, WHeroDataMng::RecordList{hero});
    settle();
    // Picking pops the picker and leaves the composer on top for the submit.
    ASSERT_EQ(navigation->top_view_controller(), composer);
    ASSERT_TRUE(driver().tap_text(WAddFeedBaseViewController::kSubmitTitle));
    // Submitting posts and pops back to the tab screen; the list must already hold the post
    // without any reload.
    ASSERT_TRUE(wait_for([&] { return navigation->top_view_controller() == screen; }));
    settle();

    // No pull-down: the list holds the new post, before the first unpinned post.
    ASSERT_TRUE(composer->posted_feed());
    const auto& rows = page->list()->rows();
    // Pinned posts lead the list, so the new post is expected at the first row that is not pinned.
    auto first_unpinned =
        std::find_if(rows.begin(), rows.end(), [](const auto& row) { return !row.feed->is_top; });
    ASSERT_NE(first_unpinned, rows.end());
    EXPECT_EQ(first_unpinned->feed->feedID, composer->posted_feed()->feedID);
}

// A post sent while the page's first page is on its way (asked for before the post was stored):
// the page loads again for it, and only that load's posts show, each once.
TEST_F(WFeedTabsViewControllerTest, APostSentBeforeThePagesFirstPageCameShowsOnce) {
    login_guest("玩家甲");
    auto screen = show<WMainSelfMadeViewController>();
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    settle();
    // From here on, replies to topic-feed list requests are held until released.
    auto holding =
        HoldingCommunityBackend::install("TopicFeeds", HoldingCommunityBackend::Hold::Reply);
    ASSERT_TRUE(driver().tap_text("阵容"));
    // The lineup page has sent its first request, but the reply is held, so the page exists with
    // no rows yet.
    ASSERT_TRUE(wait_for([&] { return holding->held() == 1; }));
    auto page = screen->page(2);

    CommunityFeedDraft draft;
    draft.text = "首页路上的阵容";
    draft.topics.push_back(std::make_shared<CommunityTopic>());
    draft.topics.back()->topicID = page->def_topic_id();
    std::shared_ptr<CommunityFeed> posted;
    CommunityWriteRequests::postFeed(draft, [&](auto items, auto error) {
        ASSERT_FALSE(error);
        ASSERT_TRUE(items && !items->empty());
        posted = std::dynamic_pointer_cast<CommunityFeed>(items->front());
    });
    ASSERT_TRUE(wait_for([&] { return posted != nullptr; }));
    // The page hears of the new post while its first load, asked before the post was stored, is
    // still pending.
    page->createFeedSucceed(posted);
    // The held reply now arrives, after the post was announced.
    holding->release();
    ASSERT_TRUE(wait_for([&] { return lists(page, draft.text) && !ProgressHUD::is_visible(); }));
    settle();

    std::set<std::string> ids;
    for (const auto& row : page->list()->rows())
        EXPECT_TRUE(ids.insert(row.feed->feedID).second) << "twice: " << row.feed->feedID;
    // Only one load's posts show, so there are never more rows than one page.
    EXPECT_LE(ids.size(), static_cast<size_t>(WFeedListView::kPageSize));
}

TEST_F(WFeedTabsViewControllerTest, TheZoneButtonListsThatZonesTeamUpPosts) {
    login_guest("玩家甲");
    post_in("56a48b217019c94c942bc1b5", "安卓手Q1区 来人开黑");
    auto screen = show<WMainSNSViewController>();
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    settle();
    write_screenshot("community-tab-sns");
    ASSERT_TRUE(driver().tap_text("游戏大区"));
    settle();
    auto picker =
        std::dynamic_pointer_cast<WPickZoneViewController>(navigation->top_view_controller());
    ASSERT_TRUE(picker);
    // Picking a zone opens that zone's list, titled with the zone, in the picker's place.
    screen->page(0)->didPickZone_zone(*picker, "安卓手Q1区");
    settle();
    auto zone_list =
        std::dynamic_pointer_cast<WComFeedViewController>(navigation->top_view_controller());
    ASSERT_TRUE(zone_list);
    EXPECT_EQ(zone_list->label_title()->text(), "安卓手Q1区");
    ASSERT_TRUE(zone_list->list());
    ASSERT_TRUE(wait_for([&] { return !zone_list->list()->rows().empty(); }));
    EXPECT_EQ(zone_list->list()->rows()[0].feed->text, "安卓手Q1区 来人开黑");
    // Back from the list goes to the tab screen, not to the picker.
    EXPECT_EQ(navigation->view_controllers().size(), 2u);
}

TEST_F(WFeedTabsViewControllerTest, OneHeroPagesSearchTheHerosNameBelowTheTitledBar) {
    auto hero =
        std::make_shared<nlohmann::json>(nlohmann::json{{"name", "后羿"}, {"key", "houyi"}});
    auto screen = show<WOneHeroFeedViewController>(hero);
    EXPECT_EQ(screen->label_title()->text(), "后羿-原创");
    ASSERT_EQ(screen->tabBtn().size(), 3u);
    // The tab buttons start right below the titled bar.
    EXPECT_EQ(screen->tabBtn()[0]->frame().y(), WFeedTabsViewController::kBarHeight);
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    // A one-hero page lists a keyword search, not a topic, so each row's text must contain the
    // hero's name.
    auto search = std::dynamic_pointer_cast<FeedSearchListRequest>(screen->page(0)->request());
    ASSERT_TRUE(search);
    for (const auto& row : screen->page(0)->list()->rows())
        EXPECT_NE(row.feed->text.value_or("").find("后羿"), std::string::npos);
    settle();
    write_screenshot("community-one-hero");
}

}  // namespace
TEST_F(WFeedTabsViewControllerTest, TheTabRootsGearOpensTheSettings) {
    auto screen = show<WMainSNSViewController>();
    // The list's loading spinner holds every touch until its page is in.
    ASSERT_TRUE(wait_for([&] { return loaded(screen->page(0)); }));
    std::shared_ptr<lx::View> gear;
    // If several buttons sit in the bar, the last one is taken as the gear.
    for (const auto& view : screen->navBarView()->subviews()) {
        if (std::dynamic_pointer_cast<lx::Button>(view))
            gear = view;
    }
    ASSERT_TRUE(gear);
    ASSERT_TRUE(driver().tap(gear));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WSettingViewController>(navigation->top_view_controller()));
}

// Uses the same seeded fixture; it only groups the tests that call page methods directly.
class WFeedBaseTabViewTest : public WFeedTabsViewControllerTest {};

TEST_F(WFeedBaseTabViewTest, AnotherRequestGoesToThePageAndItsList) {
    login_guest("玩家甲");
    post_in("56a48b1bee78503a415996ae", "后羿出装：攻速流");
    post_in("56a48b157019c94c942bc1b2", "后羿连招心得");
    auto screen = show<WMainSelfMadeViewController>();
    auto page = screen->page(0);
    ASSERT_TRUE(wait_for([&] { return loaded(page); }));
    ASSERT_TRUE(lists(page, "后羿出装：攻速流"));

    auto combos = std::make_shared<TopicFeedsListRequest>("56a48b157019c94c942bc1b2", 10, 0, true);
    // Swapping the request updates the page and its list together, before any reply arrives.
    page->reset_req(combos);
    EXPECT_EQ(page->request(), combos);
    EXPECT_EQ(page->list()->request(), combos);
    // The list then loads the new request from its first page, so only the second topic's post
    // shows.
    ASSERT_TRUE(wait_for([&] { return loaded(page); }));
    EXPECT_TRUE(lists(page, "后羿连招心得"));
    EXPECT_FALSE(lists(page, "后羿出装：攻速流"));
}

}  // namespace lx::test
