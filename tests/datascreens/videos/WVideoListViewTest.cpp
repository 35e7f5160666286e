/*
 * Tests the video tab's list view against a fixture search endpoint. The handler records each
 * search's keyword, page and count, then answers from canned JSON per page, or with 500 when that
 * page has none. Tests show the tab inside a navigation controller and load pages by drag,
 * refreshData or loadMoreData. They wait until the progress HUD shows no spinner, then check the
 * listed videos, paging state, HUD text and status label. asked_ and replies_ are shared with the
 * server's handler thread and always read and written under mutex_. Other tests cover reading
 * video fields and counts, the ad and video rows, the channel menu, missing interface settings,
 * and the hero detail screen's video list.
 */
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/lists/WMobiAdCell.h"
#include "datascreens/videos/WMainVideoViewController.h"
#include "datascreens/videos/WVideoListCell.h"
#include "datascreens/videos/WVideoListView.h"
#include "datascreens/videos/WVideoListViewController.h"
#include "datascreens/videos/WYKVideoApi.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RemoteImageView.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WComWebViewController.h"
#include "toolkit/WHFTableView.h"

namespace {

// The single search endpoint every test's handler answers.
const std::string kByKeyword = "/v2/searches/video/by_keyword.json";

// What one search asked: its words and page.
struct Asked {
    // The defaulted == compares keyword, page and count, so whole request sequences can be
    // compared at once.
    std::string keyword;
    int page = 0;
    int count = 0;
    bool operator==(const Asked&) const = default;
};

class WVideoListViewTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        // The handler runs on the server's thread. It records every request before looking up a
        // reply, so failed pages also appear in asked().
        server_.handle(kByKeyword,
                       [this](const httplib::Request& request, httplib::Response& response) {
                           Asked asked{request.get_param_value("keyword"),
                                       std::stoi(request.get_param_value("page")),
                                       std::stoi(request.get_param_value("count"))};
                           std::lock_guard lock(mutex_);
                           asked_.push_back(asked);
                           // Replies are keyed by page alone; the keyword is not checked, so every
                           // channel's search gets the same pages.
                           auto reply = replies_.find(asked.page);
                           if (reply == replies_.end()) {
                               response.status = 500;
                               return;
                           }
                           response.set_content(reply->second, "application/json");
                       });
    }

    // Page `page` answers `count` videos (ids from `first`) and the total, when there is one.
    void serve_page(int page, int count, const nlohmann::json& total, int first = 0) {
        // With a null total the key is left out entirely, to exercise a reply without one.
        nlohmann::json reply = {{"videos", nlohmann::json::array()}};
        if (!total.is_null())
            reply["total"] = total;
        // Ids and titles run from first, so overlapping pages can be built; every video has
        // view_count 256789, which RowsCountsAdAndChannels expects shown as "25W".
        for (int i = first; i < first + count; ++i)
            reply["videos"].push_back({{"id", "v" + std::to_string(i)},
                                       {"title", "视频" + std::to_string(i)},
                                       {"thumbnail", "http://127.0.0.1:1/t.jpg"},
                                       {"link", server_.url("/video/" + std::to_string(i))},
                                       {"view_count", 256789}});
        std::lock_guard lock(mutex_);
        replies_[page] = reply.dump();
    }
    // Without a stored reply the handler answers 500 for that page.
    void fail_page(int page) {
        std::lock_guard lock(mutex_);
        replies_.erase(page);
    }

    // Returns a copy taken under the lock, so assertions never race the handler.
    std::vector<Asked> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

    // Queued UI work runs first. A HUD still shown with another kind, such as an error message,
    // counts as finished, so its text can be read afterwards.
    void wait_loaded() {
        driver().drain();
        ASSERT_TRUE(wait_until([&] {
            auto hud = lx::ProgressHUD::shared_view();
            return !(hud->is_shown() && hud->kind() == lx::ProgressHUD::Kind::Spinner);
        }));
    }

    // Fresh controllers are made on every call; showing the tab sends the first search.
    void show_video_tab() {
        tab_ = std::make_shared<WMainVideoViewController>();
        navigation_ = std::make_shared<WBaseNavigationController>(tab_);
        window().set_root_view_controller(navigation_);
        settle();
        ASSERT_TRUE(tab_->list_view());
        wait_loaded();
    }

    std::shared_ptr<WVideoListView> list() const { return tab_->list_view(); }
    // Drags 300 points down, starting 20 points below the top of the table's visible area, to
    // trigger pull-to-refresh.
    void pull_down() {
        const lx::Rect shown = driver().visible_rect(*list()->table()).value();
        driver().drag({shown.mid_x(), shown.min_y() + 20}, {shown.mid_x(), shown.min_y() + 320},
                      0.5);
        wait_loaded();
    }
    // Calls loadMoreData directly instead of scrolling to the end.
    void pull_up() {
        list()->loadMoreData(*list()->table());
        wait_loaded();
    }
    // An empty string stands for a hidden HUD.
    static std::string hud_text() {
        auto hud = lx::ProgressHUD::shared_view();
        return hud->is_shown() ? hud->status_label()->text() : std::string();
    }

    // Each search keyword is a fixed first word, a space, then the channel's words.
    static std::string words(const std::string& second) {
        return std::string("王者荣耀 ") + second;
    }

    std::shared_ptr<WMainVideoViewController> tab_;
    std::shared_ptr<WBaseNavigationController> navigation_;
    std::mutex mutex_;
    std::vector<Asked> asked_;
    std::map<int, std::string> replies_;
};

