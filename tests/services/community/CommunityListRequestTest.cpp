/*
 * Tests the community list requests against a seeded community. Before each test the fixture
 * writes a seed file into a bundle under home(), points AppPaths at it and switches to the seeded
 * backend. Tests log in guests and write through CommunityWriteRequests, then read through
 * first_page, next_page and fetchLocalPage. They check item counts, that a record's live object is
 * reused, page size caps, visitor limits, queued fetches, private message order and keyword
 * changes. Each asynchronous call is made to block with wait_done or wait_for from the
 * CommunityTest base, so the steps of a test run in the order written.
 */
#include <gtest/gtest.h>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "services/community/CommunityAlbum.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityLike.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityNotification.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/FloodingCommunityBackend.h"

using nlohmann::json;

namespace {

// These ids match the two seeded topics and the seeded user, so requests built from them find
// seeded records.
constexpr const char* topic_a = "56a48b1bee78503a415996ae";
constexpr const char* topic_b = "56a48b157019c94c942bc1b2";
constexpr const char* editor = "aaaaaaaaaaaaaaaaaaaaaaa1";
// Same latitude and longitude as the seeded place, so nearby requests centred here find that place
// and every post made by post_in.
const CommunityCoordinate here{39.9087, 116.3975};

class CommunityListRequestTest : public lx::test::CommunityTest {
protected:
    // The base SetUp must run first so that home() is usable. The seed must be written, and the
    // resource dir set, before use_seeded_community runs.
    void SetUp() override {
        CommunityTest::SetUp();
        const auto bundle = home() / "bundle";
        lx::FileSystem::create_directories(bundle / "community");
        // The seed holds one recommended user, two topics of which only topic_a is recommended,
        // one notice by the editor and one place. Several expected counts below come straight from
        // these: AllTopics 2, RecommendedTopics 1, RecommendedUsers 1, SystemNotices 1,
        // NearbyPlaces 1.
        lx::FileSystem::write_file_atomic(bundle / "community" / "seed.json", R"({
          "users": [{"id": "aaaaaaaaaaaaaaaaaaaaaaa1", "name": "灵犀小编", "atype": 1, "rights": 3,
                     "recommended": 1}],
          "topics": [{"id": "56a48b1bee78503a415996ae", "name": "出装分享", "description": "装备",
                      "recommended": 1, "sort_order": 1},
                     {"id": "56a48b157019c94c942bc1b2", "name": "连招心得", "description": "连招",
                      "sort_order": 2}],
          "notices": [{"id": "aaaaaaaaaaaaaaaaaaaaaab1", "creator": "aaaaaaaaaaaaaaaaaaaaaaa1",
                       "content": "欢迎", "age_minutes": 5}],
          "places": [{"name": "天安门", "address": "东城区", "lat": 39.9087, "lon": 116.3975}]
        })");
        lx::AppPaths::set_resource_dir(bundle);
        use_seeded_community();
    }

    void TearDown() override {
        CommunityTest::TearDown();
        // Cleared after the base teardown, so a later test never resolves resources into this
        // bundle.
        lx::AppPaths::set_resource_dir({});
    }

    // Posts a post in a topic, with a place and a mention, as the login user.
    std::shared_ptr<CommunityFeed> post_in(const char* topic,
                                           const std::string& text,
                                           std::shared_ptr<CommunityUser> mention = nullptr) {
        // Every post made here carries the same location and one topic. That is why both posts in
        // the first test count in NearbyFeeds.
        CommunityFeedDraft draft;
        draft.text = text;
        auto topic_record = std::make_shared<CommunityTopic>();
        topic_record->topicID = topic;
        draft.topics = {topic_record};
        draft.location = here;
        draft.locationDescription = "天安门";
        if (mention)
            draft.atUsers = {mention};
        std::shared_ptr<CommunityFeed> feed;
        // wait_done yields an optional error, so EXPECT_FALSE means the write succeeded. feed
        // stays null if the reply holds no items.
        EXPECT_FALSE(wait_done([&](auto done) {
            CommunityWriteRequests::postFeed(draft, [&, done](auto items, auto error) {
                if (items && !items->empty())
                    feed = std::dynamic_pointer_cast<CommunityFeed>(items->front());
                done(error);
            });
        }));
        return feed;
    }

