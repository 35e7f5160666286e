#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WDataColors.h"
#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WHeroSkinViewController.h"
#include "datascreens/WHeroTabView.h"
#include "datascreens/WMainHeroCell.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/datascreens/DataHomeTest.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

using Words = std::vector<std::string>;

using WDataColors::kAccent;
// The data home's tab titles keep the accent as the home bar draws it.
const lx::Color kTabAccent = lx::Color::rgb(0.8, 0.32941, 0.15686);
const lx::Color kTabGrey = lx::Color::white(0.31373);

class WHeroTabViewTest : public DataHomeTest {
protected:
    WHeroTabView& page() { return *home_->hero_view(); }
    WHFTableView& table() { return *page().table(); }

    // The keys of the heroes the page lists, every section but the notice.
    std::set<std::string> listed_keys() {
        std::set<std::string> keys;
        for (const auto& section : page().sections().list) {
            for (const auto& hero : section.heroes)
                keys.insert(hero->record->value("key", ""));
        }
        return keys;
    }
};

TEST_F(WHeroTabViewTest, FirstShowingListsTheNoticeThenTheSectionsWithHeroes) {
    ASSERT_TRUE(home_->hero_view());
    EXPECT_FALSE(home_->item_view());
    EXPECT_FALSE(home_->rune_view());
    EXPECT_EQ(page().frame(), lx::Rect(0, 38, 375, 667 - 38 - 44));
    EXPECT_EQ(home_->tabBtn()[0]->current_title_color(), kTabAccent);
    EXPECT_EQ(home_->tabBtn()[1]->current_title_color(), lx::Color::black());
    EXPECT_EQ(home_->line_tab()->frame().x(), home_->tabBtn()[0]->frame().x());

    // No favourites yet; new, buffed and nerfed heroes come from the bundled configuration.
    EXPECT_EQ(headers(table()),
              (Words{"通知", "最新 全部", "增强 全部", "削弱 全部", "战士 全部", "法师 全部",
                     "坦克 全部", "刺客 全部", "射手 全部", "辅助 全部"}));
    EXPECT_EQ(table().number_of_rows_in_section(0), 1);

    auto cell = table().cell_for_row_at({0, 0});
    ASSERT_TRUE(cell);
    auto notice = std::dynamic_pointer_cast<lx::Label>(cell->view_with_tag(1001));
    ASSERT_TRUE(notice);
    const std::string des =
        lx::Record::string(*WHeroDataMng::shareInstance().get_notify_and_new(), "des").value();
    EXPECT_EQ(notice->text(), WComFunc::chg_html_to_text(des));
    EXPECT_EQ(notice->text_color(), WDataColors::kNoticeBlue);
    EXPECT_GE(table().rect_for_row_at({0, 0}).height(), 30);
    EXPECT_EQ(table().rect_for_row_at({0, 0}).height(), page().get_notify_high(des));

    // The section header in the accent colour.
    auto header = table().header_view_for_section(1);
    ASSERT_TRUE(header);
    auto label = std::dynamic_pointer_cast<lx::Label>(header->subviews().at(0));
    EXPECT_EQ(label->text(), "最新 全部");
    EXPECT_EQ(label->text_color(), kAccent);
    write_screenshot("data-home-heroes.png");
}

TEST_F(WHeroTabViewTest, NoticeRowHeight) {
    const double width = page().bounds().width() - 30;
    const std::string long_text(400, 'x');
    const double long_height =
        lx::TextLayout::measure(long_text, lx::Font::bold_system(15), width).height;
    ASSERT_GT(long_height, 30);
    struct Case {
        std::string text;
        double height;
    };
    const std::vector<Case> cases = {
        {"", 30},
        {"一行", 30},
        {"<b></b>", 30},
        {long_text, long_height + 10},
        {"<b>" + long_text + "</b>", long_height + 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page().get_notify_high(c.text), c.height) << c.text;
}

TEST_F(WHeroTabViewTest, RowsOfFourWithAShortLastRow) {
    // The tanks of the built-in file: 11 heroes, so three rows, the last with three.
    const auto tanks = WHeroDataMng::shareInstance().get_hero_list({"全部", "坦克"});
    ASSERT_EQ(tanks.size(), 11u);
    const auto all = headers(table());
    const int section = std::find(all.begin(), all.end(), "坦克 全部") - all.begin();
    ASSERT_EQ(table().number_of_rows_in_section(section), 3);
    const double s = (375 - 40) / 4.0;
    EXPECT_EQ(table().rect_for_row_at({section, 2}).height(), s + 70);

    table().scroll_to_row_at({section, 1}, lx::TableViewScrollPosition::Top, false);
    auto full = std::dynamic_pointer_cast<WMainHeroCell>(table().cell_for_row_at({section, 1}));
    ASSERT_TRUE(full);
    auto cell = std::dynamic_pointer_cast<WMainHeroCell>(table().cell_for_row_at({section, 2}));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->array_heros().size(), 3u);
    EXPECT_EQ(cell->array_heros()[0]->record, tanks[8]->record);
    EXPECT_FALSE(cell->view_with_tag(102)->is_hidden());
    EXPECT_TRUE(cell->view_with_tag(103)->is_hidden());
    EXPECT_TRUE(cell->view_with_tag(503)->is_hidden());
    EXPECT_EQ(full->array_heros().size(), 4u);
}

