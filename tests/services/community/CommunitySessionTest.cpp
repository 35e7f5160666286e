#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/graphics/JpegEncoder.h"
#include "services/community/CommunityClient.h"
#include "services/community/CommunityDraftPictures.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/CommunityBackend.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDecodeBudget.h"
#include "tests/support/SamePixels.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/UnopenableClientStore.h"

namespace {

// Stands before the backend in use and loses the answers to one operation: the backend does the
// work, and the client hears a failure in its place, as when its process ended (or its
// transfer was cut) before the answer came. `on_send` sees each such request as it goes.
class LostAnswers : public CommunityBackend {
public:
    LostAnswers(std::shared_ptr<CommunityBackend> inner,
                std::string op,
                std::function<void(const nlohmann::json&)> on_send = {})
        : inner_(std::move(inner)), op_(std::move(op)), on_send_(std::move(on_send)) {}

    void send(nlohmann::json request, ReplyHandler done) override {
        if (request.value("op", "") != op_) {
            inner_->send(std::move(request), std::move(done));
            return;
        }
        if (on_send_)
            on_send_(request);
        inner_->send(std::move(request), [lost = lost_, done](nlohmann::json reply) {
            {
                std::lock_guard lock(lost->mutex);
                lost->replies.push_back(std::move(reply));
            }
            done(CommunityEnvelope::failure(90001, "answer lost"));
        });
    }
    void fetch_blob(std::string url, BlobHandler done) override {
        inner_->fetch_blob(std::move(url), std::move(done));
    }

    // The answers the backend gave and the client never heard.
    std::vector<nlohmann::json> lost() const {
        std::lock_guard lock(lost_->mutex);
        return lost_->replies;
    }

private:
    struct Lost {
        std::mutex mutex;
        std::vector<nlohmann::json> replies;
    };
    const std::shared_ptr<CommunityBackend> inner_;
    const std::string op_;
    const std::function<void(const nlohmann::json&)> on_send_;
    const std::shared_ptr<Lost> lost_ = std::make_shared<Lost>();
};

// Passes every call on, and says when the backend has answered one operation `count` times.
class AnswerCount : public CommunityBackend {
public:
    AnswerCount(std::shared_ptr<CommunityBackend> inner, std::string op, int count)
        : inner_(std::move(inner)), op_(std::move(op)), left_(std::make_shared<Left>(count)) {}

    void send(nlohmann::json request, ReplyHandler done) override {
        if (request.value("op", "") != op_) {
            inner_->send(std::move(request), std::move(done));
            return;
        }
        inner_->send(std::move(request), [left = left_, done](nlohmann::json reply) {
            if (--left->count == 0)
                left->reached.set_value();
            done(std::move(reply));
        });
    }
    void fetch_blob(std::string url, BlobHandler done) override {
        inner_->fetch_blob(std::move(url), std::move(done));
    }