    // Logs in again as an earlier guest: its install secret proves it.
    void switch_to(const std::string& secret) {
        // The login is dropped and the stored secret replaced before login is called with an empty
        // account. The login is then decided only by the install secret. An ASSERT failure here
        // ends only this helper, not the calling test.
        CommunitySession::shareInstance().dropLogin();
        CommunityStore::shared().set_value("install_secret", secret);
        ASSERT_TRUE(wait_done([](auto done) {
                        CommunityWriteRequests::login(CommunityUserAccount{},
                                                      [done](auto, auto error) { done(error); });
                    }) == std::nullopt);
    }
};

TEST_F(CommunityListRequestTest, EveryKindListsThroughTheClient) {
    auto bob = login_guest("鲍勃");
    // Read now, because Alice's login below replaces the session and its secret.
    const std::string bob_secret = CommunitySession::shareInstance().installSecret();
    auto bob_post = post_in(topic_a, "鲍勃的出装 后羿");
    ASSERT_TRUE(bob_post);
    // From here on every write is made by Alice.
    auto alice = login_guest("爱丽丝");
    auto alice_post = post_in(topic_b, "爱丽丝 提到 鲍勃", bob);
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = topic_a;
    // Each of these writes feeds a count below: following Bob and topic_a, liking, favouriting and
    // commenting on Bob's post.
    EXPECT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followUser(bob, true, done); }));
    EXPECT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followTopic(topic, true, done); }));
    EXPECT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::likeFeed(bob_post, true, done); }));
    EXPECT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::favouriteFeed(bob_post, true, done); }));
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::commentFeed(bob_post, "好出装", nullptr, "", {},
                                            [done](auto, auto error) { done(error); });
    }));
    auto admin = std::make_shared<CommunityUser>();
    admin->uid = editor;
    std::shared_ptr<CommunityPrivateLetter> letter;
    // A message to the editor creates a letter. openPrivateChat then returns that letter, with
    // this message as its last one.
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::sendPrivateMessage("你好小编", admin,
                                                   [&, done](auto, auto error) { done(error); });
    }));
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::openPrivateChat(admin, [&, done](auto opened, auto error) {
            letter = opened;
            done(error);
        });
    }));
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->last_message->content, "你好小编");

    // As Alice: the kinds that read her follows, favourites and comments.
    struct Case {
        std::shared_ptr<CommunityListRequest> request;
        size_t count;
    };
    // Worked counts: topic_a holds only Bob's post, so the topic lists give 1. NewFeeds gives 2
    // for both posts. FavouriteFeeds and FeedLikes each give 1, from the single favourite and
    // like. Alice follows only Bob and Bob's only fan is Alice, so the followings and fans lists
    // give 1 each. Kinds with nothing marked top, recommended or put in an album give 0.
    const std::vector<Case> as_alice = {
        {std::make_shared<TopicFeedsListRequest>(topic_a, 20, 0, true), 1},
        {std::make_shared<TopicFeedsListRequest>(topic_a, 20, 1, false), 1},
        {std::make_shared<TopicTopFeedsListRequest>(20, topic_a), 0},
        {std::make_shared<TopicRecommendedFeedsListRequest>(topic_a, 20), 0},
        {std::make_shared<TopicHotFeedsListRequest>(topic_a, 20, 7), 1},
        {std::make_shared<HotFeedsListRequest>(20, 1), 2},
        {std::make_shared<TopFeedsListRequest>(20), 0},
        {std::make_shared<RecommendedFeedsListRequest>(20), 0},
        {std::make_shared<NewFeedsListRequest>(20), 2},
        {std::make_shared<FollowedFeedsListRequest>(20), 2},
        {std::make_shared<FriendFeedsListRequest>(20), 1},
        {std::make_shared<UserFeedsListRequest>(bob->uid, 20), 1},
        {std::make_shared<FeedSearchListRequest>("后羿 出装", 20), 1},
        {std::make_shared<NearbyFeedsListRequest>(here, 20), 2},
        {std::make_shared<FavouriteFeedsListRequest>(), 1},
        {std::make_shared<OneFeedRequest>(bob_post->feedID, json::object()), 1},
        {std::make_shared<UserProfileRequest>(bob->uid, ""), 1},
        {std::make_shared<FollowingsListRequest>(alice->uid, 20), 1},
        {std::make_shared<FansListRequest>(bob->uid, 20), 1},
        {std::make_shared<RecommendedUsersListRequest>(20), 1},
        {std::make_shared<TopicActiveUsersListRequest>(topic_a, 20), 2},
        {std::make_shared<UserSearchListRequest>("鲍", 20), 1},
        {std::make_shared<NearbyUsersListRequest>(here, 20), 0},
        {std::make_shared<AllTopicsListRequest>(20), 2},
        {std::make_shared<RecommendedTopicsListRequest>(20), 1},
        {std::make_shared<FollowedTopicsListRequest>(alice->uid, 20), 1},
        {std::make_shared<FeedCommentsListRequest>(bob_post->feedID, std::nullopt, 0, 20), 1},
        {std::make_shared<FeedLikesListRequest>(bob_post->feedID, 20), 1},
        {std::make_shared<SentCommentsListRequest>(20), 1},
        {std::make_shared<SystemNoticesListRequest>(20), 1},
        {std::make_shared<PrivateLettersListRequest>(20), 1},
        {std::make_shared<PrivateMessagesListRequest>(20, editor, letter->letter_id), 1},
        {std::make_shared<UserAlbumListRequest>(20, alice->uid), 0},
        {std::make_shared<NearbyPlacesRequest>(here), 1},
    };
    // ASSERT_FALSE stops at the first failing kind. The error code is only read when the assertion
    // fails, so a null error is never dereferenced.
    for (const auto& c : as_alice) {
        auto page = first_page(c.request);
        ASSERT_FALSE(page.error) << c.request->kindName() << " " << page.error->code;
        EXPECT_EQ(page.items->size(), c.count) << c.request->kindName();
    }

    // As Bob: what others did to him.
    switch_to(bob_secret);
    auto mentions = first_page(std::make_shared<MentionFeedsListRequest>(20));
    auto received = first_page(std::make_shared<ReceivedCommentsListRequest>(20));
    auto likes = first_page(std::make_shared<ReceivedLikesListRequest>(20));
    // These three come from Alice's mention in her post, her comment and her like.
    ASSERT_TRUE(mentions.items && received.items && likes.items);
    ASSERT_EQ(mentions.items->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityFeed>(mentions.items->front())->feedID,
              alice_post->feedID);
    ASSERT_EQ(received.items->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityComment>(received.items->front())->content,
              "好出装");
    ASSERT_EQ(likes.items->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityLike>(likes.items->front())->creator->uid,
              alice->uid);
}

