/*
 * Drives CommunityWriteRequests against the test backend set up by the CommunityTest base: likes,
 * deletes, posts, forwards, comments, follows, reports, profile and icon changes, and the
 * unsent-post draft. Each test logs in guests and makes posts with the base's helpers, starts a
 * write, then blocks in wait_done or wait_for until the completion runs, and checks the error code
 * and the records changed in place. The fixture adds observers whose notification names land in
 * events_ next to markers pushed by completions, so a test can check their order. TearDown removes
 * those observers before the base tears down.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/FloodingCommunityBackend.h"
#include "tests/support/PictureWorkRecorder.h"
#include "tests/support/SamePixels.h"

namespace {

using lx::test::CommunityTest;

// Fixture that keeps the observer tokens it added and the ordered log of notification names and
// completion markers.
class CommunityWriteRequestsTest : public CommunityTest {
protected:
    // The observers capture this, so they are removed before the base tears down; a notification
    // posted later would otherwise write into the events_ of a fixture that no longer exists.
    void TearDown() override {
        for (auto token : tokens_)
            lx::NotificationCenter::default_center().remove_observer(token);
        CommunityTest::TearDown();
    }

    // Records each notification's name as it is posted, beside the completions.
    void observe(const char* name) {
        // The token is kept so TearDown can remove the observer.
        tokens_.push_back(lx::NotificationCenter::default_center().add_observer(
            name, [this](const lx::Notification& n) { events_.push_back(n.name); }));
    }

    // Maps "no error" to 0, so a success and each server refusal can be compared as plain
    // integers, for example 0 against 10003.
    static int code(const std::optional<lx::Error>& error) { return error ? error->code : 0; }

    // Adds a top-level comment, with no comment to reply to, an empty string and an empty list,
    // and expects success. If the backend made no comment, the result is null.
    std::shared_ptr<CommunityComment> comment_on(const std::shared_ptr<CommunityFeed>& feed,
                                                 const std::string& text) {
        // Filled by the completion through the [&] capture while wait_done blocks, so it is set
        // before the return.
        std::shared_ptr<CommunityComment> comment;
        EXPECT_EQ(code(wait_done([&](auto done) {
                      CommunityWriteRequests::commentFeed(feed, text, nullptr, "", {},
                                                          [&, done](auto made, auto error) {
                                                              comment = made;
                                                              done(error);
                                                          });
                  })),
                  0);
        return comment;
    }

    // Notification names and completion markers, in the order they occurred on this fixture.
    std::vector<std::string> events_;
    std::vector<lx::NotificationCenter::Token> tokens_;
};

// A second identical like sent while the first is still running is refused on the client with
// 121212. A like on another post still goes through, and the first like completes normally.
TEST_F(CommunityWriteRequestsTest, ARepeatInFlightIsRefusedAndTheFirstGoesOn) {
    auto author = login_guest("作者");
    auto first = post("第一帖");
    auto second = post("第二帖");
    // Starts at -1 so the wait can tell "not answered yet" from a success, which code() reports as
    // 0.
    std::vector<int> codes(3, -1);
    CommunityWriteRequests::likeFeed(first, true, [&](auto error) { codes[0] = code(error); });
    CommunityWriteRequests::likeFeed(first, true, [&](auto error) { codes[1] = code(error); });
    CommunityWriteRequests::likeFeed(second, true, [&](auto error) { codes[2] = code(error); });
    ASSERT_TRUE(wait_for([&] { return codes[0] >= 0 && codes[1] >= 0 && codes[2] >= 0; }));
    // Only the duplicate fails; the first like is counted once, so likes_count becomes 1 and not
    // 2.
    EXPECT_EQ(codes, (std::vector<int>{0, 121212, 0}));
    EXPECT_TRUE(first->liked);
    EXPECT_EQ(first->likes_count, 1);

    // Once the first finished, the same call runs again, and the server has its say.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(first, true, done); })),
        20003);
    // Unliking clears liked and brings likes_count from 1 back to 0.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(first, false, done); })),
        0);
    EXPECT_FALSE(first->liked);
    EXPECT_EQ(first->likes_count, 0);
}

// login_guest posts getTokenSucceedNotification. After that, each notification must come before
// the completion of the request that caused it: deleted before "deleted", unread refresh before
// "configured".
TEST_F(CommunityWriteRequestsTest, NotificationsArePostedBeforeCompletions) {
    observe(CommunityService::feedDeletedNotification);
    observe(CommunityService::unreadRefreshNotification);
    observe(CommunityService::getTokenSucceedNotification);
    login_guest("作者");
    auto feed = post("要删的帖子");
    CommunityWriteRequests::deleteFeed(feed, [&](auto error) {
        EXPECT_FALSE(error);
        EXPECT_TRUE(feed->isDeleted);
        events_.push_back("deleted");
    });
    CommunityWriteRequests::requestConfigData([&](auto, auto error) {
        EXPECT_FALSE(error);
        events_.push_back("configured");
    });
    // Five entries are expected: one notification from the login, then two
    // notification-and-completion pairs.
    ASSERT_TRUE(wait_for([&] { return events_.size() == 5; }));
    EXPECT_EQ(events_, (std::vector<std::string>{
                           CommunityService::getTokenSucceedNotification,
                           CommunityService::feedDeletedNotification, "deleted",
                           CommunityService::unreadRefreshNotification, "configured"}));
    // The deleted post cannot be liked, and the client marks it deleted.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(feed, true, done); })),
        20001);
}

// The feed is built only on the client, with just an ID, so the refusal comes from the missing
// login. The like returns 10003 and posts userDidNotLoginNotification exactly once.
TEST_F(CommunityWriteRequestsTest, WritesNeedALoginAndSayWhyNot) {
    observe(CommunityService::userDidNotLoginNotification);
    auto feed = std::make_shared<CommunityFeed>();
    feed->feedID = "0123456789abcdef01234567";
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(feed, true, done); })),
        10003);
    EXPECT_EQ(events_, (std::vector<std::string>{CommunityService::userDidNotLoginNotification}));
    // Posting without a login is refused with the same 10003.
    CommunityFeedDraft draft;
    draft.text = "未登录";
    EXPECT_EQ(code(wait_done([&](auto done) {
                  CommunityWriteRequests::postFeed(draft,
                                                   [done](auto, auto error) { done(error); });
              })),
              10003);
}

// Alice comments twice, likes once and mentions Bob once on Bob's post. Bob, logging back in,
// should then see 2 + 1 + 1 = 4 unread. Reading the comments and mentions lists clears those two
// counts, and the like count is left as it was.
TEST_F(CommunityWriteRequestsTest, UnreadCountsFollowTheReadMarks) {
    auto bob = login_guest("鲍勃");
    // Bob's install secret is saved now, because logging in as Alice replaces the session's login.
    const std::string bob_secret = CommunitySession::shareInstance().installSecret();
    auto feed = post("鲍勃的帖子");
    login_guest("爱丽丝");
    comment_on(feed, "评论一");
    comment_on(feed, "评论二");
    EXPECT_FALSE(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(feed, true, done); }));
    CommunityFeedDraft mention;
    mention.text = "@鲍勃 看这里";
    mention.atUsers = {bob};
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::postFeed(mention, [done](auto, auto error) { done(error); });
    }));
    // Two ordinary users may not chat: nothing to count there.
    EXPECT_EQ(code(wait_done([&](auto done) {
                  // A private message between two ordinary users is refused with 10004, so no
                  // message count is added to the totals below.
                  CommunityWriteRequests::sendPrivateMessage(
                      "私信", bob, [done](auto, auto error) { done(error); });
              })),
              10004);
    // requestConfigData is what refreshes the session's unread model, so the model is read only
    // after that request has completed.
    auto counts = [&] {
        wait_done([](auto done) {
            CommunityWriteRequests::requestConfigData([done](auto, auto error) { done(error); });
        });
        return CommunitySession::shareInstance().unReadNoticeModel();
    };

    // The stored install_secret is set back to Bob's after the login is dropped, so the login with
    // an empty account that follows is made with Bob's secret.
    CommunitySession::shareInstance().dropLogin();
    CommunityStore::shared().set_value("install_secret", bob_secret);
    wait_done([](auto done) {
        CommunityWriteRequests::login(CommunityUserAccount{},
                                      [done](auto, auto error) { done(error); });
    });
    auto before = counts();
    EXPECT_EQ(before.notiByCommentCount, 2);
    EXPECT_EQ(before.notiByLikeCount, 1);
    EXPECT_EQ(before.notiByAtCount, 1);
    EXPECT_EQ(before.totalNotiCount(), 4);

    // Loading the first page of a list marks its entries read on the server.
    first_page(std::make_shared<ReceivedCommentsListRequest>(20));
    first_page(std::make_shared<MentionFeedsListRequest>(20));
    auto after = counts();
    EXPECT_EQ(after.notiByCommentCount, 0);
    EXPECT_EQ(after.notiByAtCount, 0);
    EXPECT_EQ(after.notiByLikeCount, 1);  // the likes list was not read
}

// Checks that each write updates the counters and flags on the shared records the test already
// holds, and which repeat or mismatched writes the server refuses.
TEST_F(CommunityWriteRequestsTest, PostsCommentsFollowsAndReportsUpdateTheRecords) {
    auto bob = login_guest("鲍勃");
    auto root = post("原帖");
    login_guest("爱丽丝");

    // A forward of a forward counts on the post forwarded and on the chain's root.
    std::shared_ptr<CommunityFeed> forward;
    CommunityFeedDraft draft;
    draft.text = "转发";
    wait_done([&](auto done) {
        // done is called before the ASSERT. A failing ASSERT only returns from this lambda, and
        // the wait has already been released, so the test does not hang.
        CommunityWriteRequests::forwardFeed(root, draft, [&, done](auto items, auto error) {
            done(error);
            ASSERT_TRUE(items);
            forward = std::dynamic_pointer_cast<CommunityFeed>(items->front());
        });
    });
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->origin_feed, root);
    wait_done([&](auto done) {
        CommunityWriteRequests::forwardFeed(forward, draft,
                                            [done](auto, auto error) { done(error); });
    });
    // Root counts both forwards, the direct one and the forward of the forward, so 2; the first
    // forward counts only the second, so 1.
    EXPECT_EQ(root->forward_count, 2);
    EXPECT_EQ(forward->forward_count, 1);

    auto comment = comment_on(root, "不错");
    ASSERT_TRUE(comment);
    EXPECT_EQ(root->comments_count, 1);
    // A reply on another post that names this comment is refused.
    EXPECT_EQ(code(wait_done([&](auto done) {
                  // The reply names a comment that belongs to root, not to forward, so it is
                  // refused with 20014 and forward's comments_count stays 0.
                  CommunityWriteRequests::commentFeed(forward, "答非所帖", comment, "", {},
                                                      [done](auto, auto error) { done(error); });
              })),
              20014);
    EXPECT_EQ(forward->comments_count, 0);
    EXPECT_EQ(code(wait_done(
                  [&](auto done) { CommunityWriteRequests::likeComment(comment, true, done); })),
              0);
    EXPECT_TRUE(comment->liked);
    EXPECT_EQ(comment->likes_count, 1);
    // Deleting the comment marks the shared object Deleted and brings root's comments_count from 1
    // to 0.
    EXPECT_EQ(code(wait_done(
                  [&](auto done) { CommunityWriteRequests::deleteComment(comment, root, done); })),
              0);
    EXPECT_EQ(comment->status, CommunityComment::Deleted);
    EXPECT_EQ(root->comments_count, 0);
    // Reporting the deleted comment returns the same 20014.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::spamComment(comment, done); })),
        20014);

    // A follow updates three records: Bob's relation becomes 1, his fans_count 1, and the login
    // user's following_count 1.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::followUser(bob, true, done); })),
        0);
    EXPECT_EQ(bob->relation, 1);
    EXPECT_EQ(bob->fans_count, 1);
    EXPECT_EQ(CommunitySession::shareInstance().loginUser()->following_count, 1);
    // Following again is refused with 10007.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::followUser(bob, true, done); })),
        10007);
    // Unfollowing succeeds even when repeated, and relation and fans_count drop back to 0.
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::followUser(bob, false, done); })),
        0);
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::followUser(bob, false, done); })),
        0);
    EXPECT_EQ(bob->relation, 0);
    EXPECT_EQ(bob->fans_count, 0);

    // The first report of root succeeds and a repeat gets 40004; reporting one's own post gets
    // 40001.
    EXPECT_EQ(code(wait_done([&](auto done) { CommunityWriteRequests::spamFeed(root, done); })), 0);
    EXPECT_EQ(code(wait_done([&](auto done) { CommunityWriteRequests::spamFeed(root, done); })),
              40004);
    EXPECT_EQ(code(wait_done([&](auto done) { CommunityWriteRequests::spamFeed(forward, done); })),
              40001);  // one's own post
    EXPECT_EQ(code(wait_done([&](auto done) { CommunityWriteRequests::spamUser(bob, done); })), 0);
    EXPECT_EQ(code(wait_done([&](auto done) { CommunityWriteRequests::deleteFeed(root, done); })),
              10004);  // another's post, without the delete right
    // Takes no completion, so nothing is checked about its result.
    CommunityWriteRequests::postShareStatistics("wxsession", root);

    // Removing a favourite that was never set is refused with 10020, and setting it turns on
    // has_collected.
    EXPECT_EQ(code(wait_done(
                  [&](auto done) { CommunityWriteRequests::favouriteFeed(root, false, done); })),
              10020);
    EXPECT_EQ(code(wait_done(
                  [&](auto done) { CommunityWriteRequests::favouriteFeed(root, true, done); })),
              0);
    EXPECT_TRUE(root->has_collected);
}

// After root exists, the backend is replaced by FloodingCommunityBackend with 500. A post and a
// forward through that backend must each still return exactly one item.
TEST_F(CommunityWriteRequestsTest, ASendKeepsTheOnePostItMade) {
    login_guest("作者");
    auto root = post("原帖");
    ASSERT_TRUE(root);
    CommunityService::setBackend(std::make_shared<lx::test::FloodingCommunityBackend>(500));
    CommunityFeedDraft draft;
    draft.text = "再来一帖";
    std::optional<CommunityItems> posted;
    std::optional<CommunityItems> forwarded;
    EXPECT_EQ(code(wait_done([&](auto done) {
                  CommunityWriteRequests::postFeed(draft, [&, done](auto items, auto error) {
                      posted = std::move(items);
                      done(error);
                  });
              })),
              0);
    EXPECT_EQ(code(wait_done([&](auto done) {
                  CommunityWriteRequests::forwardFeed(root, draft,
                                                      [&, done](auto items, auto error) {
                                                          forwarded = std::move(items);
                                                          done(error);
                                                      });
              })),
              0);
    ASSERT_TRUE(posted && forwarded);
    EXPECT_EQ(posted->size(), 1u);
    EXPECT_EQ(forwarded->size(), 1u);
}

// A name already used by Bob is refused with 10013. An accepted name and gender are copied onto
// the session's login user.
TEST_F(CommunityWriteRequestsTest, ProfileAndIconChangesReachTheLoginUser) {
    login_guest("鲍勃");
    login_guest("爱丽丝");
    CommunityUserAccount account;
    account.name = "鲍勃";
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::updateProfile(account, done); })),
        10013);
    account.name = "爱丽丝_2";
    account.gender = 0;
    EXPECT_EQ(
        code(wait_done([&](auto done) { CommunityWriteRequests::updateProfile(account, done); })),
        0);
    auto me = CommunitySession::shareInstance().loginUser();
    EXPECT_EQ(me->name, "爱丽丝_2");
    EXPECT_EQ(me->gender, 0);

    auto image = lx::Image::solid(lx::Color{1, 0, 0, 1});
    std::optional<CommunityImageUrl> urls;
    EXPECT_EQ(code(wait_done([&](auto done) {
                  CommunityWriteRequests::updateUserIcon(image, [&, done](auto made, auto error) {
                      urls = made;
                      done(error);
                  });
              })),
              0);
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->small_url_string.rfind("community-image://", 0), 0u);
    EXPECT_EQ(me->iconUrlStrWithType(2), urls->large_url_string);
}

// A post the server refuses, here 1001 characters with code 20008, stays in the session as the
// draft with its text unchanged.
TEST_F(CommunityWriteRequestsTest, AFailedPostIsKeptAsTheUnsentPost) {
    login_guest("作者");
    CommunityFeedDraft draft;
    draft.text = std::string(1001, 'x');  // over the limit
    EXPECT_EQ(code(wait_done([&](auto done) {
                  CommunityWriteRequests::postFeed(draft,
                                                   [done](auto, auto error) { done(error); });
              })),
              20008);
    auto kept = CommunitySession::shareInstance().draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, draft.text);

    draft.text = "json:" + std::string(3000, 'x');  // structured posts may run four times longer
    draft.images = {lx::Image::solid(lx::Color{0, 0, 1, 1})};
    std::optional<CommunityItems> items;
    EXPECT_EQ(code(wait_done([&](auto done) {
                  CommunityWriteRequests::postFeed(draft, [&, done](auto made, auto error) {
                      items = made;
                      done(error);
                  });
              })),
              0);
    // A successful post clears the draft. Its one picture appears in the post's image_urls and in
    // the creator's album list.
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
    auto feed = std::dynamic_pointer_cast<CommunityFeed>(items->front());
    ASSERT_EQ(feed->image_urls.size(), 1u);
    auto album = first_page(std::make_shared<UserAlbumListRequest>(20, feed->creator->uid));
    EXPECT_EQ(album.items->size(), 1u);
}

// Each upload's picture is encoded on a worker: the main thread only starts the upload and
// takes its answer.
TEST_F(CommunityWriteRequestsTest, APostsPicturesAreEncodedOffTheMainThread) {
    // Three pictures, so at least three encodes come from the uploads alone.
    login_guest("作者");
    CommunityFeedDraft draft;
    draft.text = "三张图的帖子";
    draft.images = {lx::Image::solid(lx::Color{1, 0, 0, 1}),
                    lx::Image::solid(lx::Color{0, 1, 0, 1}),
                    lx::Image::solid(lx::Color{0, 0, 1, 1})};
    // The recorder is cleared first, so the counts cover only this post.
    lx::test::PictureWorkRecorder::reset();
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::postFeed(draft, [done](auto, auto error) { done(error); });
    }));
    const auto encodes = lx::test::PictureWorkRecorder::png_encodes();
    EXPECT_EQ(encodes.on_main_thread, 0);
    // The uploads' three, and the unsent post's own while it was being sent.
    EXPECT_GE(encodes.elsewhere, 3);
}

// The draft is kept while the post is being sent, so a relaunch before the answer still finds it,
// pictures included.
TEST_F(CommunityWriteRequestsTest, APostBeingSentIsKeptAsTheUnsentPost) {
    login_guest("作者");
    CommunityFeedDraft draft;
    draft.text = "发到一半就退出了";
    draft.images = {lx::Image::solid(lx::Color{1, 0, 0, 1}),
                    lx::Image::solid(lx::Color{0, 0, 1, 1})};
    // Held apart from the test's frame: the answer may come after a failed check returned.
    auto answered = std::make_shared<bool>(false);
    CommunityWriteRequests::postFeed(draft, [answered](auto, auto) { *answered = true; });

    // The app ends before the answer: a new launch finds the post, pictures in order.
    auto& session = CommunitySession::shareInstance();
    // Key and secret are read before reset so the same app can be set up again, which stands in
    // for a relaunch.
    const auto key = session.appKey();
    const auto secret = session.appSecret();
    session.reset();
    session.setAppKey_withAppSecret(key, secret);
    auto kept = session.draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, draft.text);
    ASSERT_EQ(kept->images.size(), 2u);
    // Pictures are compared by pixels in draft order, which checks both their content and their
    // order.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(lx::test::same_pixels(*kept->images[i], *draft.images[i])) << i;

    // Whatever the relaunch made of it, the send comes to its end.
    EXPECT_TRUE(wait_for([&] { return *answered; }));
}

}  // namespace
