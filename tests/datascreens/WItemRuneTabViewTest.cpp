#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WDataColors.h"
#include "datascreens/WHeroTabView.h"
#include "datascreens/WItemDetailViewController.h"
#include "datascreens/WItemTabView.h"
#include "datascreens/WMainItemCell.h"
#include "datascreens/WMainRuneCell.h"
#include "datascreens/WRuneDetailViewController.h"
#include "datascreens/WRuneTabView.h"
#include "gamedata/WImageMgr.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/datascreens/DataHomeTest.h"
#include "tests/support/BackgroundWork.h"
#include "tests/support/SamePixels.h"

namespace {

using Words = std::vector<std::string>;

using WDataColors::kAccent;
// The data home's tab titles keep the accent as the home bar draws it.
const lx::Color kTabAccent = lx::Color::rgb(0.8, 0.32941, 0.15686);
const lx::Color kItemRuneGrey = lx::Color::white(0.31373);

class DataTabsTest : public DataHomeTest {
protected:
    void choose(int word) {
        ASSERT_TRUE(driver().tap(home_->tabBtn()[word]));
        wait_for_refresh();
    }

    // The table and foot menu of the hero (0), item (1) or rune (2) page.
    std::pair<std::shared_ptr<WHFTableView>, std::shared_ptr<lx::View>> table_and_foot(int page) {
        if (page == 0)
            return {home_->hero_view()->table(), home_->hero_view()->view_foot()};
        if (page == 1)
            return {home_->item_view()->table(), home_->item_view()->view_foot()};
        return {home_->rune_view()->table(), home_->rune_view()->view_foot()};
    }

