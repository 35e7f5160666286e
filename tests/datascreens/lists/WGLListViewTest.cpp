/*
 * Drives the guides tab and its lists against the fixture's local HTTP server. It checks paging,
 * error and empty states, thumbnail retries, tab and foot-entry switching, the ad row and the
 * hero-guides screen. Guide pages are GB18030 HTML from gl_page served at fixed paths under kGl,
 * and every news request goes to one handler that records its type and page under a mutex.
 * show_guides_tab makes the tab the root of a navigation controller in the window. wait_loaded is
 * the point each test waits on before reading a list, and selected screens are saved as PNGs
 * beside the test program.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/lists/WComGLViewController.h"
#include "datascreens/lists/WGLListView.h"
#include "datascreens/lists/WGLTabView.h"
#include "datascreens/lists/WMainGLViewController.h"
#include "datascreens/lists/WMainNewsCell.h"
#include "datascreens/lists/WMobiAdCell.h"
#include "datascreens/lists/WNewsTabView.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/widgets/PictureDownloads.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RemoteImageView.h"
#include "services/AdvertisingIdentifier.h"
#include "tests/app/AppUiTest.h"
#include "tests/support/MissingPictureLook.h"
#include "tests/support/TestFiles.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WComWebViewController.h"
#include "toolkit/WHFTableView.h"

namespace {

// Prefix of every guide list path. A list asks page N at the prefix plus m13450/list_N.shtml, and
// other kinds put their own folders before m13450, as the tests below serve them.
const std::string kGl = "/webplat/info/news_version3/15592/15623/15638/15640/";
const std::string kNews = "/zq/wzlm/Zone/ajax/ArticleListPage";

// Builds a guide page of count entries. For prefix a and i 0 the entry links /a/a0.shtml, shows
// /i/a0.jpg, is titled 攻略a0 and is dated 07-20, the last digit being i % 10. A count of 0 gives an
// empty list, which the list view reads as the end, and a failed conversion gives an empty body.
std::string gl_page(const std::string& prefix, int count) {
    std::string html = "<ul>";
    for (int i = 0; i < count; ++i) {
        const std::string n = prefix + std::to_string(i);
        html += "<li><a href=\"/a/" + n + ".shtml\"><img src=\"/i/" + n +
                ".jpg\"><p class=\"title-text-color\">攻略" + n + "</p>&nbsp;<span>07-2" +
                std::to_string(i % 10) + "</span></a></li>";
    }
    auto gb = lx::TextEncoding::utf8_to_gb18030(html + "</ul>");
    return gb.value_or("");
}

class WGLListViewTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        // The news site answers every page of every type, counting them.
        server_.handle(kNews, [this](const httplib::Request& request, httplib::Response& response) {
            // The key joins type and page, so the first news list arrives as zx1. Only that page
            // gets two entries, and only the first of them carries a time span.
            const std::string key =
                request.get_param_value("type") + request.get_param_value("page");
            // The handler runs on the server's threads while the test reads news_requests_, so
            // both sides go through news_mutex_.
            std::lock_guard lock(news_mutex_);
            news_requests_.push_back(key);
            const int count = key == "zx1" ? 2 : 0;
            std::string html;
            for (int i = 0; i < count; ++i)
                html += "<li><a href=\"http://127.0.0.1:1/n" + std::to_string(i) +
                        "\"><img src=\"http://127.0.0.1:1/p.jpg\" alt=\"新闻" + std::to_string(i) +
                        "\"></a>" + (i == 0 ? "<span class=\"meta-time\">今天</span>" : "") +
                        "</li>";
            response.set_content(html, "text/html");
        });
    }

    // The guides tab shown as the app shows it, inside its navigation controller.
    void show_guides_tab() {
        // A new tab and navigation controller on each call replace the window's root. settle lets
        // the first showing run before gl_view is checked.
        tab_ = std::make_shared<WMainGLViewController>();
        navigation_ = std::make_shared<WBaseNavigationController>(tab_);
        window().set_root_view_controller(navigation_);
        settle();
        ASSERT_TRUE(tab_->gl_view());
    }

    // Waits until the list has finished the load under way.
    void wait_loaded(const std::shared_ptr<WGLListView>& list) {
        // The load starts on a later turn of the main loop, behind the spinner.
        driver().drain();
        // Only a spinner still on screen means the load is under way; an error or text HUD, or
        // none, means it has ended.
        ASSERT_TRUE(wait_until([&] {
            auto hud = lx::ProgressHUD::shared_view();
            return !(hud->is_shown() && hud->kind() == lx::ProgressHUD::Kind::Spinner);
        }));
        // The refresh flag must be down as well, so a finished pull-down counts as loaded.
        ASSERT_FALSE(list->table()->o_isRefreshing);
    }

    static bool hud_error() {
        return lx::ProgressHUD::shared_view()->kind() == lx::ProgressHUD::Kind::Error;
    }
    // Returns an empty string when the HUD is hidden, so an expected message only matches while it
    // is still shown.
    static std::string hud_text() {
        auto hud = lx::ProgressHUD::shared_view();
        return hud->is_shown() ? hud->status_label()->text() : std::string();
    }

    // Returns a copy taken under the lock.
    std::vector<std::string> news_requests() {
        std::lock_guard lock(news_mutex_);
        return news_requests_;
    }

    // Turns the ad row on with one list of three ads. The first has an http address holding the
    // placeholder twice, the second a file address, and the third no address. init_KX_import_para
    // runs after configure and before the tab is shown.
    void configure_ads() {
        configure(
            {{"ios_show_mobi_ad", "YES"},
             {"ios_mobi_ads_cnt", "1"},
             {"ios_mobi_ads_1",
              R"([{"name":"自家广告一","desc":"说明","icon":"http://127.0.0.1:1/ad.png",)"
              R"("click_url":"http://ads.example/go?idfa=@dolmidfd@&again=@dolmidfd@"},)"
              R"({"name":"自家广告二","click_url":"file:///etc/passwd"},{"name":"无地址"}])"}});
        WGlobalDataMng::shareInstance().init_KX_import_para();
    }

    // A PNG of the window beside the test program, to look at by eye.
    void write_png(const std::string& name) {
        // Pictures go to a screenshots folder beside the running executable.
        const auto folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        lx::FileSystem::create_directories(folder);
        EXPECT_TRUE(lx::ViewRenderer::write_png(window(), (folder / name).string()));
    }

    std::shared_ptr<WMainGLViewController> tab_;
    std::shared_ptr<WBaseNavigationController> navigation_;
    std::mutex news_mutex_;
    std::vector<std::string> news_requests_;
};

TEST_F(WGLListViewTest, FirstShowingAsksOnePageThenPagesToTheEnd) {
    // A real 65 by 65 PNG is served as the first entry's picture. It is read into memory first, so
    // the temp file can go at once.
    lx::ImageSurface picture(lx::Size{65, 65}, 1);
    picture.painter().fill_rect(lx::Rect(0, 0, 65, 65), lx::Color::rgb(0, 0.5, 1));
    const auto png = std::filesystem::temp_directory_path() / "lingxi-gl-picture.png";
    ASSERT_TRUE(picture.write_png(png.string()));
    server_.serve("/i/a0.jpg",
                  lx::FileSystem::read_file(png, lx::test::kMaxTestFileBytes).value_or(""), 200,
                  "image/png");
    lx::FileSystem::remove_all(png);
    // Three pages: 3 entries, then 2, then none.
    server_.serve(kGl + "m13450/list_1.shtml", gl_page("a", 3), 200, "text/html");
    server_.serve(kGl + "m13450/list_2.shtml", gl_page("b", 2), 200, "text/html");
    server_.serve(kGl + "m13450/list_3.shtml", gl_page("c", 0), 200, "text/html");
    show_guides_tab();
    auto list = tab_->gl_view()->list_view();
    wait_loaded(list);
    // The first showing asks page 1 only. web_idx is then 2, the page the next pull-up asks.
    EXPECT_EQ(server_.request_count(kGl + "m13450/list_1.shtml"), 1);
    EXPECT_EQ(server_.request_count(kGl + "m13450/list_2.shtml"), 0);
    EXPECT_EQ(list->table()->number_of_rows_in_section(0), 3);
    EXPECT_EQ(list->web_idx(), 2);
    EXPECT_TRUE(list->table()->o_hasMore);

    // Rows: guide rows with their title, time and picture address.
    auto cell = std::dynamic_pointer_cast<WMainGLCell>(
        list->table()->cell_for_row_at(lx::IndexPath::for_row(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->label_title()->text(), "攻略a0");
    EXPECT_EQ(cell->label_detail()->text(), "07-20");
    EXPECT_EQ(cell->image_view()->image_url(), server_.url("/i/a0.jpg"));
    // Waits for row 0 to show the served picture before its frames are read.
    ASSERT_TRUE(wait_until([&] {
        auto shown = std::dynamic_pointer_cast<WMainGLCell>(
            list->table()->cell_for_row_at(lx::IndexPath::for_row(0, 0)));
        return shown && shown->image_view()->shows_loaded_image();
    }));
    // Rows are 70 high, with the picture 70 in from the right edge and 3 from the top.
    EXPECT_EQ(cell->frame().height(), 70);
    EXPECT_EQ(cell->image_view()->frame(), lx::Rect(list->bounds().width() - 70, 3, 65, 65));

    // Page 2 appends its 2 entries to the first 3.
    list->loadMoreData(*list->table());
    wait_loaded(list);
    EXPECT_EQ(server_.request_count(kGl + "m13450/list_2.shtml"), 1);
    EXPECT_EQ(list->array().size(), 5u);

    // An empty page ends the list; nothing is asked after it.
    list->loadMoreData(*list->table());
    wait_loaded(list);
    EXPECT_EQ(server_.request_count(kGl + "m13450/list_3.shtml"), 1);
    EXPECT_FALSE(list->table()->o_hasMore);
    // With no more pages a pull-up starts no load, so drain stands in for wait_loaded and no
    // list_4 is asked.
    list->loadMoreData(*list->table());
    driver().drain();
    EXPECT_EQ(server_.request_count(kGl + "m13450/list_4.shtml"), 0);
    EXPECT_EQ(list->array().size(), 5u);
    // Reaching the end of the list is not an error.
    EXPECT_FALSE(lx::ProgressHUD::is_visible() && hud_error());
}

TEST_F(WGLListViewTest, AFailedPageSaysNetworkErrorAndKeepsTheList) {
    const std::string page1 = kGl + "m13450/list_1.shtml";
    const std::string page2 = kGl + "m13450/list_2.shtml";
    // Page 1 fails with a 404 on the first showing.
    server_.serve(page1, "", 404);
    show_guides_tab();
    auto list = tab_->gl_view()->list_view();
    wait_loaded(list);
    // The network error is still on the HUD when the load ends, and nothing is listed.
    EXPECT_EQ(hud_text(), "网络错误");
    EXPECT_TRUE(list->array().empty());

    // A pull-down asks page 1 again, not page 2.
    server_.serve(page1, gl_page("a", 2), 200, "text/html");
    // A pull-down restarts at page 1, so page 1 is asked twice and page 2 never.
    list->refreshData(*list->table());
    wait_loaded(list);
    EXPECT_EQ(server_.request_count(page1), 2);
    EXPECT_EQ(server_.request_count(page2), 0);
    ASSERT_EQ(list->array().size(), 2u);

    // A later page that fails keeps what is listed, and the next pull-up asks it again.
    server_.serve(page2, "", 500);
    list->loadMoreData(*list->table());
    wait_loaded(list);
    EXPECT_EQ(hud_text(), "网络错误");
    EXPECT_EQ(list->array().size(), 2u);
    // A failed page 2 leaves hasMore up and the page index unchanged, so the next pull-up asks
    // page 2 again and appends its one entry.
    EXPECT_TRUE(list->table()->o_hasMore);
    server_.serve(page2, gl_page("b", 1), 200, "text/html");
    list->loadMoreData(*list->table());
    wait_loaded(list);
    EXPECT_EQ(server_.request_count(page2), 2);
    EXPECT_EQ(list->array().size(), 3u);

    // An empty first page says there is nothing.
    server_.serve(page1, "", 200, "text/html");
    list->refreshData(*list->table());
    wait_loaded(list);
    // An empty 200 body for page 1 reads as no data, not as a network error, and clears the list.
    EXPECT_EQ(hud_text(), "暂无数据");
    EXPECT_TRUE(list->array().empty());
}

// Thumbnails whose server failed (a 503 while it restarts) look failed, not still loading, and
// the list's own passes over them (a reload, a page more) do not ask again; a pull-down does,
// and brings them.
TEST_F(WGLListViewTest, FailedThumbnailsLookFailedAndComeBackWithAPullDown) {
    const std::string page1 = kGl + "m13450/list_1.shtml";
    server_.serve(page1, gl_page("a", 3), 200, "text/html");
    for (int i = 0; i < 3; ++i)
        server_.serve("/i/a" + std::to_string(i) + ".jpg", "", 503, "image/png");
    show_guides_tab();
    auto list = tab_->gl_view()->list_view();
    wait_loaded(list);
    // Thumbnails of the first three rows. A row without a cell is left out, so all() stays false
    // until all three exist.
    auto thumbnails = [&] {
        std::vector<std::shared_ptr<lx::RemoteImageView>> views;
        for (int row = 0; row < 3; ++row) {
            auto cell = std::dynamic_pointer_cast<WMainGLCell>(
                list->table()->cell_for_row_at(lx::IndexPath::for_row(row, 0)));
            if (cell)
                views.push_back(cell->image_view());
        }
        return views;
    };
    auto all = [&](auto&& shows) {
        const auto views = thumbnails();
        return views.size() == 3 && std::all_of(views.begin(), views.end(), shows);
    };
    // Failed means the download has stopped and the view shows the failed text in its
    // missing-picture look.
    const auto failed = [](const auto& view) {
        return !view->is_loading() && view->missing_text() &&
               std::string(view->missing_text()) == lx::PictureDownloads::kFailedText;
    };
    ASSERT_TRUE(wait_until([&] { return all(failed); }));
    for (const auto& view : thumbnails()) {
        EXPECT_EQ(view->image(), nullptr);
        EXPECT_FALSE(view->shows_loaded_image());
        EXPECT_TRUE(lx::test::shows_missing_picture(*view, lx::PictureDownloads::kFailedText));
    }
    // The failed text is on screen, not only in the views' state.
    EXPECT_NE(driver().dump_tree().find(lx::PictureDownloads::kFailedText), std::string::npos);
    write_png("guides-tab-thumbnails-failed.png");

    // The server is back; the list passes over its rows again: still failed, nothing asked.
    lx::ImageSurface picture(lx::Size{65, 65}, 1);
    picture.painter().fill_rect(lx::Rect(0, 0, 65, 65), lx::Color::rgb(0, 0.5, 1));
    const auto png = home_ / "thumbnail.png";
    ASSERT_TRUE(picture.write_png(png.string()));
    const std::string bytes =
        lx::FileSystem::read_file(png, lx::test::kMaxTestFileBytes).value_or("");
    for (int i = 0; i < 3; ++i)
        server_.serve("/i/a" + std::to_string(i) + ".jpg", bytes, 200, "image/png");
    // Three reloads with the server back refill the cells, but each picture stays failed and has
    // been asked only once.
    for (int pass = 0; pass < 3; ++pass) {
        list->table()->reload_data();
        settle();
    }
    EXPECT_TRUE(all(failed));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server_.request_count("/i/a" + std::to_string(i) + ".jpg"), 1) << i;

    // A pull-down asks them again.
    const lx::Rect shown = driver().visible_rect(*list->table()).value();
    // A 300-point drag down from near the table top is the pull-down. It reloads page 1 and asks
    // every picture again.
    driver().drag({shown.mid_x(), shown.min_y() + 20}, {shown.mid_x(), shown.min_y() + 320}, 0.5);
    wait_loaded(list);
    EXPECT_EQ(server_.request_count(page1), 2);
    ASSERT_TRUE(wait_until(
        [&] { return all([](const auto& view) { return view->shows_loaded_image(); }); }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server_.request_count("/i/a" + std::to_string(i) + ".jpg"), 2) << i;
    EXPECT_EQ(driver().dump_tree().find(lx::PictureDownloads::kFailedText), std::string::npos);
    write_png("guides-tab-thumbnails-back.png");
}

// A page over the 2 MB a list page may take did come: the list says it is too large, as a
// picture tile does, rather than blame the network.
TEST_F(WGLListViewTest, AnOversizedPageSaysTheContentIsTooLarge) {
    const std::string page1 = kGl + "m13450/list_1.shtml";
    // One byte over what a list page may take.
    server_.serve(page1, std::string(WWebSpider::kMaxPageBytes + 1, ' '), 200, "text/html");
    show_guides_tab();
    auto list = tab_->gl_view()->list_view();
    wait_loaded(list);
    EXPECT_EQ(hud_text(), "内容过大");
    EXPECT_TRUE(list->array().empty());
    // A page that is too large keeps hasMore up, as a failed one does.
    EXPECT_TRUE(list->table()->o_hasMore);
}

TEST_F(WGLListViewTest, OfflineTheListSaysSoUntilAPullDownBringsEntries) {
    const std::string page1 = kGl + "m13450/list_1.shtml";
    server_.serve(page1, "", 404);
    show_guides_tab();
    auto list = tab_->gl_view()->list_view();
    wait_loaded(list);
    // A failed first page also shows kOfflineText in the list's status label.
    ASSERT_TRUE(driver().is_visible(*list->label_status()));
    EXPECT_EQ(list->label_status()->text(), WGLListView::kOfflineText);
    write_png("guides-tab-offline.png");

    server_.serve(page1, gl_page("a", 2), 200, "text/html");
    const lx::Rect shown = driver().visible_rect(*list->table()).value();
    driver().drag({shown.mid_x(), shown.min_y() + 20}, {shown.mid_x(), shown.min_y() + 320}, 0.5);
    wait_loaded(list);
    EXPECT_EQ(server_.request_count(page1), 2);
    EXPECT_EQ(list->array().size(), 2u);
    // Entries hide the status label again.
    EXPECT_TRUE(list->label_status()->is_hidden());

    // A list the site has nothing for says so in place.
    server_.serve(page1, "", 200, "text/html");
    // An empty page after entries clears them and shows kEmptyText in the label.
    list->refreshData(*list->table());
    wait_loaded(list);
    ASSERT_TRUE(driver().is_visible(*list->label_status()));
    EXPECT_EQ(list->label_status()->text(), WGLListView::kEmptyText);
}

TEST_F(WGLListViewTest, WithoutItsSiteTheNewsPageSaysWhichSettingIsMissing) {
    // With news_site_url set this way, the news list sends nothing to the news handler. It shows
    // kNewsNotSetText in place, without an error HUD.
    lx::Settings::shared().set("news_site_url", "http://news.lingxi.example");
    server_.serve(kGl + "m13450/list_1.shtml", gl_page("a", 1), 200, "text/html");
    show_guides_tab();
    wait_loaded(tab_->gl_view()->list_view());
    ASSERT_TRUE(driver().tap(tab_->tab_buttons()[1]));
    auto news = tab_->news_view()->list_view();
    wait_loaded(news);
    EXPECT_TRUE(news_requests().empty());
    ASSERT_TRUE(driver().is_visible(*news->label_status()));
    EXPECT_EQ(news->label_status()->text(), WGLListView::kNewsNotSetText);
    EXPECT_FALSE(lx::ProgressHUD::is_visible() && hud_error());
    write_png("guides-tab-news-not-set.png");

    // The guides, read from the official site, are unaffected.
    ASSERT_TRUE(driver().tap(tab_->tab_buttons()[0]));
    // The guides list keeps its one entry and keeps its status label hidden.
    EXPECT_EQ(tab_->gl_view()->list_view()->array().size(), 1u);
    EXPECT_TRUE(tab_->gl_view()->list_view()->label_status()->is_hidden());
}

TEST_F(WGLListViewTest, FootEntriesSwitchTheKindAndNewsHasItsOwnPage) {
    server_.serve(kGl + "m13450/list_1.shtml", gl_page("a", 1), 200, "text/html");
    // Kind 2 reads its pages from the folder 15642 placed before m13450.
    server_.serve(kGl + "15642/m13450/list_1.shtml", gl_page("m", 4), 200, "text/html");
    show_guides_tab();
    auto page = tab_->gl_view();
    auto list = page->list_view();
    wait_loaded(list);
    // Foot entry tag 200 shows its title on two lines, and tag 101 is a tenth of the page width
    // less one.
    EXPECT_EQ(page->view_foot()->view_with_tag(200)->visible_text(), "热门\n攻略");
    EXPECT_EQ(page->view_foot()->view_with_tag(101)->frame().width(),
              page->bounds().width() / 10 - 1);

    // The chosen entry again: nothing. Another one: page 1 of its kind in place of the list.
    ASSERT_TRUE(driver().tap(page->view_foot()->view_with_tag(300)));
    driver().drain();
    EXPECT_EQ(server_.request_count(kGl + "m13450/list_1.shtml"), 1);
    // Entry 301 sets cur_btn_idx to 1 and spide_type to 2. Its page 1 replaces the list's entries,
    // 4 of them.
    ASSERT_TRUE(driver().tap(page->view_foot()->view_with_tag(301)));
    wait_loaded(list);
    EXPECT_EQ(page->cur_btn_idx(), 1);
    EXPECT_EQ(list->spide_type(), 2);
    EXPECT_EQ(server_.request_count(kGl + "15642/m13450/list_1.shtml"), 1);
    EXPECT_EQ(list->array().size(), 4u);
    // After the switch, tag 101 takes this colour.
    EXPECT_EQ(page->view_foot()->view_with_tag(101)->background_color(),
              lx::Color::rgb(0.8, 0.3294, 0.1569));
    write_png("guides-tab.png");

    // "新闻" makes the news page once, asking its first list; the guides page hides.
    ASSERT_TRUE(driver().tap(tab_->tab_buttons()[1]));
    // The first tap makes the news page, and the only request it sends is the zx1 key.
    ASSERT_TRUE(tab_->news_view());
    auto news = tab_->news_view()->list_view();
    wait_loaded(news);
    EXPECT_TRUE(page->is_hidden());
    EXPECT_EQ(news_requests(), (std::vector<std::string>{"zx1"}));
    // The tab underline moves under the chosen button.
    EXPECT_EQ(tab_->line_tab()->frame().x(), tab_->tab_buttons()[1]->frame().x());
    auto row = std::dynamic_pointer_cast<WMainNewsCell>(
        news->table()->cell_for_row_at(lx::IndexPath::for_row(1, 0)));
    ASSERT_TRUE(row);
    // Row 1 is news entry 1, which has no time span, so its date is empty.
    EXPECT_EQ(row->label_title()->text(), "新闻1");
    EXPECT_EQ(row->label_detail()->text(), "");
    write_png("guides-tab-news.png");

    // Back on "攻略", nothing reloads.
    ASSERT_TRUE(driver().tap(tab_->tab_buttons()[0]));
    driver().drain();
    // The same guides page object comes back, and kind 2's page is not asked again.
    EXPECT_EQ(tab_->gl_view(), page);
    EXPECT_EQ(server_.request_count(kGl + "15642/m13450/list_1.shtml"), 1);
}

TEST_F(WGLListViewTest, AdRowFirstAndRowsOpenTheirPages) {
    configure_ads();
    server_.serve(kGl + "m13450/list_1.shtml", gl_page("a", 2), 200, "text/html");
    show_guides_tab();
    auto list = tab_->gl_view()->list_view();
    wait_loaded(list);
    auto& table = *list->table();
    // Two entries plus the ad row in front make three rows.
    ASSERT_EQ(table.number_of_rows_in_section(0), 3);
    auto ad =
        std::dynamic_pointer_cast<WMobiAdCell>(table.cell_for_row_at(lx::IndexPath::for_row(0, 0)));
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->label_title()->text(), "自家广告一");
    EXPECT_EQ(ad->label_detail()->text(), "说明");
    EXPECT_EQ(ad->image_view()->image_url(), "http://127.0.0.1:1/ad.png");

    // Row 1 is entry 0: its article opens in the web screen.
    list->did_select_row_at(table, lx::IndexPath::for_row(1, 0));
    settle();
    auto web = std::dynamic_pointer_cast<WComWebViewController>(tab_->presented_view_controller());
    ASSERT_TRUE(web);
    // Row 1 maps to entry 0, because the ad row shifts entries down by one.
    EXPECT_EQ(web->url(), server_.url("/a/a0.shtml"));
    EXPECT_EQ(web->view_title(), "攻略a0");
    web->dismiss(false);
    settle();

    // Row 0 opens the ad outside, the identifier in both places, never in the analytics label.
    list->did_select_row_at(table, lx::IndexPath::for_row(0, 0));
    const std::string id = AdvertisingIdentifier::uuid_string();
    EXPECT_TRUE(AdvertisingIdentifier::is_uuid(id));
    ASSERT_EQ(application().opened_urls().size(), 1u);
    // Both placeholders in the click address are replaced by the identifier, which must be a UUID.
    EXPECT_EQ(application().opened_urls()[0], "http://ads.example/go?idfa=" + id + "&again=" + id);
    auto log = analytics_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().value("id", ""), "click_mobi_ad");
    // The analytics label carries the address with the placeholders removed.
    EXPECT_EQ(log.back().value("label", ""), "http://ads.example/go?idfa=&again=");

    // The news list, refreshed next, takes the next ad of the rotation.
    ASSERT_TRUE(driver().tap(tab_->tab_buttons()[1]));
    auto news = tab_->news_view()->list_view();
    wait_loaded(news);
    // The news list shows the second ad of the rotation, the one with a file address.
    ASSERT_TRUE(news->dic_mobi_ad_info());
    EXPECT_EQ(news->dic_mobi_ad_info()->value("name", ""), "自家广告二");
    // Its address is not http(s): nothing opens, the event is still sent.
    news->open_ad_url();
    EXPECT_EQ(application().opened_urls().size(), 1u);
    EXPECT_EQ(analytics_log().back().value("label", ""), "file:///etc/passwd");
    // An ad without an address does nothing at all.
    const auto events = analytics_events().size();
    // open_ad returns false for an ad without click_url and sends no event.
    EXPECT_FALSE(WAdRowListView::open_ad({{"name", "无地址"}}));
    EXPECT_EQ(analytics_events().size(), events);
}

TEST_F(WGLListViewTest, HeroDetailOpensTheHeroGuides) {
    // A hero's guides are listed under its channel id, 16131, in the m13273 list.
    const std::string hero_page = kGl + "15641/16131/m13273/list_1.shtml";
    server_.serve(hero_page, gl_page("h", 2), 200, "text/html");
    auto detail = lx::ViewController::make<WHeroDetailViewController>();
    detail->set_dic_hero(std::make_shared<const nlohmann::json>(
        nlohmann::json{{"key", "houyi"}, {"name", "后羿"}, {"channelid", "16131"}}));
    navigation_ = std::make_shared<WBaseNavigationController>(detail);
    window().set_root_view_controller(navigation_);
    settle();
    // Tag 303 on the hero detail pushes the guides screen with type 7 and the channel id as its
    // key word.
    ASSERT_TRUE(driver().tap(detail->view()->view_with_tag(303)));
    settle();
    auto guides =
        std::dynamic_pointer_cast<WComGLViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->type(), 7);
    EXPECT_EQ(guides->key_word(), "16131");
    EXPECT_EQ(guides->label_title()->text(), "攻略列表");
    wait_loaded(guides->list_view());
    EXPECT_EQ(server_.request_count(hero_page), 1);
    EXPECT_EQ(guides->list_view()->array().size(), 2u);
    // The list sits under a 44-point bar and leaves 50 at the bottom, so its height is the window
    // height less 94.
    EXPECT_EQ(guides->list_view()->frame(),
              lx::Rect(0, 44, window().bounds().width(), window().bounds().height() - 94));

    // A channel id that is not digits asks nothing and lists nothing.
    auto odd = std::make_shared<WComGLViewController>();
    odd->setup_type("../16131", 7);
    navigation_->push(odd, false);
    settle();
    wait_loaded(odd->list_view());
    // Asking nothing still ends in the no-data HUD, and the hero page count stays at 1.
    EXPECT_EQ(hud_text(), "暂无数据");
    EXPECT_EQ(server_.request_count(hero_page), 1);
}

}  // namespace