    std::shared_future<void> reached() const { return left_->future; }

private:
    struct Left {
        explicit Left(int n) : count(n) {}
        std::atomic<int> count;
        std::promise<void> reached;
        std::shared_future<void> future = reached.get_future().share();
    };
    const std::shared_ptr<CommunityBackend> inner_;
    const std::string op_;
    const std::shared_ptr<Left> left_;
};

class CommunitySessionTest : public lx::test::CommunityTest {
protected:
    // What a new launch sees: nothing in memory, everything in the client store.
    static void relaunch() { lx::test::relaunch_community_session(); }
    static std::filesystem::path draft_folder() {
        return lx::AppPaths::home() / "community" / "draft";
    }
    static CommunityFeedDraft draft_with(const std::string& text, int pictures) {
        CommunityFeedDraft draft;
        draft.text = text;
        for (int i = 0; i < pictures; ++i)
            draft.images.push_back(lx::Image::solid(lx::Color{1, 0, float(i) / 9, 1}));
        return draft;
    }
    // Checks the unsent post a power cut now would leave in the client store: none, or one
    // whose pictures are all still on the disk (each was synced as it was written).
    void expect_whole_after_power_cut(const std::string& when) {
        SCOPED_TRACE(when);
        const auto cut = home() / ("power-cut-" + std::to_string(++power_cuts_));
        SyncRecorder::lay_out_power_cut(cut);
        auto store = CommunityDatabase::open(cut / "client.sqlite");
        ASSERT_TRUE(store);
        const auto row = store->query_one("SELECT value FROM session WHERE key = 'draft'");
        if (row.is_null())
            return;
        const auto record = lx::JsonReader::parse(row["value"].get<std::string>());
        ASSERT_TRUE(record);
        const auto set =
            CommunityDraftPictures::set_folder(draft_folder(), record->value("pictures", ""));
        const int images = record->value("images", 0);
        if (images > 0) {
            ASSERT_TRUE(set) << record->dump();
            EXPECT_EQ(CommunityDraftPictures::read(*set, images).size(), size_t(images))
                << record->dump();
        }
    }

    int power_cuts_ = 0;
};

TEST_F(CommunitySessionTest, ALoginSurvivesARelaunchAndLogoutForgetsTheViewer) {
    auto user = login_guest("常驻玩家");
    auto feed = post("我的帖子");
    EXPECT_FALSE(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(feed, true, done); }));
    first_page(std::make_shared<NewFeedsListRequest>(20));

    relaunch();
    auto& session = CommunitySession::shareInstance();
    ASSERT_TRUE(session.isLogin());
    EXPECT_EQ(session.uid(), user->uid);
    EXPECT_EQ(session.loginUser()->name, "常驻玩家");
    // The stored page still answers, and the session still works against the backend.
    std::optional<CommunityItems> local;
    wait_done([&](auto done) {
        std::make_shared<NewFeedsListRequest>(20)->fetchLocalPage(
            [&, done](auto items, auto error) {
                local = std::move(items);
                done(error);
            });
    });
    ASSERT_EQ(local->size(), 1u);
    auto restored = std::dynamic_pointer_cast<CommunityFeed>(local->front());
    EXPECT_TRUE(restored->liked);

    session.logout();
    EXPECT_FALSE(session.isLogin());
    EXPECT_EQ(session.uid(), "");
    EXPECT_FALSE(restored->liked);  // viewer fields of live records
    wait_done([&](auto done) {
        std::make_shared<NewFeedsListRequest>(20)->fetchLocalPage(
            [&, done](auto items, auto error) {
                local = std::move(items);
                done(error);
            });
    });
    EXPECT_TRUE(local->empty());  // the viewer's pages went with the login
    relaunch();
    EXPECT_FALSE(CommunitySession::shareInstance().isLogin());

    struct stat info {};
    ASSERT_EQ(::stat((lx::AppPaths::home() / "community" / "client.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);  // owner only
}

// The stored account follows what the player changed: a new avatar, uploaded on its own or
// followed by a saved profile, is the login user's after a relaunch, as the new name is.
TEST_F(CommunitySessionTest, ANewAvatarAndASavedProfileSurviveARelaunch) {
    login_guest("换头像的玩家");
    std::optional<CommunityImageUrl> urls;
    ASSERT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::updateUserIcon(lx::Image::solid(lx::Color{1, 0, 0, 1}),
                                               [&, done](auto made, auto error) {
                                                   urls = made;
                                                   done(error);
                                               });
    }));
    ASSERT_TRUE(urls);
    ASSERT_FALSE(urls->small_url_string.empty());

    relaunch();
    auto& session = CommunitySession::shareInstance();
    ASSERT_TRUE(session.isLogin());
    EXPECT_EQ(session.loginUser()->icon_url.small_url_string, urls->small_url_string);
    EXPECT_EQ(session.loginUser()->icon_url.large_url_string, urls->large_url_string);

    CommunityUserAccount account;
    account.name = "改了名的玩家";
    account.gender = 0;
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::updateProfile(account, done); }));
    relaunch();
    const auto& me = CommunitySession::shareInstance().loginUser();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->name, "改了名的玩家");
    EXPECT_EQ(me->gender, 0);
    EXPECT_EQ(me->icon_url.small_url_string, urls->small_url_string);
}