TEST_F(CommunityListRequestTest, LocalPageAnswersTheStoredFirstPageWithLiveRecordsWinning) {
    login_guest("作者");
    auto older = post("较早的帖子");
    auto request = std::make_shared<NewFeedsListRequest>(20);
    // Before any page has been fetched nothing is stored. fetchLocalPage then answers with an
    // empty list, not an error.
    std::optional<CommunityItems> local;
    ASSERT_TRUE(wait_done([&](auto done) {
                    request->fetchLocalPage([&, done](auto items, auto error) {
                        local = std::move(items);
                        done(error);
                    });
                }) == std::nullopt);
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->empty());  // nothing stored yet

    // Fetching page 1 stores it, and its item is the same object that post returned.
    auto first = first_page(request);
    ASSERT_EQ(first.items->size(), 1u);
    EXPECT_EQ(first.items->front(), older);  // one live object per id
    // Changed only in memory, so a later local read that shows 42 must be handing back this live
    // object, not the stored copy.
    older->likes_count = 42;                 // a screen's change in memory

    // A later visit: the stored page comes back, the live record in place of its stored copy.
    auto again = std::make_shared<NewFeedsListRequest>(20);
    wait_done([&](auto done) {
        again->fetchLocalPage([&, done](auto items, auto error) {
            local = std::move(items);
            done(error);
        });
    });
    ASSERT_EQ(local->size(), 1u);
    EXPECT_EQ(local->front(), older);
    EXPECT_EQ(older->likes_count, 42);

    // Deleted here: the stored page stops showing it. A new post shows only after page 1.
    EXPECT_FALSE(wait_done([&](auto done) { CommunityWriteRequests::deleteFeed(older, done); }));
    auto newer = post("新帖子");
    wait_done([&](auto done) {
        again->fetchLocalPage([&, done](auto items, auto error) {
            local = std::move(items);
            done(error);
        });
    });
    EXPECT_TRUE(local->empty());
    auto refreshed = first_page(again);
    ASSERT_EQ(refreshed.items->size(), 1u);
    EXPECT_EQ(refreshed.items->front(), newer);
}