TEST_F(WHeroTabViewTest, FootMenuTilesAndLineBrokenWords) {
    auto& foot = *page().view_foot();
    EXPECT_EQ(foot.frame(), lx::Rect(0, page().bounds().height() - 41, 375, 40));
    const Words shown = {"全\n部", "王者\n排行", "皮\n肤", "周\n免", "收\n割",
                         "先\n手", "团队\n增益", "团\n控", "回\n复", "突\n进"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto tile = foot.view_with_tag(100 + i);
        EXPECT_EQ(tile->frame(), lx::Rect(i * 37.5 + 0.5, 0, 36.5, 40));
        EXPECT_EQ(tile->background_color(), i == 0 ? kAccent : kTabGrey);
        auto label = std::static_pointer_cast<lx::Label>(foot.view_with_tag(200 + i));
        EXPECT_EQ(label->text(), shown[i]);
        const bool opens_screen = i == 1 || i == 2;
        EXPECT_EQ(label->text_color(), opens_screen ? kAccent : lx::Color::white());
        EXPECT_EQ(label->font(), opens_screen ? lx::Font::bold_system(10) : lx::Font::system(10));
    }
}

TEST_F(WHeroTabViewTest, FreeWeekFilterKeepsOnlyFreeHeroesInEverySection) {
    auto& heroes = WHeroDataMng::shareInstance();
    heroes.set_fav_hero_add("libai", true);
    heroes.set_fav_hero_add("daji", true);
    tap_tile(*page().view_foot(), 3);
    EXPECT_TRUE(lx::ProgressHUD::is_visible());
    EXPECT_EQ(table().number_of_sections(), 0);  // blank while the lists are built
    wait_for_refresh();

    EXPECT_EQ(page().filter(), "周免");
    EXPECT_EQ(page().view_foot()->view_with_tag(103)->background_color(), kAccent);
    EXPECT_EQ(page().view_foot()->view_with_tag(100)->background_color(), kTabGrey);
    // Free this week: libai, sunbin, baiqi, xiaoqiao. Roles without one have no section.
    EXPECT_EQ(headers(table()), (Words{"通知", "收藏 周免", "削弱 周免", "法师 周免", "坦克 周免",
                                       "刺客 周免", "辅助 周免"}));
    const std::set<std::string> free = {"libai", "sunbin", "baiqi", "xiaoqiao"};
    for (const auto& section : page().sections().list) {
        for (const auto& hero : section.heroes)
            EXPECT_TRUE(free.count(hero->record->value("key", ""))) << section.word;
    }
}

TEST_F(WHeroTabViewTest, FreeWeekFollowsTheHeroDataAfterAnUpdate) {
    // The site also names a hero the shipped data does not carry yet.
    site_.serve(WHeroDataMng::hero_list_path,
                R"([{"hero_id": "131", "pay_type": "hero_free"},
                    {"hero_id": "199", "pay_type": "hero_free"}])");
    tap_tile(*page().view_foot(), 3);
    wait_for_refresh();
    EXPECT_EQ(listed_keys(), (std::set<std::string>{"libai"}));

    // A data-file update brings the hero; the next refresh loads the new file.
    nlohmann::json heroes = nlohmann::json::array();
    for (const auto& record : *WHeroDataMng::shareInstance().array_hero())
        heroes.push_back(*record);
    heroes.push_back(
        {{"key", "gongsunli"}, {"hero_id", "199"}, {"name", "公孙离"}, {"filter", "射手;收割"}});
    const std::string version = "20990101";
    write_data_file(*WGlobalDataMng::get_save_file_path_ver(kWDataKindHero, version),
                    heroes.dump());
    lx::UserDefaults::standard().set_string(WGlobalDataMng::saved_version_key(kWDataKindHero),
                                            version);
    WGlobalDataMng::shareInstance().set_is_need_force_reload_hero(true);
    tap_tile(*page().view_foot(), 3);
    wait_for_refresh();

    EXPECT_EQ(listed_keys(), (std::set<std::string>{"libai", "gongsunli"}));
}