// Total 45 with pages of 20 means three requests (20 + 20 + 5). After the third, o_hasMore is
// false and a fourth pull_up sends nothing.
TEST_F(WVideoListViewTest, FirstShowingAsksOnePageAndPagesToTheTotal) {
    serve_page(1, 20, 45, 0);
    serve_page(2, 20, 45, 20);
    serve_page(3, 5, 45, 40);
    show_video_tab();
    EXPECT_EQ(asked(), (std::vector<Asked>{{words("教学解说"), 1, 20}}));
    EXPECT_EQ(list()->array().size(), 20u);

    pull_up();
    pull_up();
    EXPECT_EQ(list()->array().size(), 45u);
    EXPECT_FALSE(list()->table()->o_hasMore);
    pull_up();
    EXPECT_EQ(asked(), (std::vector<Asked>{{words("教学解说"), 1, 20},
                                           {words("教学解说"), 2, 20},
                                           {words("教学解说"), 3, 20}}));

    // The first analytics event must be page_begin. The label puts the channel words before the
    // fixed word, with a trailing space, unlike the search keyword.
    auto events = analytics_log();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().value("type", ""), "page_begin");
    bool entered = false;
    for (const auto& line : events)
        entered |= line.value("id", "") == "Enter_Video_List" &&
                   line.value("label", "") == "KEY-WORD:教学解说 王者荣耀 ";
    EXPECT_TRUE(entered);
}

// Page 1 is short (18 of 40) and still moves on. Page 2 holds ids 15 to 34, and 15 to 17 are
// already listed, so 18 + 20 - 3 = 35 remain and the next page is 3.
TEST_F(WVideoListViewTest, AShortPageMovesOnAndNeverListsAVideoTwice) {
    serve_page(1, 18, 40, 0);
    // The next page overlaps the first by three videos.
    serve_page(2, 20, 40, 15);
    show_video_tab();
    pull_up();
    EXPECT_EQ(asked().back(), (Asked{words("教学解说"), 2, 20}));
    EXPECT_EQ(list()->array().size(), 35u);
    EXPECT_EQ(list()->next_page(), 3);

    // No "total", or a total of 0: the list ends with its first page.
    for (const nlohmann::json& total : {nlohmann::json(), nlohmann::json(0)}) {
        serve_page(1, 5, total);
        list()->refreshData(*list()->table());
        wait_loaded();
        const size_t before = asked().size();
        pull_up();
        EXPECT_EQ(asked().size(), before);
        EXPECT_EQ(list()->array().size(), 5u);
    }
}