TEST_F(CommunitySessionTest, TheUnsentPostBelongsToItsWriter) {
    auto& session = CommunitySession::shareInstance();
    login_guest("作者");
    CommunityFeedDraft draft;
    draft.text = "没发出去的帖子";
    draft.images = {lx::Image::solid(lx::Color{0, 1, 0, 1})};
    session.setDraftFeed(draft);

    relaunch();
    auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "没发出去的帖子");
    EXPECT_EQ(kept->images.size(), 1u);
    kept->text = "改了一半";  // a copy: the kept one stays as it was
    EXPECT_EQ(CommunitySession::shareInstance().draftFeed()->text, "没发出去的帖子");

    login_guest("别人");
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
}

// A post kept as its send started holds its pictures as their JPEGs alone: they are decoded as
// any picture read back is, within the shared budget.
TEST_F(CommunitySessionTest, AnUnsentPostsEncodedPicturesDecodeWithinTheBudget) {
    auto& session = CommunitySession::shareInstance();
    login_guest("作者");
    auto jpeg = lx::JpegEncoder::encode(*lx::Image::solid(lx::Color{0, 0, 1, 1}), 90);
    ASSERT_TRUE(jpeg);
    CommunityFeedDraft draft;
    draft.text = "发送中";
    draft.imageEncodings = {std::make_shared<const std::vector<std::uint8_t>>(std::move(*jpeg))};
    session.setDraftFeed(draft);

    std::optional<CommunityFeedDraft> kept;
    EXPECT_TRUE(lx::test::waits_for_decode_budget([&] { kept = session.draftFeed(); }));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->images.size(), 1u);
    EXPECT_EQ(kept->images[0]->pixel_width(), 1);
    EXPECT_EQ(kept->imageEncodings, draft.imageEncodings);
}

// A post's record reaches the store only once its pictures are all on the disk: until then a
// new launch would find the post before it, whole.
TEST_F(CommunitySessionTest, AnUnsentPostIsRecordedOnlyOnceItsPicturesAreWhole) {
    auto& session = CommunitySession::shareInstance();
    login_guest("作者");
    CommunityFeedDraft last;
    last.text = "上一条";
    last.images = {lx::Image::solid(lx::Color{1, 0, 0, 1})};
    session.setDraftFeed(last);
    relaunch();
    CommunityFeedDraft next;
    next.text = "这一条";
    next.images = {lx::Image::solid(lx::Color{0, 1, 0, 1}),
                   lx::Image::solid(lx::Color{0, 0, 1, 1})};
    CommunitySession::shareInstance().setDraftFeed(next);

    // The record is written on the main thread, which has not turned since.
    const auto stored = CommunityStore::shared().value("draft");
    ASSERT_TRUE(stored);
    EXPECT_EQ(lx::JsonReader::parse(*stored)->value("text", ""), "上一条");
    relaunch();
    const auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "这一条");
    ASSERT_EQ(kept->images.size(), 2u);
    for (std::size_t i = 0; i < next.images.size(); ++i)
        EXPECT_TRUE(lx::test::same_pixels(*kept->images[i], *next.images[i])) << i;
}