TEST_F(WHeroTabViewTest, SkinsTileOpensTheSkinsScreenAndLeavesThePageAsItWas) {
    const auto before = headers(table());
    tap_tile(*page().view_foot(), 2);
    wait_for_refresh();
    ASSERT_EQ(navigation_->view_controllers().size(), 2u);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WHeroSkinViewController>(navigation_->top_view_controller()));
    EXPECT_EQ(page().filter(), "全部");
    EXPECT_EQ(page().view_foot()->view_with_tag(100)->background_color(), kAccent);
    EXPECT_EQ(page().view_foot()->view_with_tag(102)->background_color(), kTabGrey);
    EXPECT_EQ(headers(table()), before);
}

TEST_F(WHeroTabViewTest, FavouriteAddedOnTheDetailShowsOnReturn) {
    // The first hero of the first role section (战士) is yase.
    const auto all = headers(table());
    const int section = std::find(all.begin(), all.end(), "战士 全部") - all.begin();
    table().scroll_to_row_at({section, 0}, lx::TableViewScrollPosition::Top, false);
    auto cell = std::dynamic_pointer_cast<WMainHeroCell>(table().cell_for_row_at({section, 0}));
    ASSERT_TRUE(cell);
    const std::string key = cell->array_heros()[0]->record->value("key", "");
    ASSERT_TRUE(driver().tap(cell->view_with_tag(100)));
    settle();

    auto detail =
        std::dynamic_pointer_cast<WHeroDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->dic_hero()->value("key", ""), key);
    ASSERT_TRUE(driver().tap(driver().find_accessibility_label("fav")));
    // The change is announced from a background queue and marks the page on the main thread.
    run_until([&] { return page().need_redraw; });

    // The refresh starts behind the HUD as the page shows again; the list now builds fast
    // enough to land within a settle, so the HUD is looked at before.
    navigation_->pop(false);
    EXPECT_TRUE(lx::ProgressHUD::is_visible());
    settle();
    wait_for_refresh();
    EXPECT_FALSE(page().need_redraw);
    const auto after = headers(table());
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[1], "收藏 全部");
    ASSERT_EQ(page().sections().list[1].heroes.size(), 1u);
    EXPECT_EQ(page().sections().list[1].heroes[0]->record->value("key", ""), key);
}

TEST_F(WHeroTabViewTest, PullDownRefreshesTheList) {
    const auto before = headers(table());
    // Held, so a rebuilt list cannot reuse its address: a refresh makes new entries.
    const auto first_listed = page().sections().list[1].heroes.at(0);
    const lx::Rect shown = driver().visible_rect(table()).value();
    driver().drag({shown.mid_x(), shown.min_y() + 20}, {shown.mid_x(), shown.min_y() + 320}, 0.5);
    wait_for_refresh();
    EXPECT_NE(page().sections().list[1].heroes.at(0), first_listed);
    EXPECT_EQ(headers(table()), before);
}

// As the list nears a row, its round icons are decoded and scaled on a worker: the 16-point
// frames that bring two rows in copy them. Only a price mark at a pixel phase not drawn before may
// be scaled on the spot, never a row's icons (four a row).
TEST_F(WHeroTabViewTest, IconsOfRowsComingIntoViewAreScaledAheadOffTheFrame) {
    auto& cache = lx::ScaledImageCache::shared();
    lx::ImageSurface surface(window().bounds().size, lx::Device::current().scale());
    auto frame_at = [&](double y) {
        table().set_content_offset({0, y});
        run_until([&] { return cache.pending() == 0 && WImageMgr::pending_icon_work() == 0; });
        window().layout_if_needed();
        lx::ViewRenderer::render_into(window(), surface);
    };
    frame_at(0);
    frame_at(16);
    const std::size_t misses = cache.misses();
    const double row = WMainHeroCell::row_height(table().bounds().width());
    for (double y = 32; y <= 16 + 2 * row; y += 16)
        frame_at(y);
    EXPECT_LT(cache.misses() - misses, static_cast<std::size_t>(page().cnt_per_row()));
}

TEST_F(WHeroTabViewTest, HiddenPageKeepsItsMarkUntilShown) {
    page().need_redraw = true;
    ASSERT_TRUE(driver().tap(home_->tabBtn()[1]));
    wait_for_refresh();
    EXPECT_TRUE(page().is_hidden());
    EXPECT_TRUE(page().need_redraw);
    ASSERT_TRUE(driver().tap(home_->tabBtn()[0]));
    EXPECT_FALSE(page().need_redraw);
    wait_for_refresh();
}

}  // namespace