// After page 2 fails, the list keeps its 20 videos, the next page stays 2 and the loading flag
// clears, so the next pull-up asks page 2 again.
TEST_F(WVideoListViewTest, AFailedPageKeepsTheListAndOddRepliesAreEmptyPages) {
    serve_page(1, 20, 60, 0);
    show_video_tab();
    pull_up();  // page 2 fails
    EXPECT_EQ(hud_text(), "网络错误");
    EXPECT_EQ(list()->array().size(), 20u);
    EXPECT_EQ(list()->next_page(), 2);
    EXPECT_FALSE(list()->table()->o_isLoading);
    serve_page(2, 20, 60, 20);
    pull_up();
    EXPECT_EQ(asked().back().page, 2);
    EXPECT_EQ(list()->array().size(), 40u);

    // A pull-down starts again at page 1.
    list()->refreshData(*list()->table());
    wait_loaded();
    EXPECT_EQ(asked().back().page, 1);
    EXPECT_EQ(list()->array().size(), 20u);

    // Replies that are not what the interface sends list nothing and end the list.
    for (const char* body : {"[1,2,3]", R"({"videos":{"id":"x"},"total":9})",
                             R"({"videos":[1,"a",null],"total":"x"})"}) {
        SCOPED_TRACE(body);
        {
            std::lock_guard lock(mutex_);
            replies_[1] = body;
        }
        list()->refreshData(*list()->table());
        wait_loaded();
        EXPECT_TRUE(list()->array().empty());
    }
}

// A reply over the 2 MB the interface may send did come: the list says it is too large, as a
// picture tile does, rather than blame the network, and keeps what it listed.
TEST_F(WVideoListViewTest, AnOversizedReplySaysTheContentIsTooLarge) {
    // Spaces one byte past kMaxReplyBytes: the smallest reply that must be refused.
    const std::string oversized(WYKVideoApi::kMaxReplyBytes + 1, ' ');
    {
        std::lock_guard lock(mutex_);
        replies_[1] = oversized;
    }
    show_video_tab();
    // With nothing listed, both the HUD and the status label show the too-large text.
    EXPECT_EQ(hud_text(), "内容过大");
    EXPECT_TRUE(list()->array().empty());
    ASSERT_TRUE(driver().is_visible(*list()->label_status()));
    EXPECT_EQ(list()->label_status()->text(), "内容过大");

    serve_page(1, 20, 60, 0);
    {
        std::lock_guard lock(mutex_);
        replies_[2] = oversized;
    }
    // Once page 1 lists 20 videos, an oversized page 2 keeps them and leaves next_page at 2. The
    // status label stays hidden because the list is not empty.
    pull_down();
    pull_up();
    EXPECT_EQ(hud_text(), "内容过大");
    EXPECT_EQ(list()->array().size(), 20u);
    EXPECT_EQ(list()->next_page(), 2);
    EXPECT_TRUE(list()->label_status()->is_hidden());
}