TEST_F(CommunityListRequestTest, APageHoldsNoMoreThanItAsked) {
    // Against this backend every case expects exactly its asked count, on the first page, the next
    // page and the stored first page.
    CommunityService::setBackend(std::make_shared<lx::test::FloodingCommunityBackend>(500));
    struct Case {
        std::shared_ptr<CommunityListRequest> request;
        size_t most;
    };
    const Case cases[] = {
        {std::make_shared<NewFeedsListRequest>(20), 20},
        {std::make_shared<TopicFeedsListRequest>(topic_a, 10, 0, true), 10},
        {std::make_shared<FansListRequest>(editor, 20), 20},
        {std::make_shared<AllTopicsListRequest>(20), 20},
        {std::make_shared<FeedCommentsListRequest>("f0", std::nullopt, 0, 20), 20},
        {std::make_shared<FeedLikesListRequest>("f0", 20), 20},
        {std::make_shared<SystemNoticesListRequest>(20), 20},
        {std::make_shared<PrivateLettersListRequest>(20), 20},
        {std::make_shared<PrivateMessagesListRequest>(20, editor, "f0"), 20},
        {std::make_shared<UserAlbumListRequest>(30, editor), 30},
        {std::make_shared<OneFeedRequest>("f0", json::object()), 1},
        // Asking no count: the most a page of the backend holds.
        {std::make_shared<NearbyPlacesRequest>(here), CommunityListRequest::kMaxUnaskedPageItems},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request->kindName());
        auto first = first_page(c.request);
        ASSERT_TRUE(first.items);
        EXPECT_EQ(first.items->size(), c.most);
        auto next = next_page(c.request);
        ASSERT_TRUE(next.items);
        EXPECT_EQ(next.items->size(), c.most);
        // The stored first page holds no more either.
        std::optional<CommunityItems> local;
        wait_done([&](auto done) {
            c.request->fetchLocalPage([&, done](auto items, auto error) {
                local = std::move(items);
                done(error);
            });
        });
        ASSERT_TRUE(local);
        EXPECT_EQ(local->size(), c.most);
    }

    // A first page stored whole by an earlier build comes back as a page too.
    json stored = json::array();
    for (int i = 0; i < 500; ++i)
        stored.push_back({{"id", "s" + std::to_string(i)}});
    CommunityStore::shared().store_page("HotFeeds|{\"days\":1}|20|visitor", "", stored, true, true);
    auto hot = std::make_shared<HotFeedsListRequest>(20, 1);
    std::optional<CommunityItems> local;
    wait_done([&](auto done) {
        hot->fetchLocalPage([&, done](auto items, auto error) {
            local = std::move(items);
            done(error);
        });
    });
    ASSERT_TRUE(local);
    EXPECT_EQ(local->size(), 20u);
}

TEST_F(CommunityListRequestTest, VisitorsStopAtPageOneAndAreToldBeforeTheCompletion) {
    login_guest("作者");
    for (int i = 0; i < 3; ++i)
        post("帖子" + std::to_string(i));
    // After logout the requests below run as a visitor.
    CommunitySession::shareInstance().logout();

    std::vector<std::string> events;
    auto token = lx::NotificationCenter::default_center().add_observer(
        CommunityService::userDidNotLoginNotification,
        [&](const lx::Notification&) { events.push_back("notification"); });
    // A page size of 2 with 3 posts leaves a next page. has_next is true, yet the visitor may not
    // read it, so canReadNextPage turns false.
    auto request = std::make_shared<NewFeedsListRequest>(2);
    EXPECT_TRUE(request->canReadNextPage());
    auto first = first_page(request);
    ASSERT_FALSE(first.error);
    EXPECT_TRUE(first.has_next);
    EXPECT_FALSE(request->canReadNextPage());

    bool done = false;
    // Fetching anyway yields no items and the error code the test expects. The not-logged-in
    // notification is posted before this completion runs.
    request->fetchNextPage([&](auto items, bool, auto error) {
        events.push_back("completion");
        EXPECT_FALSE(items);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, 10003);
        done = true;
    });
    ASSERT_TRUE(wait_for([&] { return done; }));
    EXPECT_EQ(events, (std::vector<std::string>{"notification", "completion"}));
    // The failed fetch leaves the cursor untouched, so the next page is still reported as there.
    EXPECT_TRUE(request->hasNextPage());  // an error leaves the cursor as it was
    lx::NotificationCenter::default_center().remove_observer(token);

    // Topic lists let visitors read on.
    auto topics = std::make_shared<AllTopicsListRequest>(1);
    EXPECT_FALSE(first_page(topics).error);
    EXPECT_TRUE(topics->canReadNextPage());
    EXPECT_EQ(next_page(topics).items->size(), 1u);
}