// Earlier versions kept the pictures as PNG files alone; such a post still comes back whole.
TEST_F(CommunitySessionTest, AnUnsentPostOfAnEarlierVersionStillReads) {
    login_guest("作者");
    const auto folder = lx::AppPaths::home() / "community" / "draft";
    ASSERT_TRUE(lx::FileSystem::create_directories(folder));
    const std::vector<lx::ImageRef> pictures = {lx::Image::solid(lx::Color{1, 0, 0, 1}),
                                                lx::Image::solid(lx::Color{0, 0, 1, 1})};
    for (std::size_t i = 0; i < pictures.size(); ++i)
        ASSERT_TRUE(pictures[i]->write_png((folder / (std::to_string(i) + ".png")).string()));
    CommunityStore::shared().set_value(
        "draft",
        nlohmann::json{
            {"text", "旧版的草稿"}, {"uid", CommunitySession::shareInstance().uid()}, {"images", 2}}
            .dump());

    relaunch();
    const auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "旧版的草稿");
    ASSERT_EQ(kept->images.size(), 2u);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_TRUE(lx::test::same_pixels(*kept->images[i], *pictures[i])) << i;
}

// A client store that cannot be opened as a file of its own (a link at its name) keeps nothing:
// every call says so, rather than show an empty community or a player logged out, and nothing
// is written where the link leads. With the store back, so is the login.
TEST_F(CommunitySessionTest, EveryCallSaysSoWhileTheClientStoreCannotBeOpened) {
    namespace fs = std::filesystem;
    const auto user = login_guest("常驻玩家");
    const fs::path store = lx::AppPaths::home() / "community" / "client.sqlite";
    const fs::path outside = home() / "outside.sqlite";
    auto contents = [](const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    };
    CommunityStore::shared().reset();
    fs::rename(store, outside);
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
        if (hard)
            fs::create_hard_link(outside, store);
        else
            fs::create_symlink(outside, store);
        const std::string before = contents(outside);
        relaunch();
        EXPECT_FALSE(CommunitySession::shareInstance().isLogin());
        const auto page = first_page(std::make_shared<NewFeedsListRequest>(20));
        ASSERT_TRUE(page.error);
        EXPECT_EQ(page.error->code, 90003);
        std::optional<lx::Error> refused;
        bool done = false;
        CommunityUserAccount account;
        account.name = "新玩家";
        CommunityWriteRequests::login(account, [&](auto, std::optional<lx::Error> error) {
            refused = std::move(error);
            done = true;
        });
        ASSERT_TRUE(wait_for([&] { return done; }));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, 90003);
        EXPECT_EQ(contents(outside), before);
        for (const char* beside : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(outside.string() + beside)) << beside;
        fs::remove(store);
    }
    fs::rename(outside, store);
    relaunch();
    ASSERT_TRUE(CommunitySession::shareInstance().isLogin());
    EXPECT_EQ(CommunitySession::shareInstance().uid(), user->uid);
}

// A power cut keeps each store file as of its last sync. Whatever it leaves of the client
// store, the unsent post in it is whole: its record is synced before the pictures of the one
// it replaces go, whether a new post replaces it or a send's answer drops it.
TEST_F(CommunitySessionTest, APowerCutLeavesTheUnsentPostWholeOrNone) {
    auto& session = CommunitySession::shareInstance();
    login_guest("作者");
    SyncRecorder::keep_synced_files_under(lx::AppPaths::home() / "community");
    session.setDraftFeed(draft_with("第一条", 1));
    CommunityDraftPictures::shared().wait();
    // Folded back (as at an exit), the first record is on the disk for good.
    CommunityStore::shared().sync_before_exit();
    expect_whole_after_power_cut("kept");

    session.setDraftFeed(draft_with("第二条", 2));
    CommunityDraftPictures::shared().wait();
    expect_whole_after_power_cut("replaced");
    CommunityStore::shared().sync_before_exit();
    session.setDraftFeed(std::nullopt);
    CommunityDraftPictures::shared().wait();
    expect_whole_after_power_cut("dropped");
    SyncRecorder::reset();
}