TEST_F(WVideoListViewTest, ATotalGivenAsDigitTextCountsAsItsNumber) {
    serve_page(1, 20, "45", 0);
    serve_page(2, 20, "45", 20);
    serve_page(3, 5, "45", 40);
    show_video_tab();
    EXPECT_TRUE(list()->table()->o_hasMore);
    pull_up();
    pull_up();
    EXPECT_EQ(list()->array().size(), 45u);
    EXPECT_FALSE(list()->table()->o_hasMore);

    struct Case {
        nlohmann::json value;
        std::int64_t count;
    };
    // get_count reads a number or the digits that lead a text: " 12x" gives 12, text without
    // leading digits and null give 0, and 4.9 is cut to 4.
    const Case cases[] = {{45, 45}, {"45", 45}, {" 12x", 12}, {"x", 0}, {nullptr, 0}, {4.9, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(WVideoListView::get_count({{"total", c.value}}, "total"), c.count)
            << c.value.dump();
}

TEST_F(WVideoListViewTest, OfflineTheListSaysSoUntilAPullDownBringsVideos) {
    // No page is served, so page 1 answers 500 and the label shows the offline text.
    show_video_tab();
    EXPECT_TRUE(list()->array().empty());
    ASSERT_TRUE(driver().is_visible(*list()->label_status()));
    EXPECT_EQ(list()->label_status()->text(), WVideoListView::kOfflineText);

    serve_page(1, 3, 3, 0);
    pull_down();
    // Two searches have gone out: the failed first one and the one the pull-down sent.
    EXPECT_EQ(asked().size(), 2u);
    EXPECT_EQ(list()->array().size(), 3u);
    EXPECT_TRUE(list()->label_status()->is_hidden());
}

TEST_F(WVideoListViewTest, WithoutTheInterfaceSetNothingIsAskedAndTheListSaysWhy) {
    serve_page(1, 3, 3, 0);
    struct Case {
        const char* host;
        const char* client_id;
    };
    const std::string served = server_.url();
    // The first three hosts are empty or not the served one. The last is the served host with an
    // empty client id. Every case must leave the interface unset.
    const Case cases[] = {{"", "0123456789abcdef"},
                          {"https://video-api.lingxi.example", "0123456789abcdef"},
                          {"http://videos.invalid/", "0123456789abcdef"},
                          {served.c_str(), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.client_id);
        lx::Settings::shared().set("video_api_url", c.host);
        lx::Settings::shared().set("video_client_id", c.client_id);
        show_video_tab();
        EXPECT_TRUE(asked().empty());
        EXPECT_TRUE(list()->array().empty());
        ASSERT_TRUE(driver().is_visible(*list()->label_status()));
        EXPECT_EQ(list()->label_status()->text(), WVideoListView::kNotSetText);
        // Every line of it shows, both settings named.
        const lx::Label& status = *list()->label_status();
        // The measured text height at the label's width must fit the label's height, so no line is
        // cut off.
        EXPECT_LE(
            lx::TextLayout::measure(status.text(), status.font(), status.bounds().width()).height,
            status.bounds().height());
        EXPECT_FALSE(WYKVideoApi::get_video_by_keywords({{"keyword", {"王者荣耀"}}}));
    }
}

TEST_F(WVideoListViewTest, RowsCountsAdAndChannels) {
    // Counts up to 100000 show as digits. Above that, they show in units of ten thousand, rounded
    // down, with "W": 100001 gives "10W" and 256789 gives "25W".
    EXPECT_EQ(WVideoListCell::count_text(100000), "100000");
    EXPECT_EQ(WVideoListCell::count_text(100001), "10W");
    EXPECT_EQ(WVideoListCell::count_text(256789), "25W");
    EXPECT_EQ(WVideoListCell::count_text(0), "0");

    // The ad settings must be in place and imported before the tab is built. The ad then takes row
    // 0, so three videos give four rows.
    configure({{"ios_show_mobi_ad", "YES"},
               {"ios_mobi_ads_cnt", "1"},
               {"ios_mobi_ads_1", R"([{"name":"自家广告","click_url":"http://ads.example/a"}])"}});
    WGlobalDataMng::shareInstance().init_KX_import_para();
    serve_page(1, 3, 3);
    show_video_tab();
    auto& table = *list()->table();
    ASSERT_EQ(table.number_of_rows_in_section(0), 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<WMobiAdCell>(
        table.cell_for_row_at(lx::IndexPath::for_row(0, 0))));
    auto row = std::dynamic_pointer_cast<WVideoListCell>(
        table.cell_for_row_at(lx::IndexPath::for_row(1, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->label_title()->text(), "视频0");
    EXPECT_EQ(row->label_detail()->text(), "播放次数:25W");
    EXPECT_EQ(row->image_view()->frame(), lx::Rect(2, 5, 90, 60));

    // Row 0 opens the ad, row 1 the first video in the web screen.
    list()->did_select_row_at(table, lx::IndexPath::for_row(0, 0));
    EXPECT_EQ(application().opened_urls(), (std::vector<std::string>{"http://ads.example/a"}));
    list()->did_select_row_at(table, lx::IndexPath::for_row(1, 0));
    settle();
    auto web = std::dynamic_pointer_cast<WComWebViewController>(tab_->presented_view_controller());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), server_.url("/video/0"));
    EXPECT_EQ(web->view_title(), "视频0");
    web->dismiss(false);
    settle();

    // The foot menu: nine channels above the tab bar; entry 2 asks its own search, twice.
    auto foot = tab_->view_foot();
    // The menu's top sits 41 + 44 = 85 points above the window's bottom edge.
    EXPECT_EQ(foot->frame().y(), window().bounds().height() - 41 - 44);
    EXPECT_EQ(foot->view_with_tag(208)->visible_text(), "五杀\n时刻");
    // Tapping the same channel twice sends the same page-1 search twice, as the last two recorded
    // requests show.
    ASSERT_TRUE(driver().tap(foot->view_with_tag(301)));
    wait_loaded();
    EXPECT_EQ(tab_->filter_msg(), "精彩集锦");
    ASSERT_TRUE(driver().tap(foot->view_with_tag(301)));
    wait_loaded();
    auto all = asked();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[all.size() - 2], (Asked{words("精彩集锦"), 1, 20}));
    EXPECT_EQ(all.back(), (Asked{words("精彩集锦"), 1, 20}));
    // The screenshot is written beside the test executable, found through /proc/self/exe.
    const auto folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    lx::FileSystem::create_directories(folder);
    EXPECT_TRUE(lx::ViewRenderer::write_png(window(), (folder / "video-tab.png").string()));
}

TEST_F(WVideoListViewTest, AVideosFieldsAreReadWithBlanksForMissingOnes) {
    const nlohmann::json video = {{"title", "五杀"},
                                  {"thumbnail", "http://img.example/1.jpg"},
                                  {"link", "http://v.example/page/1"},
                                  {"play_link", "http://v.example/play/1"},
                                  {"view_count", "1234"}};
    EXPECT_EQ(WVideoListView::get_name(video), "五杀");
    EXPECT_EQ(WVideoListView::get_icon_url(video), "http://img.example/1.jpg");
    EXPECT_EQ(WVideoListView::get_link(video), "http://v.example/page/1");
    EXPECT_EQ(WVideoListView::get_play_link(video), "http://v.example/play/1");
    // A view_count given as text "1234" is read as the number 1234.
    EXPECT_EQ(WVideoListView::get_view_cnt(video), 1234);

    // An empty object, a play_link of the wrong type, and an array all give "" for both links.
    for (const auto& odd :
         {nlohmann::json::object(), nlohmann::json{{"play_link", 7}}, nlohmann::json::array()}) {
        EXPECT_EQ(WVideoListView::get_play_link(odd), "") << odd;
        EXPECT_EQ(WVideoListView::get_link(odd), "") << odd;
    }
}

TEST_F(WVideoListViewTest, HeroDetailOpensTheHeroVideos) {
    serve_page(1, 2, 2);
    auto detail = lx::ViewController::make<WHeroDetailViewController>();
    // The hero's name carries markup, which must be gone from the keyword of the screen that
    // opens.
    detail->set_dic_hero(std::make_shared<const nlohmann::json>(
        nlohmann::json{{"key", "houyi"}, {"name", "后<b>羿</b>"}, {"channelid", "1"}}));
    navigation_ = std::make_shared<WBaseNavigationController>(detail);
    window().set_root_view_controller(navigation_);
    settle();
    // The view tagged 304 on the detail screen pushes a video list for this hero onto the
    // navigation stack.
    ASSERT_TRUE(driver().tap(detail->view()->view_with_tag(304)));
    settle();
    auto videos =
        std::dynamic_pointer_cast<WVideoListViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->array_key_words(), (std::vector<std::string>{"王者荣耀", "后羿"}));
    EXPECT_EQ(videos->label_title()->text(), "视频列表");
    wait_loaded();
    // The search keyword is the fixed word, a space, and the cleaned hero name, asking page 1 with
    // 20 per page.
    EXPECT_EQ(asked(), (std::vector<Asked>{{words("后羿"), 1, 20}}));
    EXPECT_EQ(videos->list_view()->array().size(), 2u);
}

}  // namespace
