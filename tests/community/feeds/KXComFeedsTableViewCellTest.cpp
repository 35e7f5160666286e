/*
 * UI tests of the feed cell. Each post is turned into a KXComFeedStyle at width 375 and shown by a
 * cell inside the root screen of a navigation controller. Taps go through the driver, and the
 * cell's delegate is a Recorder that logs each report as a string. One test swaps in the base
 * delegate to show that cards fall back to opening game-data detail screens themselves, which the
 * navigation controller then exposes. SetUp connects the game-data manager to an app delegate so
 * those screens can open. TearDown dismisses any HUD and resets the community service, so no state
 * carries into the next test.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/AppDelegate.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/foundation/KXComGridView.h"
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComImageView.h"
#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WItemDetailViewController.h"
#include "datascreens/WRuneDetailViewController.h"
#include "gallery/KXComFeedsGalleryController.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityService.h"
#include "tests/datascreens/DataScreenTest.h"
#include "toolkit/WImageButton.h"

using nlohmann::json;

namespace {

// Every report of a cell, as "operation:argument".
class Recorder : public KXComClickActionDelegate {
public:
    // A null user is logged as "user:" with an empty name.
    void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) override {
        log.push_back("user:" + (user ? user->name : ""));
    }
    void customObj_clickOnTopic(lx::View&, const std::shared_ptr<CommunityTopic>& topic) override {
        // Dereferences the topic without a null check, so reports here must carry one.
        log.push_back("topic:" + topic->name);
    }
    void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>& f) override {
        log.push_back("feed:" + f->feedID);
    }
    void customObj_clickOnURL(lx::View&, const std::string& url) override {
        log.push_back("url:" + url);
    }
    void customObj_clickOnOriginFeedText(lx::View&,
                                         const std::shared_ptr<CommunityFeed>& f) override {
        log.push_back("origin:" + f->feedID);
    }
    void customObj_clickOnLikeFeed(lx::View&, const std::shared_ptr<CommunityFeed>& f) override {
        log.push_back("like:" + f->feedID);
    }
    // Keeps the presenting function so a test can later call it with a view controller of its
    // choosing.
    void customObj_clickOnImageView_complitionBlock(
        lx::View&,
        lx::ImageView&,
        const std::function<void(lx::ViewController&)>& show) override {
        log.push_back("picture");
        present = show;
    }
    // Returns true, and in these tests no item detail screen opens behind a recorder tap. With the
    // base delegate, the cell opens the detail screen itself.
    bool customObj_click_item_key(lx::View&,
                                  WImageButton&,
                                  const std::optional<std::string>& key) override {
        log.push_back("item:" + key.value_or("<none>"));
        return true;
    }
    bool customObj_click_rune_key(lx::View&,
                                  WImageButton&,
                                  const std::optional<std::string>& key) override {
        log.push_back("rune:" + key.value_or("<none>"));
        return true;
    }
    std::vector<std::string> log;
    std::function<void(lx::ViewController&)> present;
};

// The uid is derived from the name. With `medal` set, the user has exactly one medal.
std::shared_ptr<CommunityUser> author(const std::string& name, bool medal = false) {
    auto user = std::make_shared<CommunityUser>();
    user->uid = "u-" + name;
    user->name = name;
    if (medal)
        user->medal_list.push_back({"m1", "射手王", "http://127.0.0.1:1/medal.png"});
    return user;
}

// The text is optional, so a post can carry plain text or a "json:" card. Author and time are
// fixed.
std::shared_ptr<CommunityFeed> post(const std::string& id, std::optional<std::string> text) {
    auto feed = std::make_shared<CommunityFeed>();
    feed->feedID = id;
    feed->text = std::move(text);
    feed->creator = author("作者");
    feed->create_time = "2016-01-02 03:04:05";
    return feed;
}

// One block with three items, of which the tests treat "nope" as absent from the game data. The
// title's hero name resolves to the key houyi, as the forwarded-post test checks.
const char* kItemBuild =
    "json:{\"title_pre\":\"后羿出装\",\"title\":\"暴力流\",\"type_key\":\"globe_share_item\","
    "\"blocks\":[{\"des\":\"说明\",\"items\":[\"tiejian\",\"bishou\",\"nope\"],\"name\":"
    "\"出门装备\"}"
    "]}";
// A team-up call: the block named 玩家昵称 supplies the nickname that gets copied, and the last block
// lists three hero keys.
const char* kTeamUp =
    "json:{\"title_pre\":\"开黑\",\"title\":\"来人\",\"type_key\":\"globe_share_team\",\"blocks\":["
    "{\"des\":\"苹果微信12区\",\"name\":\"游戏大区\"},{\"des\":\"夜猫子\",\"name\":\"玩家昵称\"},"
    "{\"des\":\"带飞\",\"items\":[\"houyi\",\"libai\",\"daji\"],\"name\":\"擅长英雄\"}]}";

class KXComFeedsTableViewCellTest : public DataScreenTest {
protected:
    void SetUp() override {
        DataScreenTest::SetUp();
        // If the base fixture skipped the test, nothing else is built.
        if (IsSkipped())
            return;
        recorder_ = std::make_shared<Recorder>();
        // The game-data details a card opens are the application's screens.
        WGlobalDataMng::shareInstance().setup_app_delegate(app_);
        root_ = std::make_shared<lx::ViewController>();
        // The root sits in a navigation controller so screens pushed from a card can be read from
        // `top_view_controller`.
        navigation_ = std::make_shared<lx::NavigationController>(root_);
        window().set_root_view_controller(navigation_);
        settle();
    }
    void TearDown() override {
        lx::ProgressHUD::dismiss();
        CommunityService::reset();
        DataScreenTest::TearDown();
    }

    // A cell on screen filled with the post.
    std::shared_ptr<KXComFeedsTableViewCell> show(
        const std::shared_ptr<CommunityFeed>& feed,
        std::shared_ptr<KXComFeedsTableViewCell> cell = nullptr) {
        // A cell that is passed in is refilled in place, as a table reuses it. Only a new cell is
        // added to the root view.
        if (!cell) {
            cell = lx::View::make<KXComFeedsTableViewCell>();
            root_->view()->add_subview(cell);
        }
        cell->delegate = recorder_;
        cell->parent_vc = root_;
        // The frame height comes from the style, so every part of the post lies inside the cell's
        // bounds and can be tapped.
        auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, 375);
        cell->set_frame(lx::Rect(0, 0, 375, style->totalHeight()));
        cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(style, 375, {0, 0});
        settle();
        return cell;
    }

    void tap(const std::shared_ptr<lx::View>& view, lx::Point at) {
        // Converts the point to window coordinates, since the driver taps in window space.
        driver().tap_at(view->convert_to(at, nullptr));
        settle();
    }

    // The buttons of a card container, in the order drawn.
    static std::vector<std::shared_ptr<WImageButton>> buttons(lx::View& card) {
        std::vector<std::shared_ptr<WImageButton>> result;
        for (const auto& view : card.subviews())
            if (auto button = std::dynamic_pointer_cast<WImageButton>(view))
                result.push_back(button);
        return result;
    }

    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<AppDelegate> app_ = std::make_shared<AppDelegate>();
    std::shared_ptr<lx::ViewController> root_;
    std::shared_ptr<lx::NavigationController> navigation_;
};

// A card's game icons are neither decoded nor scaled in the frame that shows the post: each
// button shows none until the icon worker has decoded its icon and scaled the copy it draws.
TEST_F(KXComFeedsTableViewCellTest, CardIconsLandFromTheIconWorkerScaled) {
    const std::string tiejian = WImageMgr::item_image_name("tiejian");
    // The icon must not be cached yet, or the test would prove nothing about deferred loading.
    ASSERT_EQ(WImageMgr::cached_asset_image(tiejian), nullptr);
    auto cell = lx::View::make<KXComFeedsTableViewCell>();
    root_->view()->add_subview(cell);
    auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(post("f9", kItemBuild), 375);
    cell->set_frame(lx::Rect(0, 0, 375, style->totalHeight()));
    cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(style, 375, {0, 0});
    auto card = cell->feedBgView()->view_with_tag(KXComFeedsTableViewCell::kFeedCardTag);
    ASSERT_TRUE(card);
    auto icons = buttons(*card);
    ASSERT_EQ(icons.size(), 4u);  // the hero name, then tiejian, bishou and an unknown item
    // Right after the reload the button is still empty.
    EXPECT_EQ(icons[1]->current_image(), nullptr);
    EXPECT_GT(WImageMgr::pending_icon_work(), 0u);
    // The frame showing the post scales the rest of it.
    lx::ImageSurface surface(window().bounds().size, lx::Device::current().scale());
    lx::ViewRenderer::render_into(window(), surface);

    // Waits for the worker to drain before reading the images.
    run_until([] { return WImageMgr::pending_icon_work() == 0; });
    ASSERT_NE(icons[1]->current_image(), nullptr);
    EXPECT_EQ(icons[1]->current_image(), WImageMgr::cached_asset_image(tiejian));
    EXPECT_NE(icons[2]->current_image(), nullptr);
    // The unknown item never gets an image.
    EXPECT_EQ(icons[3]->current_image(), nullptr);
    auto& scaled = lx::ScaledImageCache::shared();
    const std::size_t misses = scaled.misses();
    // A second frame adds no scaled-cache misses, so the icons were already scaled at the size
    // drawn.
    lx::ViewRenderer::render_into(window(), surface);
    EXPECT_EQ(scaled.misses(), misses);

    // Decoded now: a card built again shows them at once.
    cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(style, 375, {0, 0});
    card = cell->feedBgView()->view_with_tag(KXComFeedsTableViewCell::kFeedCardTag);
    ASSERT_TRUE(card);
    EXPECT_EQ(buttons(*card)[1]->current_image(), WImageMgr::cached_asset_image(tiejian));
}

TEST_F(KXComFeedsTableViewCellTest, TextRunsReportUsersTopicsAddressesAndThePost) {
    // Three runs: the mention, the topic between '#' marks, and the bare web address.
    auto feed = post("f1", "问 @小明 看 #出装# 去 www.kx.cn 吧");
    auto topic = std::make_shared<CommunityTopic>();
    topic->name = "出装";
    feed->topics.push_back(topic);
    feed->related_user.push_back(author("小明"));
    auto cell = show(feed);
    // Run rectangles come from drawing.
    write_screenshot("community-feed-cell-runs");
    const auto& text = cell->feedStyleView();
    // Exactly three runs, one each for user, topic and address.
    ASSERT_EQ(text->runRects().size(), 3u);
    for (const auto& [rect, run] : text->runRects())
        tap(text, {rect.mid_x(), rect.max_y() - 1});
    // The top-right corner lies outside every run, so the tap reports the post itself.
    tap(text, {text->bounds().width() - 2, 5});
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"user:小明", "topic:出装",
                                                        "url:http://www.kx.cn", "feed:f1"}));
}

TEST_F(KXComFeedsTableViewCellTest, ForwardedStructuredPostDrawsItsCardOnThePanel) {
    auto feed = post("f2", "转发");
    feed->origin_feed = post("o2", kItemBuild);
    feed->origin_feed->creator = author("原作者");
    auto cell = show(feed);
    // Filled twice: one card each, no leftovers.
    cell = show(feed, cell);
    auto card =
        cell->originFeedBackgroundView()->view_with_tag(KXComFeedsTableViewCell::kOriginCardTag);
    ASSERT_TRUE(card);
    // A forwarded card is drawn only on the origin panel, never on the main body.
    EXPECT_FALSE(cell->feedBgView()->view_with_tag(KXComFeedsTableViewCell::kFeedCardTag));
    // The origin's structured text becomes a card, leaving only the author mention.
    EXPECT_EQ(cell->originFeedStyleView()->text(), "@原作者:");
    // The card starts 11 points below the origin text.
    EXPECT_NEAR(card->frame().y(), cell->originFeedStyleView()->frame().height() + 11, 0.01);
    int cards = 0;
    for (const auto& view : cell->originFeedBackgroundView()->subviews())
        cards += view->tag() == KXComFeedsTableViewCell::kOriginCardTag;
    EXPECT_EQ(cards, 1);

    // The block label sums the known prices (250 + 290; an unknown item adds nothing).
    EXPECT_TRUE(driver().find_text("出门装备:总价540"));
    auto icons = buttons(*card);
    ASSERT_EQ(icons.size(), 4u);  // the hero name over the title, then three items
    for (std::size_t i = 1; i < icons.size(); ++i)
        EXPECT_EQ(icons[i]->frame().x(), double(i - 1) * 35);
    // Even the unknown item reports its key to the delegate.
    tap(icons[3], {15, 15});
    // The title's hero name falls back to the hero's detail screen.
    tap(icons[0], {5, 5});
    // The hero-name tap adds nothing to the log and opens the hero screen through the fallback.
    EXPECT_EQ(recorder_->log, std::vector<std::string>{"item:nope"});
    auto detail =
        std::dynamic_pointer_cast<WHeroDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(detail);
    EXPECT_EQ((*detail->dic_hero())["key"], "houyi");
}

TEST_F(KXComFeedsTableViewCellTest, ItemAndRuneIconsOpenTheirDetailWhenTheListDoesNot) {
    // A list that takes no card tap, as the community's own lists and the post detail.
    auto list = std::make_shared<KXComClickActionDelegate>();
    const std::string rune_page =
        "json:{\"title_pre\":\"后羿符文\",\"title\":\"通用\",\"type_key\":"
        "\"globe_share_rune\",\"blocks\":[{\"name\":\"红色符文\",\"items\":[\"1\"]}]}";
    struct Case {
        std::string text;
        std::size_t icon;
        std::string opens;
    };
    const Case cases[] = {
        {kItemBuild, 1, "item:tiejian"},
        {kItemBuild, 3, ""},  // an item the game data does not hold
        {rune_page, 1, "rune:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        auto cell = show(post("f9", c.text));
        // The delegate is swapped after filling, so the tap reaches the base delegate.
        cell->delegate = list;
        auto card = cell->feedBgView()->view_with_tag(KXComFeedsTableViewCell::kFeedCardTag);
        ASSERT_TRUE(card);
        auto icons = buttons(*card);
        ASSERT_GT(icons.size(), c.icon);
        tap(icons[c.icon], {10, 10});
        std::string opened;
        if (auto item = std::dynamic_pointer_cast<WItemDetailViewController>(
                navigation_->top_view_controller()))
            opened = "item:" + (*item->dic_item())["key"].get<std::string>();
        if (auto rune = std::dynamic_pointer_cast<WRuneDetailViewController>(
                navigation_->top_view_controller()))
            opened = "rune:" + (*rune->dic_rune())["key"].get<std::string>();
        EXPECT_EQ(opened, c.opens);
        // Popping without animation lets the next case read a fresh top screen.
        navigation_->pop_to_root(false);
        settle();
        // Removed so each case's cell is alone on the root view.
        cell->remove_from_superview();
    }
}

TEST_F(KXComFeedsTableViewCellTest, TeamUpCallCopiesTheNickname) {
    auto cell = show(post("f3", kTeamUp));
    auto card = cell->feedBgView()->view_with_tag(KXComFeedsTableViewCell::kFeedCardTag);
    ASSERT_TRUE(card);
    // The nickname row is shown with its copy hint between the label and the value.
    EXPECT_TRUE(driver().find_text("玩家昵称 [点击复制] 夜猫子"));
    auto copy = buttons(*card).front();
    // The copy button carries the nickname as its data.
    EXPECT_EQ(*copy->o_data_as<std::string>(), "夜猫子");
    tap(copy, {5, 5});
    EXPECT_EQ(lx::Pasteboard::general().string(), "夜猫子");
    // The confirmation HUD stays up; TearDown dismisses it.
    EXPECT_TRUE(driver().find_text("复制成功"));
    // Hero icons of a team-up call open the hero through the fallback.
    tap(buttons(*card)[1], {15, 15});
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WHeroDetailViewController>(navigation_->top_view_controller()));
}

TEST_F(KXComFeedsTableViewCellTest, DeletedForwardIsMutedAndReusedCellForgetsTheMedal) {
    auto feed = post("f4", "转一下");
    feed->origin_feed = post("o4", "原文");
    feed->origin_feed->status = CommunityFeed::DeletedByAuthor;
    feed->creator = author("有勋章的作者", true);
    auto cell = show(feed);
    // A deleted origin shows only its author mention and a deletion notice, in place of its text.
    EXPECT_EQ(cell->originFeedStyleView()->text(), "@作者：该内容已被删除");
    // The muted text past the author's mention opens no detail.
    tap(cell->originFeedStyleView(), {cell->originFeedStyleView()->bounds().width() - 2, 2});
    EXPECT_TRUE(recorder_->log.empty());
    // The author's single medal is shown.
    EXPECT_EQ(cell->curMedalCount(), 1);
    EXPECT_FALSE(cell->medalViewArray()[0]->is_hidden());

    auto plain = post("f5", "没有勋章");
    // Same name, no medal: only the medal layout differs from the first post.
    plain->creator->name = "有勋章的作者";
    show(plain, cell);
    auto fresh = show(plain);
    EXPECT_EQ(cell->curMedalCount(), 0);
    EXPECT_TRUE(cell->medalViewArray()[0]->is_hidden());
    // The reused cell's name label matches a fresh cell's width, so the medal's space is released
    // on reuse.
    EXPECT_EQ(cell->nameLabel()->frame().width(), fresh->nameLabel()->frame().width());
}

TEST_F(KXComFeedsTableViewCellTest, MarksPlaceDistanceAndMenu) {
    auto feed = post("f6", "精华");
    // A top type of 2 shows the top mark, and tag 1 is paired with the second mark placed after
    // it.
    feed->is_topType = 2;
    feed->tag = 1;
    feed->likes_count = 12345;
    feed->liked = true;
    feed->distance = 1234;
    feed->location = json{{"geo_point", {116.4, 39.9}}, {"name", "国贸"}};
    auto cell = show(feed);
    EXPECT_FALSE(cell->topImage()->is_hidden());
    // The second mark sits 10 points past the top mark.
    EXPECT_EQ(cell->eletImage()->frame().x(), cell->topImage()->frame().max_x() + 10);
    // Uses the same count formatting as the support helpers: 12345 gives "1.2W".
    EXPECT_EQ(cell->likeButton()->current_title(), "1.2W");
    EXPECT_EQ(cell->locationDistance()->text(), "1.2km");
    EXPECT_FALSE(cell->locationBgView()->is_hidden());
    tap(cell->likeButton(), {5, 5});
    EXPECT_EQ(recorder_->log, std::vector<std::string>{"like:f6"});

    feed->is_topType = 0;
    feed->distance = -1;
    show(feed, cell);
    // With no top mark, the second mark moves to the top mark's x.
    EXPECT_EQ(cell->eletImage()->frame().x(), cell->topImage()->frame().x());
    // A negative distance hides the distance label.
    EXPECT_TRUE(cell->locationDistance()->is_hidden());
}

TEST_F(KXComFeedsTableViewCellTest, APictureHandsItsScreenTheGridViewerOnThatPicture) {
    auto feed = post("f7", "三张图");
    for (const char* id : {"a", "b", "c"}) {
        CommunityImageUrl image;
        image.small_url_string = std::string("community-image://") + id + "/s";
        image.large_url_string = std::string("community-image://") + id + "/l";
        feed->image_urls.push_back(image);
    }
    auto cell = show(feed);
    const auto& grid = cell->imageGridView();
    ASSERT_FALSE(grid->is_hidden());
    EXPECT_EQ(grid->imageModels().size(), 3u);
    // The grid always holds kMaxThumbnails image views, and only as many as there are pictures are
    // attached.
    ASSERT_EQ(grid->arrayImageView().size(), std::size_t(KXComGridView::kMaxThumbnails));
    EXPECT_TRUE(grid->arrayImageView()[2]->superview());
    EXPECT_FALSE(grid->arrayImageView()[3]->superview());

    // Taps the second thumbnail, so the viewer should open on page 1.
    tap(grid->arrayImageView()[1], {10, 10});
    ASSERT_EQ(recorder_->log, std::vector<std::string>{"picture"});
    ASSERT_TRUE(recorder_->present);
    // The cell does not present the viewer itself. The test presents it from root through the
    // stored function.
    recorder_->present(*root_);
    settle();
    auto viewer =
        std::dynamic_pointer_cast<KXComGridViewerController>(root_->presented_view_controller());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageModels().size(), 3u);
    EXPECT_EQ(viewer->currentPageIndex(), 1);

    // A post without pictures hides the grid of the reused cell.
    root_->dismiss(false);
    settle();
    show(post("f8", "没有图"), cell);
    EXPECT_TRUE(grid->is_hidden());
}

TEST_F(KXComFeedsTableViewCellTest, GalleryListsTheSeededPosts) {
    // Turns on seeding and resets the service so it is rebuilt with the new setting.
    lx::Settings::shared().set("community_seed", "1");
    CommunityService::reset();
    auto gallery = std::make_shared<KXComFeedsGalleryController>();
    navigation_->push(gallery, false);
    settle();
    run_until([&] { return !gallery->styles().empty(); });
    // The gallery's one page of the newest posts, cards of every kind among them.
    EXPECT_EQ(gallery->styles().size(), 30u);
    std::set<std::string> kinds;
    bool forwarded_card = false;
    for (const auto& style : gallery->styles()) {
        if (style->dic_dolm_feed())
            kinds.insert((*style->dic_dolm_feed())["type_key"].get<std::string>() + "/" +
                         (*style->dic_dolm_feed())["title_pre"].get<std::string>());
        forwarded_card |= style->dic_dolm_feed_org().has_value();
    }
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_TRUE(forwarded_card);
    write_screenshot("community-feeds-gallery");

    // The post with pictures and a place: its grid loads the seeded pictures.
    int row = 0;
    // Finds the first post that has pictures.
    while (row < int(gallery->styles().size()) &&
           gallery->styles()[std::size_t(row)]->imageModels().empty())
        ++row;
    ASSERT_LT(row, int(gallery->styles().size()));
    auto table = std::dynamic_pointer_cast<lx::TableView>(driver().find_type("TableView").front());
    table->scroll_to_row_at({0, row}, lx::TableViewScrollPosition::Top, false);
    settle();
    // The grid's thumbnails, all loaded.
    ASSERT_FALSE(driver().find_type("KXComImageView").empty());
    // Waits until every remote thumbnail on screen has an image.
    run_until([&] {
        for (const auto& view : driver().find_type("KXComImageView"))
            if (!std::static_pointer_cast<CommunityRemoteImageView>(view)->image())
                return false;
        return true;
    });
    EXPECT_TRUE(driver().find_text("国贸"));
    write_screenshot("community-feeds-pictures");

    // Stops at the first forwarded card, whose existence was checked above.
    for (row = 0; !gallery->styles()[std::size_t(row)]->dic_dolm_feed_org(); ++row) {
    }
    table->scroll_to_row_at({0, row}, lx::TableViewScrollPosition::Top, false);
    settle();
    EXPECT_TRUE(driver().find_text("转发收藏，照着出装。"));
    write_screenshot("community-feeds-forward");
}

}  // namespace