// A record the store cannot write (here a full disk) leaves the unsent post before it whole:
// the pictures it names stay.
TEST_F(CommunitySessionTest, AnUnsentPostTheStoreCannotRecordLeavesTheOneBeforeIt) {
    auto& session = CommunitySession::shareInstance();
    login_guest("作者");
    const auto first = draft_with("写下的", 1);
    session.setDraftFeed(first);
    CommunityDraftPictures::shared().wait();
    {
        lx::test::FullDisk full;
        session.setDraftFeed(draft_with("盘满了", 2));
        CommunityDraftPictures::shared().wait();
    }
    relaunch();
    const auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "写下的");
    ASSERT_EQ(kept->images.size(), 1u);
    EXPECT_TRUE(lx::test::same_pixels(*kept->images[0], *first.images[0]));
}

// A process ended while it wrote a post's pictures leaves a set no record names. The next
// launch removes it, and nothing else: the recorded set stays, as does whatever the app did
// not make.
TEST_F(CommunitySessionTest, ALaunchRemovesThePictureSetsNoRecordNames) {
    auto& session = CommunitySession::shareInstance();
    login_guest("作者");
    session.setDraftFeed(draft_with("留着的", 1));
    CommunityDraftPictures::shared().wait();
    const auto recorded = lx::FileSystem::list_directory(draft_folder());
    ASSERT_EQ(recorded.size(), 1u);
    const lx::test::ForeignFolder foreign(draft_folder());
    const auto cut_short = draft_folder() / "Qw3rTy";
    ASSERT_TRUE(lx::FileSystem::create_directories(cut_short));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(cut_short / "0.jpg", "picture"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(cut_short / ".1.png.tmp-Ab12Cd", "half"));

    relaunch();
    CommunityDraftPictures::shared().wait();
    EXPECT_FALSE(lx::FileSystem::exists(cut_short));
    EXPECT_TRUE(lx::FileSystem::exists(draft_folder() / recorded[0]));
    EXPECT_TRUE(foreign.untouched());
    const auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->images.size(), 1u);
}

// The community took the post and the answer never came (the app ended first): the unsent copy
// carries the send's key, on the disk before the post went, so the next launch asks by it and
// drops the copy rather than offer a post made already.
TEST_F(CommunitySessionTest, APostTheCommunityTookBeforeTheEndIsNotOfferedBack) {
    login_guest("作者");
    SyncRecorder::keep_synced_files_under(lx::AppPaths::home() / "community");
    // Folded back, the store's own file is on the disk as of now.
    CommunityStore::shared().sync_before_exit();
    const auto inner = CommunityService::backend();
    // What a power cut as the post goes would leave of the unsent post's record.
    std::string key_on_the_disk;
    const auto lost = std::make_shared<LostAnswers>(inner, "feed.post", [&](const nlohmann::json&) {
        const auto cut = home() / "power-cut-as-it-goes";
        SyncRecorder::lay_out_power_cut(cut);
        auto store = CommunityDatabase::open(cut / "client.sqlite");
        const auto row =
            store ? store->query_one("SELECT value FROM session WHERE key = 'draft'") : nullptr;
        const auto record =
            row.is_null() ? std::nullopt : lx::JsonReader::parse(row["value"].get<std::string>());
        key_on_the_disk = record ? record->value("sendKey", "") : "";
    });
    // The pictures reach the disk only once both are uploaded, as on a slow disk: the post
    // still waits for its record.
    const auto uploads = std::make_shared<AnswerCount>(lost, "image.upload", 2);
    CommunityDraftPictures::shared().set_step_hook(
        [uploaded = uploads->reached()] { uploaded.wait_for(std::chrono::seconds(20)); });
    CommunityService::setBackend(uploads);
    bool failed = false;
    CommunityWriteRequests::postFeed(
        draft_with("已经发出去的", 2),
        [&](std::optional<CommunityItems>, std::optional<lx::Error> error) {
            failed = error.has_value();
        });
    ASSERT_TRUE(wait_for([&] { return failed; }));
    CommunityDraftPictures::shared().set_step_hook(nullptr);
    ASSERT_EQ(lost->lost().size(), 1u);
    SyncRecorder::reset();
    const auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->sendKey.empty());
    EXPECT_EQ(key_on_the_disk, kept->sendKey);

    CommunityService::setBackend(inner);
    relaunch();
    EXPECT_TRUE(wait_for([] { return !CommunitySession::shareInstance().draftFeed(); }));
    CommunityDraftPictures::shared().wait();
    relaunch();
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
}

