/*
 * Checks the demo content that a fresh app home gets through the community service. SetUp seeds
 * the community, then the tests page through lists as a visitor or as a guest and check counts,
 * the texts of structured posts and search. every_post walks NewFeedsListRequest pages until one
 * has no items or no next page. expect_known_keys holds each structured post's block items and
 * heading against the game data managers for items, runes and heroes.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Settings.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityNotification.h"
#include "services/community/CommunityService.h"
#include "tests/support/CommunityTest.h"

using nlohmann::json;

namespace {

// The demo content the build makes (Resource/community/seed.json), on a fresh app home.
class CommunityBackendSeedTest : public lx::test::CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        use_seeded_community();
    }

    std::vector<std::shared_ptr<CommunityFeed>> every_post() {
        std::vector<std::shared_ptr<CommunityFeed>> posts;
        auto request = std::make_shared<NewFeedsListRequest>(20);
        // Stops on a page without items or without a next page. An error on a page is recorded,
        // but the loop still goes on to the items check.
        for (auto page = first_page(request);; page = next_page(request)) {
            EXPECT_FALSE(page.error);
            if (!page.items)
                break;
            for (const auto& item : *page.items)
                posts.push_back(std::dynamic_pointer_cast<CommunityFeed>(item));
            if (!page.has_next)
                break;
        }
        return posts;
    }

    // Whether the structured post names only what the game data holds.
    static void expect_known_keys(const json& post) {
        // type_key chooses which data manager must know each block item. Any kind other than item,
        // rune or team is treated as holding hero ability keys.
        const std::string kind = post["type_key"];
        const std::string title_pre = post["title_pre"];
        for (const auto& block : post["blocks"]) {
            // A block without an items array yields an empty one and checks nothing.
            for (const auto& key_value : block.value("items", json::array())) {
                const std::string key = key_value;
                if (kind == "globe_share_item") {
                    EXPECT_TRUE(WItemDataMng::shareInstance().get_item(key)) << key;
                } else if (kind == "globe_share_rune") {
                    EXPECT_TRUE(WRuneDataMng::shareInstance().get_rune(key)) << key;
                } else if (kind == "globe_share_team") {
                    EXPECT_TRUE(WHeroDataMng::shareInstance().get_hero(key)) << key;
                } else {
                    // Skill keys are the hero's ability keys.
                    const std::string hero = key.substr(0, key.rfind('_'));
                    auto record = WHeroDataMng::whole(WHeroDataMng::shareInstance().get_hero(hero));
                    // ASSERT inside this helper leaves only the helper, not the test, when the
                    // hero has no record.
                    ASSERT_TRUE(record) << key;
                    bool found = false;
                    for (const auto& ability : (*record)["ability"])
                        found = found || ability.value("key", "") == key;
                    EXPECT_TRUE(found) << key;
                }
            }
        }
        // Hero-bound kinds begin with the hero's display name.
        for (const char* word : {"出装", "连招", "符文"}) {
            const auto at = title_pre.find(word);
            if (at != std::string::npos && kind != "globe_share_team") {
                EXPECT_TRUE(WHeroDataMng::shareInstance().get_hero_by_name(title_pre.substr(0, at)))
                    << title_pre;
            }
        }
    }
};

TEST_F(CommunityBackendSeedTest, TheBackendOpensOnItsFirstRequestOnly) {
    auto backend = CommunityService::backend();
    // Only asking for the backend must not create the store file; the first list request does.
    EXPECT_FALSE(std::filesystem::exists(home() / "community" / "backend.sqlite"));
    first_page(std::make_shared<AllTopicsListRequest>(20));
    EXPECT_TRUE(std::filesystem::exists(home() / "community" / "backend.sqlite"));
}

TEST_F(CommunityBackendSeedTest, AFreshHomeStartsWithTheDemoContent) {
    // A visitor sees page 1 of the newest posts and every topic.
    auto newest = first_page(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_FALSE(newest.error);
    // 20 is the page size, so this shows only that the first page is full.
    EXPECT_EQ(newest.items->size(), 20u);
    auto topics = first_page(std::make_shared<AllTopicsListRequest>(20));
    EXPECT_EQ(topics.items->size(), 8u);
    auto announcements = first_page(std::make_shared<TopFeedsListRequest>(20));
    ASSERT_EQ(announcements.items->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityFeed>(announcements.items->front())->type, 1);

    // The rest runs as a signed-in guest, so the counts that follow are the ones a guest sees.
    login_guest("新玩家");
    auto posts = every_post();
    EXPECT_EQ(posts.size(), 47u);  // the deleted one is not listed
    int structured = 0;
    bool deleted_forward = false;
    bool pictures = false;
    for (const auto& post : posts) {
        // A forward whose origin was deleted by its author is still listed.
        if (post->origin_feed && post->origin_feed->status == CommunityFeed::DeletedByAuthor)
            deleted_forward = true;
        if (post->image_urls.size() == 3 && post->locationModel())
            pictures = true;
        // rfind at position 0 is a starts-with test for json:{", and posts without that prefix are
        // skipped.
        if (!post->text || post->text->rfind("json:{\"", 0) != 0)
            continue;
        ++structured;
        // substr(5) drops the five-byte json: prefix, which leaves the object text.
        auto object = lx::JsonReader::parse(post->text->substr(5));
        ASSERT_TRUE(object && object->is_object()) << *post->text;
        // JsonReader sorts members; the text itself keeps the written order.
        const auto& text = *post->text;
        EXPECT_LT(text.find("\"title_pre\""), text.find("\"title\""));
        EXPECT_LT(text.find("\"type_key\""), text.find("\"blocks\""));
        EXPECT_EQ(text.find("\\u"), std::string::npos);  // Chinese stays plain
        expect_known_keys(*object);
    }
    EXPECT_EQ(structured, 6);
    EXPECT_TRUE(deleted_forward);
    EXPECT_TRUE(pictures);

    auto notices = first_page(std::make_shared<SystemNoticesListRequest>(20));
    ASSERT_EQ(notices.items->size(), 1u);
    auto places =
        first_page(std::make_shared<NearbyPlacesRequest>(CommunityCoordinate{39.9087, 116.3975}));
    // At least 10 places near the given point, not an exact count.
    EXPECT_GE(places.items->size(), 10u);
    auto teamups = first_page(std::make_shared<FeedSearchListRequest>("苹果微信1区", 10));
    EXPECT_EQ(teamups.items->size(), 1u);
}

// A structured post is found by what its card shows (heading, title, block names and texts),
// never by the keys and game-data keys of its stored object; long keywords go through the index,
// short ones through the scan.
TEST_F(CommunityBackendSeedTest, SearchMatchesWhatAStructuredPostShows) {
    const struct {
        const char* keywords;
        std::vector<std::string> ids;
    } cases[] = {
        {"json", {}},
        {"_", {}},
        {"globe_share_item", {}},
        {"title_pre", {}},
        {"des", {}},
        {"tiejian", {}},  // an item of both builds
        {"\"", {}},
        {"后羿暴力输出流", {"5c7a40000000000000000001"}},
        {"出装:李白", {"5c7a40000000000000000002"}},  // the heading and the title as one line
        {"出门装备", {"5c7a40000000000000000001", "5c7a40000000000000000002"}},
        {"六神装", {"5c7a40000000000000000001", "5c7a40000000000000000002"}},
        {"收割 大招", {"5c7a40000000000000000003"}},
        {"每晚8点", {"5c7a40000000000000000005"}},
        {"鹰眼", {"5c7a40000000000000000006"}},
    };
    // Found ids are sorted before comparing, so each case lists its expected ids in sorted order
    // and the search order is not checked.
    for (const auto& c : cases) {
        auto page = first_page(std::make_shared<FeedSearchListRequest>(c.keywords, 20));
        ASSERT_FALSE(page.error) << c.keywords;
        std::vector<std::string> ids;
        // A page without items counts as no match.
        for (const auto& item : page.items.value_or(CommunityItems{}))
            ids.push_back(std::dynamic_pointer_cast<CommunityFeed>(item)->feedID);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.keywords;
    }
}

}  // namespace