// Page size 2 over 3 posts gives pages of 2, then 1, then an empty read past the end.
TEST_F(CommunityListRequestTest, FetchesRunOneAtATimeAndStopAfterTheLastPage) {
    login_guest("作者");
    for (int i = 0; i < 3; ++i)
        post("帖子" + std::to_string(i));
    auto request = std::make_shared<NewFeedsListRequest>(2);
    std::vector<size_t> sizes;
    std::vector<bool> more;
    auto record = [&](auto items, bool has_next, auto) {
        // 99 marks a completion that came with no items.
        sizes.push_back(items ? items->size() : 99);
        more.push_back(has_next);
    };
    // Asked together: the second waits for the first, so it reads page 2, not page 1 again.
    request->fetchNextPage(record);
    request->fetchNextPage(record);
    request->fetchNextPage(record);
    ASSERT_TRUE(wait_for([&] { return sizes.size() == 3; }));
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(more, (std::vector<bool>{true, false, false}));
}

TEST_F(CommunityListRequestTest, PrivateMessagesReadOldestFirstThenOlderPagesNewestFirst) {
    login_guest("玩家");
    auto admin = std::make_shared<CommunityUser>();
    admin->uid = editor;
    // Five messages are sent in order, so the letter holds "第1条" up to "第5条".
    for (int i = 1; i <= 5; ++i) {
        ASSERT_FALSE(wait_done([&](auto done) {
            CommunityWriteRequests::sendPrivateMessage("第" + std::to_string(i) + "条", admin,
                                                       [done](auto, auto error) { done(error); });
        }));
    }
    std::shared_ptr<CommunityPrivateLetter> letter;
    wait_done([&](auto done) {
        CommunityWriteRequests::openPrivateChat(admin, [&, done](auto opened, auto error) {
            letter = opened;
            done(error);
        });
    });
    ASSERT_TRUE(letter);
    // A page size of 2 over five messages: page 1 holds the newest two, oldest first. Each later
    // page steps back in time, newest first: 3 and 2, then 1.
    auto request = std::make_shared<PrivateMessagesListRequest>(2, editor, letter->letter_id);
    auto texts = [](const Page& page) {
        std::vector<std::string> out;
        for (const auto& item : *page.items)
            out.push_back(std::dynamic_pointer_cast<CommunityPrivateMessage>(item)->content);
        return out;
    };
    EXPECT_EQ(texts(first_page(request)), (std::vector<std::string>{"第4条", "第5条"}));
    EXPECT_EQ(texts(next_page(request)), (std::vector<std::string>{"第3条", "第2条"}));
    EXPECT_EQ(texts(next_page(request)), (std::vector<std::string>{"第1条"}));

    // Only a member reads a letter.
    login_guest("旁人");
    auto page =
        first_page(std::make_shared<PrivateMessagesListRequest>(2, editor, letter->letter_id));
    ASSERT_TRUE(page.error);
    EXPECT_EQ(page.error->code, 10004);
}

TEST_F(CommunityListRequestTest, TopicSearchStartsAgainWhenTheKeywordsChange) {
    auto request = std::make_shared<TopicSearchListRequest>();
    // An empty keyword lists nothing, without an error.
    EXPECT_TRUE(first_page(request).items->empty());  // "" lists nothing
    request->setKeywords("连招");
    auto page = first_page(request);
    ASSERT_EQ(page.items->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityTopic>(page.items->front())->name, "连招心得");

    // A reply fetched under the old keywords reaches its own completion only.
    request->setKeywords("出装");
    bool done = false;
    // This fetch is made under "出装". Its completion still receives the "出装" results after the
    // keywords change again.
    request->fetchFirstPage([&](auto items, bool, auto) {
        done = true;
        ASSERT_TRUE(items);
        EXPECT_EQ(std::dynamic_pointer_cast<CommunityTopic>(items->front())->name, "出装分享");
    });
    // Set before the reply arrives. The reply must then leave the request's keywords and cursor
    // alone, so hasNextPage stays false.
    request->setKeywords("连招");
    ASSERT_TRUE(wait_for([&] { return done; }));
    EXPECT_FALSE(request->hasNextPage());
    EXPECT_EQ(request->keywords(), "连招");
}

}  // namespace