// A send cut short before the community took the post leaves the copy offered back whole, with
// its key; sent again with it, as the editor sends its post however often 发送 is tapped, the
// post is made once: the first send's lost answer and the second's are the same post.
TEST_F(CommunitySessionTest, AnUnsentPostIsOfferedBackAndItsKeyMakesOnePost) {
    login_guest("作者");
    const auto inner = CommunityService::backend();
    const auto uploads = std::make_shared<LostAnswers>(inner, "image.upload");
    CommunityService::setBackend(uploads);
    const auto draft = draft_with("还没发出去", 2);
    bool failed = false;
    CommunityWriteRequests::postFeed(
        draft, [&](std::optional<CommunityItems>, std::optional<lx::Error> error) {
            failed = error.has_value();
        });
    ASSERT_TRUE(wait_for([&] { return failed; }));
    CommunityService::setBackend(inner);
    relaunch();
    // The launch's question is answered before a later call's answer: the client sends its
    // calls in order, and the backend answers one at a time.
    const auto page = first_page(
        std::make_shared<UserFeedsListRequest>(CommunitySession::shareInstance().uid(), 20));
    ASSERT_TRUE(page.items);
    EXPECT_TRUE(page.items->empty());
    auto offered = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->text, "还没发出去");
    ASSERT_EQ(offered->images.size(), 2u);
    EXPECT_TRUE(lx::test::same_pixels(*offered->images[1], *draft.images[1]));
    EXPECT_FALSE(offered->sendKey.empty());

    const auto posts = std::make_shared<LostAnswers>(inner, "feed.post");
    CommunityService::setBackend(posts);
    failed = false;
    CommunityWriteRequests::postFeed(
        *offered, [&](std::optional<CommunityItems>, std::optional<lx::Error> error) {
            failed = error.has_value();
        });
    ASSERT_TRUE(wait_for([&] { return failed; }));
    ASSERT_EQ(posts->lost().size(), 1u);
    const auto made = posts->lost()[0]["data"]["items"][0]["id"];
    CommunityService::setBackend(inner);
    std::optional<CommunityItems> again;
    bool answered = false;
    CommunityWriteRequests::postFeed(
        *offered, [&](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
            EXPECT_FALSE(error);
            again = std::move(items);
            answered = true;
        });
    ASSERT_TRUE(wait_for([&] { return answered; }));
    ASSERT_TRUE(again && again->size() == 1);
    EXPECT_EQ(nlohmann::json((*again)[0]->objectID()), made);
    const auto after = first_page(std::make_shared<UserFeedsListRequest>(offered->uid, 20));
    ASSERT_TRUE(after.items);
    EXPECT_EQ(after.items->size(), 1u);
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
}

// A post goes only once its copy naming its key is on the disk. A copy the store cannot record
// (a full disk) holds the send, which says why and makes no post: an end then would offer back
// the copy before it, without the key, and a second send would post it twice. Sent again once
// there is room, the post is made.
TEST_F(CommunitySessionTest, APostWhoseCopyCannotBeRecordedIsNotSent) {
    login_guest("作者");
    const auto uid = CommunitySession::shareInstance().uid();
    std::optional<lx::Error> refused;
    bool answered = false;
    {
        lx::test::FullDisk full;
        CommunityWriteRequests::postFeed(
            draft_with("存不下的", 0),
            [&](std::optional<CommunityItems>, std::optional<lx::Error> error) {
                refused = error;
                answered = true;
            });
    }
    ASSERT_TRUE(wait_for([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, CommunityClient::unsent_post_unkept_code);
    const auto none = first_page(std::make_shared<UserFeedsListRequest>(uid, 20));
    ASSERT_TRUE(none.items);
    EXPECT_TRUE(none.items->empty());

    const auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->sendKey.empty());
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::postFeed(*kept, [done](auto, auto error) { done(error); });
    }));
    const auto made = first_page(std::make_shared<UserFeedsListRequest>(uid, 20));
    ASSERT_TRUE(made.items);
    EXPECT_EQ(made.items->size(), 1u);
}

