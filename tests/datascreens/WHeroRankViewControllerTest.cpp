/*
 * Exercises the hero ranking screen end to end, along with its static helpers: joining a rank file
 * to shipped heroes, filtering and sorting by order, tier and role, and reading figures out of
 * mixed JSON values. SetUp serves the bundled rank files from a local site and points the content
 * server there, so request counts show what was fetched. Screen tests open the ranking from the
 * hero page's foot menu and wait out each refresh; configure() swaps in online values that list
 * other files or none. In the foot menu, the thousands digit of a tile's tag picks its row of
 * words (order, tier or role), and a tap lands on the view 200 above the tile.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datascreens/WDataColors.h"
#include "datascreens/WHeroDetailViewController.h"
#include "datascreens/WHeroRankCell.h"
#include "datascreens/WHeroRankHistoryPickViewController.h"
#include "datascreens/WHeroRankViewController.h"
#include "datascreens/WHeroTabView.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WHeroRankDataMng.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "services/OnlineConfigService.h"
#include "tests/datascreens/DataHomeTest.h"

namespace {

using nlohmann::json;
using Names = std::vector<std::string>;

using WDataColors::kAccent;
const lx::Color kRankListGrey = lx::Color::white(0.31373);

// The rank files of the bundled configuration, as the content server hands them out.
const char* const kRankFiles[] = {"hero_rank_20160725.json", "hero_rank_20160718.json",
                                  "hero_rank_20160711.json", "hero_rank_20160704.json"};

// The hero names of a shown list, in order.
Names names_of(const WHeroRankList& list) {
    // A record without a name shows as ? in the list.
    Names names;
    for (const auto& ranked : list)
        names.push_back(ranked->record.value("name", "?"));
    return names;
}

// A small rank file over shipped heroes: 亚瑟 战士/坦克, 李白 刺客, 妲己 法师, 廉颇 坦克,
// 孙膑 辅助, 后羿 射手, 赵云 战士/刺客. Equal figures (tied records stand against key order,
// so only the key can put them in order), a text figure, a missing one, a record of no known
// hero, one without a tier and one that is not an object.
const json small_file = json::parse(R"([
    {"name": "亚瑟", "rank": "倔强青铜", "win": 51.5, "act": 30, "mvp": 7, "kda": "3.5x"},
    {"name": "李白", "rank": "倔强青铜", "win": 51.5, "act": 10, "mvp": 9, "kda": 2.5},
    {"name": "妲己", "rank": "倔强青铜", "win": "53.0", "act": 20, "mvp": 7, "kda": 2.1},
    {"name": "廉颇", "rank": "倔强青铜", "win": 47, "act": 5, "mvp": 4},
    {"name": "孙膑", "rank": "最强王者", "win": 50, "act": 8, "mvp": 3, "kda": 4.2},
    {"name": "后羿", "rank": "最强王者", "win": 55, "act": 25, "mvp": 12, "kda": 2.0},
    {"name": "赵云", "rank": "最强王者", "win": 49, "act": 12, "mvp": 8, "kda": 2.4},
    {"name": "芈月", "rank": "倔强青铜", "win": 99},
    {"name": "李白", "win": 60},
    "not a record"
])");

class WHeroRankViewControllerTest : public DataHomeTest {
protected:
    void SetUp() override {
        DataHomeTest::SetUp();
        // When the base fixture skips, no files are served and initPara is not run.
        if (IsSkipped())
            return;
        for (const char* file : kRankFiles) {
            // Each read is capped at the manager's file limit; if a bundled file is missing, setup
            // fails.
            auto body = lx::FileSystem::read_file(std::string(LINGXI_DATA_DIR) + "/rank/" + file,
                                                  WHeroRankDataMng::kMaxRankFileBytes);
            ASSERT_TRUE(body) << file;
            site_.serve(std::string("/rank/") + file, *body, 200, "application/json");
        }
        lx::Settings::shared().set("content_server_url", site_.url());
        // initPara runs after the URL is set, so the manager starts out against the local site.
        WHeroRankDataMng::shareInstance().initPara();
    }

    // Opens the ranking from the hero page's foot menu and waits for its first refresh.
    std::shared_ptr<WHeroRankViewController> open_from_hero_page() {
        // Tile 1 of the hero page's foot menu opens the ranking.
        tap_tile(*home_->hero_view()->view_foot(), 1);
        settle();
        auto ranking =
            std::dynamic_pointer_cast<WHeroRankViewController>(navigation_->top_view_controller());
        EXPECT_TRUE(ranking);
        wait_for_refresh();
        return ranking;
    }

    // Makes the online configuration the served values instead of the bundled ones.
    void configure(const json& values) {
        site_.serve("/config", values.dump());
        lx::Settings::shared().set(OnlineConfigService::url_setting, site_.url("/config"));
        // check_now must succeed, so the new values take effect before any screen opens.
        ASSERT_TRUE(OnlineConfigService::shared().check_now("key"));
    }

    void tap_menu(WHeroRankViewController& ranking, int tag) {
        // Taps the view 200 above the tile tag, which is where the menu takes touches.
        ASSERT_TRUE(driver().tap(ranking.view_foot()->view_with_tag(tag + 200)));
    }

    static std::string header_text(WHeroRankViewController& ranking) {
        auto header = ranking.table()->header_view_for_section(0);
        std::string text;
        for (const auto& view : header->subviews())
            text += (text.empty() ? "" : "|") + view->visible_text();
        return text;
    }
};

TEST_F(WHeroRankViewControllerTest, OpensFromTheHeroPageOnTheNewestListedFile) {
    const auto before = headers(*home_->hero_view()->table());
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);

    // The bundled configuration lists four files, the highest-numbered value first.
    Names listed;
    for (const auto& entry : ranking->array_history())
        listed.push_back(entry.value("name", ""));
    EXPECT_EQ(listed,
              (Names{"2016年7月第4周", "2016年7月第3周", "2016年7月第2周", "2016年7月第1周"}));
    EXPECT_EQ(ranking->label_title()->text(), "2016年7月第4周");
    EXPECT_EQ(header_text(*ranking), "全部 倔强青铜 胜率排行");
    EXPECT_TRUE(ranking->label_status()->is_hidden());

    // Every shipped hero but the unpublished one, at the starting tier, highest win rate first.
    const auto& shown = ranking->array_show();
    EXPECT_EQ(shown.size(), WHeroDataMng::shareInstance().array_hero()->size() - 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->rank, "倔强青铜");
        if (i > 0) {
            EXPECT_GE(shown[i - 1]->figures[WHeroRankRecord::kWin],
                      shown[i]->figures[WHeroRankRecord::kWin]);
        }
    }
    // Four heroes per row, so the row count is the shown count over four, rounded up.
    EXPECT_EQ(ranking->table()->number_of_rows_in_section(0),
              static_cast<int>(std::ceil(shown.size() / 4.0)));
    EXPECT_EQ(site_.request_count("/rank/hero_rank_20160725.json"), 1);

    // Back on the hero page, its tiles and list are as they were.
    navigation_->pop(false);
    settle();
    EXPECT_EQ(home_->hero_view()->filter(), "全部");
    // Leaving the ranking restores the hero page's foot tiles, with tile 100 in the accent and
    // tile 101 grey.
    EXPECT_EQ(home_->hero_view()->view_foot()->view_with_tag(100)->background_color(), kAccent);
    EXPECT_EQ(home_->hero_view()->view_foot()->view_with_tag(101)->background_color(),
              kRankListGrey);
    EXPECT_EQ(headers(*home_->hero_view()->table()), before);
}

TEST_F(WHeroRankViewControllerTest, TheMenuChoosesRoleOrderAndTierAndRefiltersTheLoadedFile) {
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);
    auto& view_foot = *ranking->view_foot();
    // unit = (375 - 10) / 10 = 36.5; tile 3106 starts at 6 * 36.5 + 0.5 = 219.5 and is 35.5 wide,
    // leaving a point between tiles.
    const double unit = (375 - 10) / 10.0;
    EXPECT_EQ(view_foot.frame(), lx::Rect(0, 667 - 133, 375, 83));
    EXPECT_EQ(view_foot.view_with_tag(3106)->frame(), lx::Rect(6 * unit + 0.5, 0, unit - 1, 40));
    // The tier row lies at y 41; tile 2105 starts at 4 * 36.5 + 10 + 5 * 36.5 + 0.5 = 339.
    EXPECT_EQ(view_foot.view_with_tag(2105)->frame(),
              lx::Rect(4 * unit + 10 + 5 * unit + 0.5, 41, unit - 1, 40));
    auto label = std::dynamic_pointer_cast<lx::Label>(view_foot.view_with_tag(1202));
    EXPECT_EQ(label->text(), "MVP\n排行");
    EXPECT_EQ(std::dynamic_pointer_cast<lx::Label>(view_foot.view_with_tag(3201))->text(), "战士");

    // The spinner's mask takes touches until each refresh is done.
    for (int tag : {3103, 1103, 2105}) {  // 坦克, KDA排行, 最强王者
        tap_menu(*ranking, tag);
        wait_for_refresh();
    }
    // The KDA order adds a second header line that explains the figure.
    EXPECT_EQ(header_text(*ranking), "坦克 最强王者 KDA排行|KDA=(杀人+助攻)/死亡 3为正常");
    EXPECT_EQ(view_foot.view_with_tag(3103)->background_color(), kAccent);
    EXPECT_EQ(view_foot.view_with_tag(3100)->background_color(), kRankListGrey);
    // A chosen tier takes its own colour rather than the accent, and the unchosen tiers use a
    // lighter grey than the roles.
    EXPECT_EQ(view_foot.view_with_tag(2105)->background_color(),
              lx::Color::rgb(0.80392, 0.52157, 0.24706));
    EXPECT_EQ(view_foot.view_with_tag(2100)->background_color(), lx::Color::white(0.47059));
    ASSERT_FALSE(ranking->array_show().empty());
    for (const auto& ranked : ranking->array_show()) {
        EXPECT_EQ(ranked->rank, "最强王者");
        // A role matches through a substring search in the hero's filter text.
        EXPECT_NE(ranked->hero_filter.find("坦克"), std::string::npos);
    }
    // The file was read once; the menu only filtered and sorted again.
    EXPECT_EQ(site_.request_count("/rank/hero_rank_20160725.json"), 1);

    // The chosen word again: no refresh.
    tap_menu(*ranking, 1103);
    EXPECT_FALSE(lx::ProgressHUD::is_visible());
    // Switching back to 胜率排行 refreshes and drops the KDA note from the header.
    tap_menu(*ranking, 1100);
    wait_for_refresh();
    EXPECT_EQ(header_text(*ranking), "坦克 最强王者 胜率排行");
}

TEST_F(WHeroRankViewControllerTest, EveryOrderTierAndRoleShowsItsRecordsInAStableOrder) {
    // Of the ten entries, 芈月 matches no shipped hero and the bare text is no object, which leaves
    // eight.
    WHeroRankList all = WHeroRankViewController::join_heroes(small_file);
    // Unknown heroes and non-objects are left out; the record without a tier stays but never shows.
    EXPECT_EQ(all.size(), 8u);
    // A hero without a "filter" shows only under "全部".
    all.push_back(std::make_shared<const WHeroRankRecord>(WHeroRankRecord::make(
        {{"name", "无名"}, {"rank", "倔强青铜"}, {"win", 1}},
        std::make_shared<const json>(json{{"key", "wuming"}, {"name", "无名"}}))));

    // Which shipped heroes hold a role, from their "filter".
    auto has_role = [](const WHeroRankRecord& r, const std::string& role) {
        return role == "全部" || r.hero_filter.find(role) != std::string::npos;
    };
    for (const auto& order : WHeroRankViewController::order_words()) {
        // The figure index is the order word's position in order_words, the same index that
        // figures uses.
        const size_t figure = std::find(WHeroRankViewController::order_words().begin(),
                                        WHeroRankViewController::order_words().end(), order) -
                              WHeroRankViewController::order_words().begin();
        for (const auto& level : WHeroRankViewController::level_words()) {
            for (const auto& type : WHeroRankViewController::type_words()) {
                const auto shown = WHeroRankViewController::gen_show_array(all, order, level, type);
                size_t expected = 0;
                for (const auto& r : all)
                    expected += r->rank == level && has_role(*r, type);
                ASSERT_EQ(shown.size(), expected) << order << level << type;
                for (size_t i = 1; i < shown.size(); ++i) {
                    const auto& a = *shown[i - 1];
                    const auto& b = *shown[i];
                    // Sorted by figure, descending, with ties broken by hero key, ascending.
                    EXPECT_TRUE(
                        a.figures[figure] > b.figures[figure] ||
                        (a.figures[figure] == b.figures[figure] && a.hero_key <= b.hero_key))
                        << order << level << type;
                }
                // A second call returns the same list, so the order of tied records is fixed.
                EXPECT_EQ(shown, WHeroRankViewController::gen_show_array(all, order, level, type));
            }
        }
    }

    struct Case {
        const char* order;
        const char* level;
        const char* type;
        Names expected;
    };
    // Under 胜率排行, 妲己 leads because the text 53.0 counts as 53; under KDA, 廉颇 and 无名 both count 0,
    // and lianpo sorts before wuming.
    const Case cases[] = {
        // 李白 and 亚瑟 share 51.5: the hero key decides (libai before yase).
        {"胜率排行", "倔强青铜", "全部", {"妲己", "李白", "亚瑟", "廉颇", "无名"}},
        {"出场排行", "倔强青铜", "全部", {"亚瑟", "妲己", "李白", "廉颇", "无名"}},
        // 妲己 and 亚瑟 share 7.
        {"MVP排行", "倔强青铜", "全部", {"李白", "妲己", "亚瑟", "廉颇", "无名"}},
        // "3.5x" counts as 3.5; a missing kda as 0.
        {"KDA排行", "倔强青铜", "全部", {"亚瑟", "李白", "妲己", "廉颇", "无名"}},
        {"胜率排行", "倔强青铜", "坦克", {"亚瑟", "廉颇"}},
        {"胜率排行", "最强王者", "战士", {"赵云"}},
        {"KDA排行", "最强王者", "全部", {"孙膑", "赵云", "后羿"}},
        {"胜率排行", "永恒钻石", "全部", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names_of(WHeroRankViewController::gen_show_array(all, c.order, c.level, c.type)),
                  c.expected)
            << c.order << c.level << c.type;
}

TEST_F(WHeroRankViewControllerTest, FiguresReadNumbersAndLeadingDecimalsOfTexts) {
    struct Case {
        json value;
        float expected;
    };
    // Texts yield their leading decimal, sign and exponent included; the words nan and inf and
    // non-numbers give 0; numbers beyond float range clamp to ±FLT_MAX and tiny ones to 0; bools
    // and arrays give 0.
    const Case cases[] = {
        {52.3, 52.3f}, {"49.1", 49.1f},      {" 3.5x", 3.5f},    {"-2", -2.f},
        {"+.5", 0.5f}, {"1e2", 100.f},       {"abc", 0.f},       {"nan", 0.f},
        {"inf", 0.f},  {".", 0.f},           {"1e999", FLT_MAX}, {"1e-999", 0.f},
        {true, 0.f},   {json::array(), 0.f}, {1e300, FLT_MAX},   {-1e300, -FLT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WHeroRankRecord::figure_value(&c.value), c.expected) << c.value.dump();
    // A null pointer also reads as 0.
    EXPECT_EQ(WHeroRankRecord::figure_value(nullptr), 0.f);

    const json record = {{"win", 52.3},   {"act", "12"},   {"mvp", 7},     {"kda", json::array()},
                         {"whole", 14.0}, {"minus", -3.0}, {"huge", 1e300}};
    // Numbers print in their shortest form: a whole double drops the .0 and a huge one goes to
    // exponent form; texts stay as given; arrays and missing keys print empty.
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "win"), "52.3");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "whole"), "14");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "minus"), "-3");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "huge"), "1e+300");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "act"), "12");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "mvp"), "7");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "kda"), "");
    EXPECT_EQ(WHeroRankRecord::figure_text(record, "rank"), "");
}

TEST_F(WHeroRankViewControllerTest, TheHistoryPickerSwitchesToAnotherFile) {
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(driver().tap_text("历史"));
    settle();
    auto picker = std::dynamic_pointer_cast<WHeroRankHistoryPickViewController>(
        navigation_->top_view_controller());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->label_title()->text(), "王者排行历史");
    EXPECT_EQ(picker->table()->number_of_rows_in_section(0), 4);

    // The current file's row, checked: a tap there leaves the picker open.
    auto current = picker->table()->cell_for_row_at({0, 0});
    // Row 0 is the file on screen, so its checkmark follows the ranking's current choice.
    EXPECT_EQ(current->accessory_type(), lx::TableViewCellAccessoryType::Checkmark);
    ASSERT_TRUE(driver().tap(current));
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), picker);

    auto other = picker->table()->cell_for_row_at({0, 2});
    EXPECT_EQ(other->accessory_type(), lx::TableViewCellAccessoryType::None);
    EXPECT_EQ(other->text_label()->text(), "2016年7月第2周");
    // Row 2 names an older file; choosing it pops back to the ranking, which fetches that file
    // once.
    ASSERT_TRUE(driver().tap(other));
    settle();
    EXPECT_EQ(navigation_->top_view_controller(), ranking);
    wait_for_refresh();
    EXPECT_EQ(ranking->label_title()->text(), "2016年7月第2周");
    EXPECT_EQ(ranking->dic_cur_info()->value("name", ""), "2016年7月第2周");
    EXPECT_EQ(site_.request_count("/rank/hero_rank_20160711.json"), 1);
    EXPECT_FALSE(ranking->array_show().empty());

    // Choosing the shown file again changes nothing.
    ranking->did_sel_history(*ranking->dic_cur_info());
    settle();
    EXPECT_FALSE(lx::ProgressHUD::is_visible());
    EXPECT_EQ(site_.request_count("/rank/hero_rank_20160711.json"), 1);
}

TEST_F(WHeroRankViewControllerTest, ATappedHeroOpensItsDetail) {
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);
    auto cell = std::dynamic_pointer_cast<WHeroRankCell>(ranking->table()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    const std::string key = cell->array_heros()[1]->hero_key;
    ASSERT_TRUE(driver().tap(cell->view_with_tag(101)));
    settle();
    auto detail =
        std::dynamic_pointer_cast<WHeroDetailViewController>(navigation_->top_view_controller());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->hero_key(), key);
}

TEST_F(WHeroRankViewControllerTest, WithoutNetworkOrCopyTheScreenSaysSoUntilARetryWorks) {
    // A week the app ships no copy of.
    configure(
        {{"ios_hero_rank_cnt", "1"},
         {"ios_hero_rank_1",
          R"({"history": [{"name": "2099年1月第1周", "file": "/rank/hero_rank_20990105.json"}]})"}});
    auto body = lx::FileSystem::read_file(std::string(LINGXI_DATA_DIR) + "/rank/" + kRankFiles[0],
                                          WHeroRankDataMng::kMaxRankFileBytes);
    ASSERT_TRUE(body);
    // The local site could serve this file, but the content server points at a closed local port,
    // so the fetch fails.
    site_.serve("/rank/hero_rank_20990105.json", *body, 200, "application/json");
    lx::Settings::shared().set("content_server_url", "http://127.0.0.1:1");
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);
    // A failed fetch leaves the list empty and shows the unavailable text, while the title still
    // names the week.
    EXPECT_TRUE(ranking->array_show().empty());
    EXPECT_FALSE(ranking->label_status()->is_hidden());
    EXPECT_EQ(ranking->label_status()->text(), WHeroRankViewController::kUnavailableText);
    EXPECT_EQ(ranking->label_title()->text(), "2099年1月第1周");
    write_screenshot("hero_rank_offline.png");

    // Without a content server at all, the screen says that instead.
    lx::Settings::shared().set("content_server_url", "");
    // With an empty server URL, refreshData reports the unset source, a different text from a
    // failed fetch.
    ranking->refreshData(*ranking->table());
    wait_for_refresh();
    EXPECT_EQ(ranking->label_status()->text(), WHeroRankViewController::kSourceNotSetText);

    // A pull-down tries again, now that the server answers.
    lx::Settings::shared().set("content_server_url", site_.url());
    const lx::Rect shown = driver().visible_rect(*ranking->table()).value();
    // Drags 300 points down, starting 20 points below the table's visible top, over half a second,
    // which starts a refresh.
    driver().drag({shown.mid_x(), shown.min_y() + 20}, {shown.mid_x(), shown.min_y() + 320}, 0.5);
    wait_for_refresh();
    EXPECT_TRUE(ranking->label_status()->is_hidden());
    EXPECT_FALSE(ranking->array_show().empty());
}

TEST_F(WHeroRankViewControllerTest, OnAFreshMachineWithoutAContentServerTheBundledWeeksShow) {
    // Both an empty URL and the placeholder host count as no content server, so the bundled copies
    // fill the screen.
    for (const char* unset : {"", "http://content.lingxi.example"}) {
        SCOPED_TRACE(unset);
        lx::Settings::shared().set("content_server_url", unset);
        // initPara runs again after each change so that the manager rereads the setting.
        WHeroRankDataMng::shareInstance().initPara();
        auto ranking = open_from_hero_page();
        ASSERT_TRUE(ranking);
        EXPECT_EQ(ranking->label_title()->text(), "2016年7月第4周");
        EXPECT_TRUE(ranking->label_status()->is_hidden());
        EXPECT_EQ(ranking->array_show().size(),
                  WHeroDataMng::shareInstance().array_hero()->size() - 1);
        navigation_->pop(false);
        settle();
    }
    // In neither case did any request reach the local site.
    for (const char* file : kRankFiles)
        EXPECT_EQ(site_.request_count(std::string("/rank/") + file), 0) << file;
}

TEST_F(WHeroRankViewControllerTest, WithNoListedFilesTheScreenSaysSo) {
    // A count of 0 lists no files: no title, no rows, and the no-files text.
    configure({{"ios_hero_rank_cnt", "0"}});
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->label_status()->text(), WHeroRankViewController::kNoFilesText);
    EXPECT_EQ(ranking->label_title()->text(), "");
    EXPECT_EQ(ranking->table()->number_of_rows_in_section(0), 0);
}

TEST_F(WHeroRankViewControllerTest, AShortLastRowHidesItsEmptyPlaces) {
    auto ranking = open_from_hero_page();
    ASSERT_TRUE(ranking);
    // 射手 at 倔强青铜: the six shipped marksmen, in two rows.
    tap_menu(*ranking, 3105);
    wait_for_refresh();
    EXPECT_EQ(ranking->array_show().size(), 6u);
    EXPECT_EQ(ranking->table()->number_of_rows_in_section(0), 2);
    auto last = std::dynamic_pointer_cast<WHeroRankCell>(ranking->table()->cell_for_row_at({0, 1}));
    ASSERT_TRUE(last);
    // The last row holds two records, so place 2 is hidden.
    EXPECT_EQ(last->array_heros().size(), 2u);
    EXPECT_TRUE(last->view_with_tag(102)->is_hidden());

    // Back to 全部 before the screenshot, so that it shows the full grid.
    tap_menu(*ranking, 3100);
    wait_for_refresh();
    write_screenshot("hero_rank.png");
}

}  // namespace
