/*
 * Tests the hero manager's list side against the built-in hero file, a local fixture server and
 * configuration values. The lists cover tag filtering, favourites kept in user defaults and
 * announced as notifications, and the weekly free heroes taken from the site with a configuration
 * fallback and a five-minute hold on empty answers. They also cover the update list of new and
 * unpublished heroes, balance change entries, prices, and the working values set on list cells.
 * SetUp gives every test the same four records, and tests then set configuration with configure()
 * and compare keys_of() results.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/gamedata/DataTestSupport.h"
#include "tests/support/ManualClockScope.h"

namespace {

// The records differ in shape on purpose. libai has three tags, gold and points; daji has gold
// only; lianpo has points and diamond. wuming has neither hero_id nor price, so it can never be
// named by game id. It passes plain tag words, but the skin and favourite cases below show that it
// does not pass those.
const nlohmann::json heroes = {
    {{"key", "libai"},
     {"hero_id", "131"},
     {"name", "李白"},
     {"title", "青莲剑仙"},
     {"filter", "刺客;收割;突进"},
     {"gold", "18888"},
     {"points", "588"}},
    {{"key", "daji"},
     {"hero_id", "109"},
     {"name", "妲己"},
     {"filter", "法师;团控"},
     {"gold", "8888"}},
    {{"key", "lianpo"},
     {"hero_id", "105"},
     {"name", "廉颇"},
     {"filter", "坦克;先手"},
     {"points", "588"},
     {"diamond", "1200"}},
    {{"key", "wuming"}, {"name", "无名"}},  // no "filter": passes every word
};

}  // namespace

class WHeroDataMngListTest : public DataTest {
protected:
    // The base SetUp runs first. The hero file and the site setting are in place before initPara,
    // so the reload sees both.
    void SetUp() override {
        DataTest::SetUp();
        write_built_in_data_file("dolm_heroes", heroes.dump());
        lx::Settings::shared().set("official_site_url", server_.url());
        mng().initPara();
    }

    // The official site's hero list naming the keys as free this week, and one paid hero.
    void serve_site(const Keys& free) {
        // lianpo is always listed as paid, so the site never makes it free. Free entries use the
        // key text as hero_id, which the free-week tests show is matched as well as game ids.
        nlohmann::json list =
            nlohmann::json::array({{{"hero_id", "lianpo"}, {"pay_type", "hero_pay"}}});
        for (const auto& key : free)
            list.push_back({{"hero_id", key}, {"pay_type", "hero_free"}});
        server_.serve(WHeroDataMng::hero_list_path, list.dump(), 200, "application/json");
    }

    // Counts only the default list path, so a site address taken from configuration leaves it at
    // 0.
    int site_requests() { return server_.request_count(WHeroDataMng::hero_list_path); }

    static WHeroDataMng& mng() { return WHeroDataMng::shareInstance(); }
};

TEST_F(WHeroDataMngListTest, FiltersByEveryTag) {
    // Both the skin list and a favourite are set before the cases. The skin tag then matches two
    // heroes and the favourite tag matches one.
    configure({{"ios_new_skin", "libai;lianpo"}});
    mng().set_fav_hero_add("daji", true);
    struct Case {
        std::vector<std::string> tags;
        Keys expected;
    };
    // Several tags must all match. For example, {"坦克", "法师"} leaves only wuming because it has no
    // filter, while skin plus favourite gives nothing because no hero is both. An empty set or
    // "全部" places no limit, and "全部" next to other tags leaves them in force.
    const Case cases[] = {
        {{}, {"libai", "daji", "lianpo", "wuming"}},
        {{"全部"}, {"libai", "daji", "lianpo", "wuming"}},
        {{"法师"}, {"daji", "wuming"}},
        {{"刺客", "突进"}, {"libai", "wuming"}},
        {{"坦克", "法师"}, {"wuming"}},
        {{"新增皮肤"}, {"libai", "lianpo"}},
        {{"收藏"}, {"daji"}},
        {{"全部", "收藏", "团控"}, {"daji"}},
        {{"新增皮肤", "收藏"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tags));
        EXPECT_EQ(keys_of(mng().get_hero_list(c.tags)), c.expected);
    }
}

// Checks that is_match_filter_hero, applied to each file record, agrees with membership in
// get_hero_list for the same tags. The list therefore applies the same per-record rule.
TEST_F(WHeroDataMngListTest, OneRecordMatchesByTheRulesOfTheLists) {
    configure({{"ios_new_skin", "libai"}});
    mng().set_fav_hero_add("daji", true);
    const std::vector<std::vector<std::string>> tag_sets = {
        {}, {"全部"}, {"法师"}, {"刺客", "突进"}, {"新增皮肤"}, {"收藏"}, {"收藏", "坦克"}};
    for (const auto& tags : tag_sets) {
        SCOPED_TRACE(testing::PrintToString(tags));
        const Keys listed = keys_of(mng().get_hero_list(tags));
        for (const auto& hero : heroes) {
            // Converting to std::string throws if a record had no string key; every record here
            // has one.
            const std::string key = hero["key"];
            const bool in_list = std::find(listed.begin(), listed.end(), key) != listed.end();
            EXPECT_EQ(mng().is_match_filter_hero(tags, hero), in_list) << key;
        }
    }
    // A record the file does not hold (a new hero's online detail) is matched all the same.
    const nlohmann::json detail = {{"key", "houyi"}, {"filter", "射手"}};
    // The tag matches through the record's own filter, but adding the favourite tag fails because
    // houyi was never made a favourite.
    EXPECT_TRUE(mng().is_match_filter_hero({"射手"}, detail));
    EXPECT_FALSE(mng().is_match_filter_hero({"射手", "收藏"}, detail));
    EXPECT_FALSE(mng().is_match_filter_hero({"法师"}, detail));
}

TEST_F(WHeroDataMngListTest, FavouritesAreSavedReadBackAndAnnounced) {
    // The counter is guarded by the mutex because posts may arrive on another thread. The
    // condition variable lets the test wait for them instead of sleeping.
    std::mutex mutex;
    std::condition_variable changed;
    int posts = 0;
    auto token = lx::NotificationCenter::default_center().add_observer(
        WHeroDataMng::hero_info_changed_notification, [&](const lx::Notification&) {
            std::lock_guard lock(mutex);
            ++posts;
            changed.notify_all();
        });
    auto wait_for_posts = [&](int count) {
        std::unique_lock lock(mutex);
        // wait_for returns false after ten seconds, so a missing post fails the EXPECT instead of
        // hanging the run.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return posts >= count; });
    };
    auto& defaults = lx::UserDefaults::standard();
    EXPECT_TRUE(mng().get_hero_list({"全部", "收藏"}).empty());

    // An empty key is refused with false and is neither saved nor announced.
    EXPECT_FALSE(mng().set_fav_hero_add("", true));
    EXPECT_TRUE(mng().set_fav_hero_add("libai", true));
    EXPECT_TRUE(mng().set_fav_hero_add("daji", true));
    EXPECT_TRUE(wait_for_posts(2));
    // Favourites are saved as one semicolon-joined string, in the order they were added.
    EXPECT_EQ(defaults.string(WHeroDataMng::fav_defaults_key), "libai;daji");

    // Nothing changes: saved as it was, nothing announced.
    EXPECT_TRUE(mng().set_fav_hero_add("libai", true));
    EXPECT_TRUE(mng().set_fav_hero_add("lianpo", false));

    // A fresh launch reads them back.
    mng().initPara();
    EXPECT_TRUE(mng().check_is_hero_fav("libai"));
    EXPECT_TRUE(mng().check_is_hero_fav("daji"));
    EXPECT_FALSE(mng().check_is_hero_fav("lianpo"));

    EXPECT_TRUE(mng().set_fav_hero_add("libai", false));
    EXPECT_TRUE(mng().set_fav_hero_add("daji", false));
    EXPECT_TRUE(wait_for_posts(4));
    // Removing the last favourite deletes the defaults entry instead of leaving an empty string.
    EXPECT_FALSE(defaults.object(WHeroDataMng::fav_defaults_key));
    EXPECT_FALSE(mng().check_is_hero_fav("daji"));
    {
        std::lock_guard lock(mutex);
        // Exactly four: two adds and two removals. The no-op calls and the reload add none.
        EXPECT_EQ(posts, 4);
    }
    // The observer captures locals by reference, so it is removed before they go out of scope.
    lx::NotificationCenter::default_center().remove_observer(token);
}

TEST_F(WHeroDataMngListTest, FreeWeekComesFromTheSiteAndIsKept) {
    // The site names LIBAI in capitals and the configuration names lianpo. Neither appears in the
    // result, because a non-empty site answer replaces the configuration and keys match case
    // exactly.
    serve_site({"daji", "wuming", "LIBAI"});
    configure({{"ios_week_free", "lianpo"}});

    EXPECT_EQ(keys_of(mng().get_hero_list({"周免"})), (Keys{"daji", "wuming"}));
    EXPECT_TRUE(mng().check_is_hero_week_free("daji"));
    EXPECT_FALSE(mng().check_is_hero_week_free("libai"));  // exact letter case
    EXPECT_FALSE(mng().check_is_hero_week_free(""));
    // The list build and the three checks share one fetch.
    EXPECT_EQ(site_requests(), 1);
}

TEST_F(WHeroDataMngListTest, FreeWeekNamesHeroesByTheirGameIds) {
    // hero_id may be a number or numeric text, and it matches the record's hero_id field. The paid
    // 105 and the unknown 999 are dropped.
    server_.serve(WHeroDataMng::hero_list_path, R"([
        {"hero_id": 109, "pay_type": "hero_free"},
        {"hero_id": "131", "pay_type": "hero_free"},
        {"hero_id": 105, "pay_type": "hero_pay"},
        {"hero_id": 999, "pay_type": "hero_free"}])");
    configure({{"ios_week_free", "lianpo"}});

    // The result follows file order, libai before daji, not the site's order.
    EXPECT_EQ(keys_of(mng().get_hero_list({"周免"})), (Keys{"libai", "daji"}));
    EXPECT_FALSE(mng().check_is_hero_week_free("lianpo"));
}

TEST_F(WHeroDataMngListTest, FreeWeekOfIdsNoHeroCarriesFallsBackToTheConfiguration) {
    server_.serve(WHeroDataMng::hero_list_path, R"([
        {"hero_id": 998, "pay_type": "hero_free"},
        {"hero_id": "997", "pay_type": "hero_free"}])");
    // Every free id is unknown, which counts as naming nothing, so the configured list is used. It
    // comes back in file order: libai, lianpo.
    configure({{"ios_week_free", "lianpo;libai"}});

    EXPECT_EQ(keys_of(mng().get_hero_list({"周免"})), (Keys{"libai", "lianpo"}));
}

TEST_F(WHeroDataMngListTest, FreeHeroIdsReadTextsAndWholeNumbers) {
    struct Case {
        const char* file;
        Keys ids;
    };
    // Whole numbers become their decimal text and strings are kept as they are. Everything else is
    // dropped: non-free entries, missing or empty ids, negative or fractional numbers, arrays, a
    // non-string pay_type, non-object entries, a top level that is not an array, text that is not
    // JSON, and empty text.
    const Case cases[] = {
        {R"([{"hero_id": 131, "pay_type": "hero_free"}, {"hero_id": "libai", "pay_type": "hero_free"}])",
         {"131", "libai"}},
        // Not free, no id, an empty id, ids of other types, entries that are not objects.
        {R"([{"hero_id": 1, "pay_type": "hero_pay"}, {"pay_type": "hero_free"},
             {"hero_id": "", "pay_type": "hero_free"}, {"hero_id": -3, "pay_type": "hero_free"},
             {"hero_id": 1.5, "pay_type": "hero_free"}, {"hero_id": [7], "pay_type": "hero_free"},
             {"hero_id": 7, "pay_type": 1}, 7, "x", null])",
         {}},
        {R"({"hero_id": 1, "pay_type": "hero_free"})", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WHeroDataMng::free_hero_ids(c.file), c.ids) << c.file;
}

TEST_F(WHeroDataMngListTest, FreeWeekFallsBackToTheConfigurationWhenTheSiteNamesNone) {
    serve_site({});
    configure({{"ios_week_free", "lianpo;libai"}});

    // The empty site list falls back to lianpo;libai, and the 坦克 tag then keeps only lianpo.
    EXPECT_EQ(keys_of(mng().get_hero_list({"周免", "坦克"})), (Keys{"lianpo"}));
    // The site changes after the first answer, but the kept answer still rules and no second
    // request is made.
    serve_site({"daji"});
    EXPECT_TRUE(mng().check_is_hero_week_free("libai"));
    EXPECT_FALSE(mng().check_is_hero_week_free("daji"));
    EXPECT_EQ(site_requests(), 1);
}

TEST_F(WHeroDataMngListTest, FreeWeekWithNeitherSourceStaysEmptyForFiveMinutes) {
    // The clock is manual, starting at 1000, so the hold is measured only by advance().
    lx::test::ManualClockScope time(1000);
    server_.serve(WHeroDataMng::hero_list_path, "not found", 404);
    // No ios_week_free is configured and the site answers 404, so neither source names a hero.
    configure({{"ios_new_skin", "libai"}});

    EXPECT_TRUE(mng().get_hero_list({"周免"}).empty());
    EXPECT_EQ(site_requests(), 1);  // once for the list, not once per hero

    // Later list builds do not block on the site again while the empty answer stands.
    serve_site({"lianpo"});
    // 299 seconds later the empty answer still stands, even though the site now names lianpo.
    time.advance(299);
    EXPECT_TRUE(mng().get_hero_list({"周免"}).empty());
    EXPECT_FALSE(mng().check_is_hero_week_free("lianpo"));
    EXPECT_EQ(site_requests(), 1);

    // 301 seconds in total passes the five-minute hold, so the next build asks the site again and
    // sees lianpo.
    time.advance(2);
    EXPECT_EQ(keys_of(mng().get_hero_list({"周免"})), (Keys{"lianpo"}));
    EXPECT_EQ(site_requests(), 2);
}

TEST_F(WHeroDataMngListTest, FreeWeekSiteAddressMayComeFromTheConfiguration) {
    // The configured address is used instead of the official site's path, so the default path
    // counter stays at 0.
    server_.serve("/elsewhere.json", R"([{"hero_id": "daji", "pay_type": "hero_free"}])");
    configure({{"ios_url_hero_list_from_qq", server_.url("/elsewhere.json")}});

    EXPECT_TRUE(mng().check_is_hero_week_free("daji"));
    EXPECT_EQ(site_requests(), 0);
}

TEST_F(WHeroDataMngListTest, NewAndUnpublishedHeroesFromTheUpdateList) {
    // hero_keys holds an empty segment and ghost, which has no record and no detail; both are
    // dropped. xinhero has no file record but is built from detail_xinhero. The unpublished list
    // names it as XINHERO and still matches it, so that lookup ignores case.
    nlohmann::json info = {{"des", "新英雄<br>上线"},
                           {"hero_keys", "daji;;xinhero;ghost"},
                           {"hero_none_keys", "XINHERO"}};
    nlohmann::json detail = {
        {"key", "xinhero"}, {"name", "新英雄"}, {"filter", "法师"}, {"points", "688"}};
    configure({{"update_list_info", info.dump()}, {"detail_xinhero", detail.dump()}});

    ASSERT_TRUE(mng().get_notify_and_new());
    // The notice text is returned as stored, markup included.
    EXPECT_EQ(mng().get_notify_and_new()->value("des", ""), "新英雄<br>上线");
    EXPECT_EQ(keys_of(mng().get_new_hero({})), (Keys{"daji", "xinhero"}));
    EXPECT_EQ(keys_of(mng().get_new_hero({"团控"})), (Keys{"daji"}));
    EXPECT_TRUE(mng().is_hero_unpublish("xinhero"));
    EXPECT_FALSE(mng().is_hero_unpublish("daji"));
    EXPECT_FALSE(mng().is_hero_unpublish(""));
}

TEST_F(WHeroDataMngListTest, ConfigurationTextsAreCutToWhatALabelShows) {
    // A notice of 214 KB of three-byte characters, and a change log as long.
    std::string notice;
    // The loop appends one three-byte character at a time until the text reaches 214 × 1024 =
    // 219136 bytes.
    while (notice.size() < 214 * 1024)
        notice += "公";
    nlohmann::json info = {{"des", notice}, {"hero_keys", "daji"}};
    nlohmann::json log = {{"log_des", notice}, {"libai", {{"change", "削弱"}, {"log", notice}}}};
    configure({{"update_list_info", info.dump()}, {"log_change", log.dump()}});

    const std::string des = mng().get_notify_and_new()->value("des", "");
    EXPECT_LE(des.size(), WComFunc::label_text_limit);
    // The cut lands within one character of the limit and, being valid UTF-8 and a prefix, falls
    // between characters rather than inside one.
    EXPECT_GT(des.size(), WComFunc::label_text_limit - 3);
    EXPECT_TRUE(lx::Text::is_valid_utf8(des));  // cut between characters
    EXPECT_EQ(notice.compare(0, des.size(), des), 0);
    // The oversized notice does not stop the hero keys from being read.
    EXPECT_EQ(keys_of(mng().get_new_hero({})), (Keys{"daji"}));
    EXPECT_LE(mng().get_hero_total_des()->size(), WComFunc::label_text_limit);
    EXPECT_LE(mng().get_hero_modify_des("libai")->value("log", "").size(),
              WComFunc::label_text_limit);
}

TEST_F(WHeroDataMngListTest, UpdateListIsRetriedWhileMissingThenKept) {
    // Text that is not JSON yields no update list and is not kept, so the next call reads the
    // configuration again.
    configure({{"update_list_info", "not json"}});
    EXPECT_FALSE(mng().get_notify_and_new());
    EXPECT_FALSE(mng().is_hero_unpublish("daji"));

    configure({{"update_list_info", R"({"hero_keys": "daji", "hero_none_keys": "daji"})"}});
    EXPECT_TRUE(mng().is_hero_unpublish("daji"));

    // Once a valid update list has been read it is kept: the later value, which drops daji, is
    // ignored.
    configure({{"update_list_info", R"({"hero_keys": "libai", "hero_none_keys": ""})"}});
    EXPECT_TRUE(mng().is_hero_unpublish("daji"));
    EXPECT_EQ(keys_of(mng().get_new_hero({})), (Keys{"daji"}));
}

TEST_F(WHeroDataMngListTest, BuffedAndNerfedHeroesCarryTheirEntryBesideTheSharedRecord) {
    // ghost has no record and wuming's entry is not an object, so neither yields a listed hero.
    nlohmann::json log = {
        {"log_des", "平衡调整"},
        {"lianpo", {{"change", "增强"}, {"log", "更硬"}}},
        {"daji", {{"change", "削弱"}, {"log", "更软"}}},
        {"LIBAI", {{"change", "削弱"}, {"log", "伤害降低"}}},  // a key in other letter case
        {"ghost", {{"change", "增强"}, {"log", "无此英雄"}}},
        {"wuming", "not an entry"},
    };
    configure({{"log_change", log.dump()}});

    auto stronger = mng().get_stronger_hero({});
    ASSERT_EQ(keys_of(stronger), (Keys{"lianpo"}));
    // change_desc carries the whole log entry for that hero, not only its text.
    EXPECT_EQ(stronger[0]->change_desc, log["lianpo"]);
    // Only daji is in the weaker list, although LIBAI is also marked 削弱. Yet
    // get_hero_modify_des("libai") below finds the LIBAI entry, so that lookup ignores case while
    // the list does not.
    EXPECT_EQ(keys_of(mng().get_weaker_hero({})), (Keys{"daji"}));
    EXPECT_TRUE(mng().get_weaker_hero({"坦克"}).empty());
    EXPECT_EQ(mng().get_hero_modify_des("libai"), log["LIBAI"]);
    EXPECT_FALSE(mng().get_hero_modify_des("wuming"));
    EXPECT_EQ(mng().get_hero_total_des(), "平衡调整");

    // The entry shares the loaded record; other lists carry no change text.
    EXPECT_EQ(stronger[0]->record, mng().get_hero("lianpo"));
    EXPECT_TRUE(mng().get_hero_list({"坦克"})[0]->change_desc.is_null());
}

TEST_F(WHeroDataMngListTest, PricesComeFromTheConfigurationWithTheRecordAsFallback) {
    configure({{"detail_libai", R"({"points": "488"})"}, {"detail_lianpo", R"({"skill": []})"}});

    // get_hero_price only returns what get_hero_price_KX stored, so before that call it has
    // nothing.
    EXPECT_FALSE(mng().get_hero_price("libai"));  // never computes
    // gold comes from the file record, and points comes from the configuration, 488 replacing the
    // record's 588.
    nlohmann::json online = {{"gold", "18888"}, {"points", "488"}};
    EXPECT_EQ(mng().get_hero_price_KX("libai"), online);
    EXPECT_EQ(mng().get_hero_price("libai"), online);

    // No online price: nothing the first time, the marker from then on.
    EXPECT_FALSE(mng().get_hero_price_KX("lianpo"));
    EXPECT_EQ(mng().get_hero_price_KX("lianpo"), nlohmann::json(WHeroDataMng::no_price_marker));
    EXPECT_FALSE(mng().get_hero_price_KX(""));
}

TEST_F(WHeroDataMngListTest, CellKeysGoBesideTheRecordsAndChooseThePricesShown) {
    // hero_keys is empty but daji is listed as unpublished, so the two cells differ in that flag.
    configure({{"detail_libai", R"({"points": "488"})"},
               {"update_list_info", R"({"hero_keys": "", "hero_none_keys": "daji"})"}});
    // libai's price is fetched before the list is built, so its cell can use the fetched price.
    mng().get_hero_price_KX("libai");

    auto list = mng().get_hero_list({});
    for (auto& hero : list)
        mng().setup_tmp_keys(*hero);

    const auto& libai = *list[0];
    EXPECT_EQ(libai.unpublished, false);
    EXPECT_EQ(WHeroDataMng::shown_price(libai),
              (nlohmann::json{{"gold", "18888"}, {"points", "488"}}));
    const auto& daji = *list[1];
    EXPECT_EQ(daji.unpublished, true);
    // daji's price was never fetched, so the cell carries the not-fetched marker, and shown_price
    // falls back to the record's gold.
    EXPECT_EQ(daji.price, nlohmann::json(WHeroDataMng::price_not_fetched_marker));
    EXPECT_EQ(WHeroDataMng::shown_price(daji), (nlohmann::json{{"gold", "8888"}}));

    // Already set: left as drawn first.
    mng().get_hero_price_KX("daji");
    // A price fetched after the cell was set up does not replace the marker, because
    // setup_tmp_keys leaves a value that is already set.
    mng().setup_tmp_keys(*list[1]);
    EXPECT_EQ(daji.price, nlohmann::json(WHeroDataMng::price_not_fetched_marker));

    // The records are the manager's own, untouched; a new list starts without working values.
    EXPECT_EQ(list[0]->record, mng().get_hero("libai"));
    // The working values live on the list entries, so a list built afresh starts with a null
    // price.
    EXPECT_FALSE(mng().get_hero_list({})[0]->price);
}