// The record may be edited outside the app, its key into one the community refuses. No post was
// made with such a key, so the copy comes back without it and its send makes the post.
TEST_F(CommunitySessionTest, AStoredKeyTheCommunityRefusesGivesWayToANewOne) {
    login_guest("作者");
    const std::string good = "0123456789abcdef01234567";
    const std::string edited[] = {"\"" + good + "\"", std::string(10 * 1024, 'a'),
                                  "0123456789ABCDEF01234567"};
    int sent = 0;
    for (const auto& key : edited) {
        SCOPED_TRACE(key.substr(0, 30));
        auto draft = draft_with("改过记录的第" + std::to_string(sent + 1) + "条", 0);
        draft.sendKey = good;
        CommunitySession::shareInstance().setDraftFeed(draft);
        CommunityDraftPictures::shared().wait();
        auto record = lx::JsonReader::parse(CommunityStore::shared().value("draft").value_or(""));
        ASSERT_TRUE(record);
        (*record)["sendKey"] = key;
        ASSERT_TRUE(CommunityStore::shared().set_value("draft", record->dump()));
        relaunch();

        const auto offered = CommunitySession::shareInstance().draftFeed();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->text, draft.text);
        EXPECT_FALSE(wait_done([&](auto done) {
            CommunityWriteRequests::postFeed(*offered, [done](auto, auto error) { done(error); });
        }));
        ++sent;
        const auto page = first_page(
            std::make_shared<UserFeedsListRequest>(CommunitySession::shareInstance().uid(), 20));
        ASSERT_TRUE(page.items);
        EXPECT_EQ(page.items->size(), std::size_t(sent));
    }
}

// A player who keeps the unsent post's folder elsewhere, through a link: a send, with pictures
// or with text only, succeeds and neither writes nor removes anything there, though the folder
// holds names the draft removes in its own (an earlier set, a picture of an earlier version).
TEST_F(CommunitySessionTest, ASendLeavesALinkedDraftFolderAlone) {
    login_guest("作者");
    const lx::test::ForeignFolder outside(home() / "outside");
    ASSERT_TRUE(lx::FileSystem::create_directories(outside.path() / "AbC123"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(outside.path() / "AbC123" / "0.jpg", "picture"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(outside.path() / "0.png", "picture"));
    const auto before = lx::FileSystem::list_directory(outside.path());
    ASSERT_TRUE(lx::FileSystem::create_directories(draft_folder().parent_path()));
    std::filesystem::create_directory_symlink(outside.path(), draft_folder());
    for (const int pictures : {2, 0}) {
        SCOPED_TRACE(pictures);
        bool done = false;
        CommunityWriteRequests::postFeed(
            draft_with("发一条", pictures),
            [&](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
                EXPECT_FALSE(error);
                EXPECT_TRUE(items && items->size() == 1);
                done = true;
            });
        ASSERT_TRUE(wait_for([&] { return done; }));
        CommunityDraftPictures::shared().wait();
        EXPECT_TRUE(outside.untouched());
        EXPECT_EQ(lx::FileSystem::list_directory(outside.path()), before);
        EXPECT_EQ(lx::FileSystem::list_directory(outside.path() / "AbC123"),
                  std::vector<std::string>{"0.jpg"});
    }
}

}  // namespace