    static int price(const WItemDataMng::Record& item) {
        return std::stoi(lx::Record::string(*item, "price").value_or("0"));
    }
};

TEST_F(DataTabsTest, WordsSwitchPagesMadeOnce) {
    choose(1);
    auto items = home_->item_view();
    ASSERT_TRUE(items);
    EXPECT_FALSE(items->is_hidden());
    EXPECT_TRUE(home_->hero_view()->is_hidden());
    EXPECT_FALSE(home_->rune_view());
    EXPECT_EQ(home_->tabBtn()[1]->current_title_color(), kTabAccent);
    EXPECT_EQ(home_->tabBtn()[0]->current_title_color(), lx::Color::black());
    EXPECT_EQ(home_->line_tab()->frame().x(), home_->tabBtn()[1]->frame().x());
    write_screenshot("data-home-items.png");

    choose(1);
    EXPECT_EQ(home_->item_view(), items);

    choose(2);
    ASSERT_TRUE(home_->rune_view());
    EXPECT_TRUE(items->is_hidden());
    EXPECT_FALSE(home_->rune_view()->is_hidden());
    EXPECT_EQ(home_->line_tab()->frame().x(), home_->tabBtn()[2]->frame().x());
    EXPECT_EQ(home_->line_tab()->frame().y(), 35);
    write_screenshot("data-home-runes.png");

    choose(0);
    EXPECT_FALSE(home_->hero_view()->is_hidden());
    EXPECT_TRUE(home_->rune_view()->is_hidden());

    // An index outside the three only recolours the words.
    home_->showTab(5);
    EXPECT_FALSE(home_->hero_view()->is_hidden());
    for (const auto& button : home_->tabBtn())
        EXPECT_EQ(button->current_title_color(), lx::Color::black());
}

// The data pages build their whole lists at each refresh: asking one for a page of a server
// starts nothing and leaves the list as it is.
TEST_F(DataTabsTest, AskingADataPageForAServerPageChangesNothing) {
    choose(1);
    choose(2);
    const void* hero_lists = &home_->hero_view()->sections();
    const void* item_lists = &home_->item_view()->sections();
    const void* rune_lists = &home_->rune_view()->sections();
    home_->hero_view()->getRecordDataFromSrv_page_size(2, 20);
    home_->item_view()->getRecordDataFromSrv_page_size(2, 20);
    home_->rune_view()->getRecordDataFromSrv_page_size(2, 20);
    settle();
    EXPECT_FALSE(lx::ProgressHUD::is_visible());
    EXPECT_EQ(&home_->hero_view()->sections(), hero_lists);
    EXPECT_EQ(&home_->item_view()->sections(), item_lists);
    EXPECT_EQ(&home_->rune_view()->sections(), rune_lists);
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(table_and_foot(page).first->o_isLoading) << page;
    // The hero page has no ad row.
    EXPECT_EQ(home_->hero_view()->get_ad_cell(*home_->hero_view()->table()), nullptr);
}

// The pictures the visible rows of a page's table show, once the icons asked for have landed
// from the icon worker.
size_t pictures_shown(WHFTableView& table) {
    // Laying the table out makes its rows, which ask for their icons.
    const auto cells = table.visible_cells();
    EXPECT_TRUE(
        lx::RunLoop::main().run_until([] { return WImageMgr::pending_icon_work() == 0; }, 10));
    size_t count = 0;
    for (const auto& cell : cells) {
        for (const auto& view : cell->content_view()->subviews()) {
            auto picture = std::dynamic_pointer_cast<lx::ImageView>(view);
            if (picture && picture->image())
                ++count;
        }
    }
    return count;
}

// A page hidden behind another holds none of its rows' pictures; shown again, its rows show them.
TEST_F(DataTabsTest, AHiddenPageLetsItsPicturesGo) {
    choose(1);
    choose(2);
    auto& items = *home_->item_view()->table();
    auto& runes = *home_->rune_view()->table();
    EXPECT_EQ(pictures_shown(items), 0u);
    EXPECT_GT(pictures_shown(runes), 0u);

    choose(1);
    EXPECT_EQ(pictures_shown(runes), 0u);
    EXPECT_GT(pictures_shown(items), 0u);

    choose(0);
    EXPECT_EQ(pictures_shown(items), 0u);
    EXPECT_EQ(pictures_shown(runes), 0u);
}

// Under a pushed screen no page is seen: every page's rows let their pictures go, the hero page
// hidden behind the others too. The page shown draws them again as the screen comes back; the
// hero page when it is chosen.
TEST_F(DataTabsTest, AScreenPushedOverTheHomeLetsEveryPagesPicturesGo) {
    choose(1);
    auto& heroes = *home_->hero_view()->table();
    auto& items = *home_->item_view()->table();
    ASSERT_GT(pictures_shown(heroes), 0u);
    ASSERT_GT(pictures_shown(items), 0u);

    navigation_->push(std::make_shared<lx::ViewController>(), false);
    settle();
    EXPECT_EQ(pictures_shown(heroes), 0u);
    EXPECT_EQ(pictures_shown(items), 0u);

    navigation_->pop(false);
    settle();
    EXPECT_GT(pictures_shown(items), 0u);
    EXPECT_EQ(pictures_shown(heroes), 0u);
    choose(0);
    EXPECT_GT(pictures_shown(heroes), 0u);
}

TEST_F(DataTabsTest, ItemsByCategoryDearestFirst) {
    choose(1);
    auto& page = *home_->item_view();
    auto& table = *page.table();
    EXPECT_EQ(headers(table), (Words{"攻击类装备 全部", "法术类装备 全部", "防御类装备 全部",
                                     "移动类装备 全部", "打野类装备 全部"}));
    for (const auto& section : page.sections().list) {
        SCOPED_TRACE(section.category);
        EXPECT_EQ(
            section.items.size(),
            WItemDataMng::shareInstance().get_item_list_level(section.category, "全部").size());
        for (size_t i = 1; i < section.items.size(); ++i)
            EXPECT_GE(price(section.items[i - 1]), price(section.items[i]));
    }
    const double s = (375 - 40) / 4.0;
    EXPECT_EQ(table.rect_for_row_at({0, 0}).height(), s + 55);
}

TEST_F(DataTabsTest, TierFilterAndTheLastChoiceWins) {
    choose(1);
    auto& page = *home_->item_view();
    auto& foot = *page.view_foot();
    EXPECT_EQ(foot.view_with_tag(101)->frame(), lx::Rect(40.5, 0, 39, 40));

    // Two choices before the first rebuild is back: the page shows the second.
    page.actionClickFilter(static_cast<lx::Control&>(*foot.view_with_tag(302)));
    page.actionClickFilter(static_cast<lx::Control&>(*foot.view_with_tag(303)));
    wait_for_refresh();
    EXPECT_EQ(page.filter(), "初级");
    EXPECT_EQ(foot.view_with_tag(103)->background_color(), kAccent);
    EXPECT_EQ(foot.view_with_tag(102)->background_color(), kItemRuneGrey);
    ASSERT_FALSE(page.sections().list.empty());
    EXPECT_EQ(page.sections().tier, "初级");
    for (const auto& section : page.sections().list) {
        for (const auto& item : section.items)
            EXPECT_EQ(lx::Record::string(*item, "level"), "初级") << item->dump();
    }
    EXPECT_EQ(headers(*page.table()).front(), "攻击类装备 初级");

    // The drawn tiles are green.
    auto cell = std::dynamic_pointer_cast<WMainItemCell>(page.table()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(std::static_pointer_cast<lx::Label>(cell->view_with_tag(500))->text_color(),
              WMainItemCell::price_color("初级"));
}

TEST_F(DataTabsTest, AShorterFilterAfterScrollingDownShowsRows) {
    // Page, the index of its shorter filter's tile, and that filter.
    const struct {
        int page;
        int tile;
        const char* filter;
    } cases[] = {{0, 3, "周免"}, {1, 3, "初级"}, {2, 4, "一级"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        choose(c.page);
        auto [table, foot] = table_and_foot(c.page);
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(driver().scroll(table, 0, 400));
            // The rows a drag brings in, and the prefetch past the edge, have their icons
            // decoded on the icon worker: they land before the next drag, as a screen's frames
            // give them time to, rather than pile up for the tear-down.
            ASSERT_TRUE(lx::test::await_background_work());
        }
        driver().advance(5);  // the fling comes to rest
        ASSERT_FALSE(table->is_decelerating());
        ASSERT_GT(table->content_offset().y, 0);

        tap_tile(*foot, c.tile);
        wait_for_refresh();
        EXPECT_LE(table->content_offset().y, table->maximum_content_offset().y);
        EXPECT_FALSE(table->index_paths_for_visible_rows().empty());
    }
}

TEST_F(DataTabsTest, RunesOfALevelInColourSections) {
    choose(2);
    auto& page = *home_->rune_view();
    auto& table = *page.table();
    EXPECT_EQ(headers(table), (Words{"红色 五级", "蓝色 五级", "绿色 五级"}));
    EXPECT_EQ(table.rect_for_row_at({0, 0}).height(), WMainRuneCell::get_cell_h());

    auto header = table.header_view_for_section(0);
    ASSERT_TRUE(header);
    const auto& parts = header->subviews();
    ASSERT_EQ(parts.size(), 5u);
    // The same picture, not always the same decode: the icon cache may have let the header's
    // copy go while the rows' icons landed.
    const auto shown = std::static_pointer_cast<lx::ImageView>(parts[0])->image();
    const auto red = WImageMgr::asset_image("rune_1.jpg");
    ASSERT_TRUE(shown && red);
    EXPECT_TRUE(lx::test::same_pixels(*shown, *red));
    Words texts;
    for (size_t i = 1; i < parts.size(); ++i)
        texts.push_back(parts[i]->visible_text());
    EXPECT_EQ(texts, (Words{"红色", ":侧重", "攻击 攻速 暴击", "五级"}));
    // Left to right, each as wide as its text.
    EXPECT_EQ(parts[1]->frame().x(), 28);
    EXPECT_EQ(parts[2]->frame().x(), parts[1]->frame().max_x() + 2);
    EXPECT_EQ(parts[3]->frame().x(), parts[2]->frame().max_x() + 3);
    EXPECT_EQ(parts[4]->frame().x(), parts[3]->frame().max_x() + 3);

    for (const auto& section : page.sections().list) {
        for (const auto& rune : section.runes) {
            const std::string filter = lx::Record::string(*rune, "filter").value_or("");
            EXPECT_NE(filter.find("五级"), std::string::npos);
            EXPECT_NE(filter.find(section.colour.word), std::string::npos);
        }
    }

    ASSERT_TRUE(driver().tap(page.view_foot()->view_with_tag(304)));
    wait_for_refresh();
    EXPECT_EQ(headers(table), (Words{"红色 一级", "蓝色 一级", "绿色 一级"}));
}

}  // namespace

namespace {

TEST_F(DataTabsTest, ATappedItemOrRuneOpensItsDetail) {
    choose(1);
    auto items = std::dynamic_pointer_cast<WMainItemCell>(
        home_->item_view()->table()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(items);
    ASSERT_TRUE(driver().tap(items->view_with_tag(101)));
    settle();
    auto item =
        std::dynamic_pointer_cast<WItemDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->dic_item(), items->array_items()[1]);
    navigation_->pop(false);
    settle();

    choose(2);
    auto runes = std::dynamic_pointer_cast<WMainRuneCell>(
        home_->rune_view()->table()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(runes);
    ASSERT_TRUE(driver().tap(runes->view_with_tag(100)));
    settle();
    auto rune =
        std::dynamic_pointer_cast<WRuneDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(rune);
    EXPECT_EQ(rune->dic_rune(), runes->array_runes()[0]);
}

}  // namespace
