/*
 * Sends the community's write operations to the backend through CommunityClient. Each call goes
 * through admit, which claims the operation's key, checks the store and the login, and wraps the
 * caller's handler so the key is released before the handler runs. Pictures are uploaded one by
 * one first, and their ids are attached to the final call. Reply handlers merge records into
 * CommunityStore or CommunitySession, adjust flags and counts on the shared feed, comment, user or
 * topic objects, and post notifications. Only after all of that do they call the caller's
 * completion.
 */
#include "services/community/CommunityWriteRequests.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "services/SocialShareService.h"
#include "services/community/CommunityClient.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityDraftPictures.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/common/CommunityBase64.h"

using nlohmann::json;
using Result = CommunityClient::Result;

namespace {

// Anyone skips only the login check; admit's store check applies to both.
enum class Needs { Anyone, Login };

using Handler = std::function<void(const Result&)>;

// Takes the call's key and checks the login. When the call may not run, the refusal (121212
// for a repeat in flight, 90003 without the client's store, which keeps no login, 10003 without
// a login) is answered here and nothing is returned; otherwise the returned handler gives the
// key back and then runs `done`.
std::optional<Handler> admit(const std::string& key, Needs needs, Handler done) {
    auto& client = CommunityClient::shared();
    // An empty key skips the in-flight guard, so such calls are never refused as repeats.
    if (!key.empty() && !client.begin(key)) {
        client.refuse(121212, "operation in flight", std::move(done));
        return std::nullopt;
    }
    // The key is handed back before done runs, so a completion that retries the same operation
    // right away is not refused as a repeat.
    Handler release = [key, done = std::move(done)](const Result& result) {
        if (!key.empty())
            CommunityClient::shared().end(key);
        if (done)
            done(result);
    };
    // This refusal and the login refusal go through release so the key claimed above is freed; the
    // repeat refusal uses done directly because it took no key.
    if (!CommunitySession::shareInstance().storeOpen()) {
        client.refuse(CommunityClient::store_unavailable_code, "client store unavailable",
                      std::move(release));
        return std::nullopt;
    }
    if (needs == Needs::Login && !CommunitySession::shareInstance().isLogin()) {
        client.refuse(10003, "not logged in", std::move(release));
        return std::nullopt;
    }
    return release;
}

// The path for operations that make a single call: admit, then send op with args, and the returned
// handler answers the reply.
void perform(const std::string& key, const std::string& op, json args, Needs needs, Handler done) {
    if (auto release = admit(key, needs, std::move(done)))
        CommunityClient::shared().call(op, std::move(args), std::move(*release));
}

// Reduces a Result to its error for Done completions; a null completion is skipped.
void finish(const CommunityWriteRequests::Done& completion, const Result& result) {
    if (completion)
        completion(result.error);
}

// A post the backend reports deleted or missing is deleted here too.
void note_gone(const std::shared_ptr<CommunityFeed>& feed, const Result& result) {
    // Each feed handler calls this before looking at result.error, so a failed reply with one of
    // these codes still marks the post.
    if (feed && (result.code == 20001 || result.code == 20002))
        feed->isDeleted = true;
}

// A count one above what it was when the call started, whether or not a merged reply raised it.
void count_one_more(const std::shared_ptr<CommunityFeed>& feed,
                    int CommunityFeed::*count,
                    int before) {
    // Example: forward_count was 4 at the start. A merged reply that set it to 5 leaves 5, a reply
    // that left it at 4 gives 5, and a later update that raised it to 7 keeps 7.
    if (feed)
        (*feed).*count = std::max((*feed).*count, before + 1);
}

// A null feed gives an empty id, so its key becomes, for example, "likeFeed:" and the request
// carries an empty feed_id.
std::string feed_id(const std::shared_ptr<CommunityFeed>& feed) {
    return feed ? feed->feedID : std::string();
}

// What an upload sends of a picture: its PNG encoding in base64, or nothing when it cannot be
// encoded. A photo of 1600 x 1600 pixels takes a processor a good part of a second.
std::optional<std::string> upload_data(const lx::ImageRef& image) {
    // A null image and a missing or empty PNG both give nothing, which upload_images answers with
    // 50002.
    auto png = image ? image->png_data() : std::nullopt;
    if (!png || png->empty())
        return std::nullopt;
    return CommunityBase64::encode(*png);
}

// Uploads the pictures one after another, then answers their ids (or an error). Each picture
// is encoded on a worker, which hands it to the client from there, so the main thread neither
// encodes nor copies it; the next one is encoded once the one before is answered.
void upload_images(std::vector<lx::ImageRef> images,
                   std::string purpose,
                   json ids,
                   std::function<void(std::optional<json>, const Result&)> done) {
    // This ends the recursion: with no pictures left, the ids gathered so far are answered with a
    // default Result.
    if (images.empty()) {
        done(std::move(ids), Result{});
        return;
    }
    lx::DispatchQueue::global()->async([images = std::move(images), purpose = std::move(purpose),
                                        ids = std::move(ids), done = std::move(done)]() mutable {
        // Only the front picture is encoded in each step, and erasing it leaves the remainder that
        // the next step uploads.
        auto data = upload_data(images.front());
        images.erase(images.begin());
        // One picture that cannot be encoded stops the batch: the ids already uploaded are dropped
        // and done gets nullopt.
        if (!data) {
            CommunityClient::shared().refuse(
                50002, "image cannot be encoded",
                [done = std::move(done)](const Result& result) { done(std::nullopt, result); });
            return;
        }
        json args = {{"data", std::move(*data)}, {"purpose", purpose}};
        CommunityClient::shared().call(
            "image.upload", std::move(args),
            [images = std::move(images), purpose, ids = std::move(ids),
             done = std::move(done)](const Result& result) mutable {
                // A failed upload likewise abandons the pictures that remain.
                if (result.error) {
                    done(std::nullopt, result);
                    return;
                }
                // A reply without an id still adds an empty string, so the ids stay one-to-one
                // with the pictures in order.
                ids.push_back(lx::Record::string(result.data, "id").value_or(""));
                upload_images(std::move(images), std::move(purpose), std::move(ids),
                              std::move(done));
            });
    });
}

json id_list(const std::vector<std::shared_ptr<CommunityTopic>>& topics) {
    json ids = json::array();
    // Null entries are skipped, so the list can be shorter than the input.
    for (const auto& topic : topics) {
        if (topic)
            ids.push_back(topic->topicID);
    }
    return ids;
}

// Same as the topic list, using each user's uid.
json id_list(const std::vector<std::shared_ptr<CommunityUser>>& users) {
    json ids = json::array();
    for (const auto& user : users) {
        if (user)
            ids.push_back(user->uid);
    }
    return ids;
}

json draft_args(const CommunityFeedDraft& draft) {
    // The body shared by postFeed and forwardFeed; callers then add their own fields, such as
    // images or feed_id.
    json args = {{"text", draft.text},
                 {"title", draft.title},
                 {"type", draft.type},
                 {"topics", id_list(draft.topics)},
                 {"mentions", id_list(draft.atUsers)}};
    // The location fields are sent only when the draft has a location; without one the request has
    // no lat, lon or place_name.
    if (draft.location) {
        args["lat"] = draft.location->latitude;
        args["lon"] = draft.location->longitude;
        args["place_name"] = draft.locationDescription;
    }
    return args;
}

// A send makes one post: a reply that lists more keeps the first.
std::optional<CommunityItems> new_posts(const Result& result) {
    // Gives an empty list rather than nullopt when the reply has no items or the store merges
    // nothing; callers turn errors into nullopt themselves.
    CommunityItems items;
    const json* records = lx::Record::array(result.data, "items");
    if (records && !records->empty()) {
        if (auto feed = CommunityStore::shared().mergeFeed(records->front()))
            items.push_back(feed);
    }
    return items;
}

// Maps a platform account to its SocialShareService key; Unset or any other value gives nullptr,
// which login_proof treats as a guest login.
const char* platform_name(int sns_type) {
    switch (sns_type) {
        case CommunityUserAccount::Sina:
            return "sina";
        case CommunityUserAccount::QQ:
            return "qq";
        case CommunityUserAccount::WxSession:
            return "wxsession";
        default:
            return nullptr;
    }
}

// The proof the login sends; nothing when the account cannot be proven (10008).
std::optional<json> login_proof(const std::optional<CommunityUserAccount>& account) {
    auto& session = CommunitySession::shareInstance();
    // A ticket login is used with no account, or with an Unset-platform account whose usid matches
    // the uid the session keeps for its pending ticket.
    if (!account || (!account->usid.empty() && account->snsType == CommunityUserAccount::Unset &&
                     account->usid == session.pendingTicketSourceUid())) {
        auto ticket = session.takePendingTicket();
        // With no pending ticket the login cannot be proven, and login answers 10008.
        if (!ticket)
            return std::nullopt;
        return json{{"proof", "ticket"}, {"ticket", *ticket}};
    }
    // Platform and guest proofs both carry a display name, with a fixed default when the account
    // has none.
    json proof = {{"name", account->name.empty() ? "游客" : account->name}};
    if (account->gender)
        proof["gender"] = *account->gender;
    if (const char* platform = platform_name(account->snsType)) {
        auto token = SocialShareService::shared().account_token(platform);
        // A platform account with no stored token, or with an empty openid or access token, cannot
        // be proven.
        if (!token || token->usid.empty() || token->access_token.empty())
            return std::nullopt;
        proof.update(
            {{"proof", "platform"},
             {"platform", account->snsType == CommunityUserAccount::WxSession ? "wx" : platform},
             {"openid", token->usid},
             {"access_token", token->access_token},
             {"icon_url", account->icon_url}});
        return proof;
    }
    // Any other account, including an Unset one whose usid does not match the ticket, logs in as
    // the install's guest with the session's install secret.
    proof.update({{"proof", "guest"}, {"secret", session.installSecret()}});
    return proof;
}

}  // namespace

void CommunityWriteRequests::login(const std::optional<CommunityUserAccount>& account,
                                   Completion<std::shared_ptr<CommunityUser>> completion) {
    // The login check is skipped so a signed-out user can log in; the "login" key still keeps two
    // logins from overlapping.
    auto release = admit("login", Needs::Anyone, [completion](const Result& result) {
        // The token and user are stored before the completion reads loginUser back, so the
        // completion gets the new user; a reply without a user stores an empty object.
        if (!result.error) {
            const json* user = lx::Record::object(result.data, "user");
            CommunitySession::shareInstance().storeLogin(
                lx::Record::string(result.data, "token").value_or(""),
                user ? *user : json::object());
        }
        if (completion)
            completion(result.error ? nullptr : CommunitySession::shareInstance().loginUser(),
                       result.error);
    });
    if (!release)
        return;
    // The proof is built only after admission, so a refused repeat does not take the pending
    // ticket.
    if (auto proof = login_proof(account))
        CommunityClient::shared().call("auth.login", std::move(*proof), std::move(*release));
    else
        CommunityClient::shared().refuse(10008, "login info incomplete", std::move(*release));
}

void CommunityWriteRequests::requestConfigData(Completion<json> completion) {
    perform("requestConfigData", "config.get", json::object(), Needs::Login,
            [completion](const Result& result) {
                // The config is applied before unreadRefreshNotification is posted, so observers
                // read the new values; on error the completion gets a null json.
                if (!result.error) {
                    CommunitySession::shareInstance().applyConfig(result.data);
                    lx::NotificationCenter::default_center().post(
                        CommunityService::unreadRefreshNotification);
                }
                if (completion)
                    completion(result.error ? json() : result.data, result.error);
            });
}

void CommunityWriteRequests::updateProfile(const CommunityUserAccount& account, Done completion) {
    json args = {{"name", account.name}};
    // Gender is sent only when the account sets it; the name is always sent, even when empty.
    if (account.gender)
        args["gender"] = *account.gender;
    perform("updateProfile", "user.update_profile", std::move(args), Needs::Login,
            [completion](const Result& result) {
                // The user record is stored whenever the reply carries one, without checking
                // result.error.
                if (const json* user = lx::Record::object(result.data, "user"))
                    CommunitySession::shareInstance().storeLoginUser(*user);
                finish(completion, result);
            });
}

void CommunityWriteRequests::updateUserIcon(
    const lx::ImageRef& image,
    Completion<std::optional<CommunityImageUrl>> completion) {
    // The avatar is the uploader's: a reply that outlived its login changes no other account.
    const std::string uploader = CommunitySession::shareInstance().uid();
    auto release =
        admit("updateUserIcon", Needs::Login, [completion, uploader](const Result& result) {
            std::optional<CommunityImageUrl> urls;
            // On success the three sizes are read from icon_url, with a missing size as an empty
            // string; the completion gets nullopt on error or when icon_url is absent.
            if (const json* icon =
                    result.error ? nullptr : lx::Record::object(result.data, "icon_url")) {
                urls = CommunityImageUrl{lx::Record::string(*icon, "small").value_or(""),
                                         lx::Record::string(*icon, "middle").value_or(""),
                                         lx::Record::string(*icon, "large").value_or("")};
                auto& session = CommunitySession::shareInstance();
                if (session.uid() == uploader)
                    session.storeLoginUserIcon(*urls);
            }
            if (completion)
                completion(std::move(urls), result.error);
        });
    if (!release)
        return;
    // The single picture is uploaded first, and its id then goes to user.update_icon through the
    // same release, so the key is held across both calls.
    upload_images(
        {image}, "icon", json::array(),
        [release = std::move(*release)](std::optional<json> ids, const Result& uploaded) {
            // A failed upload is answered through release, which also frees the key.
            if (!ids) {
                release(uploaded);
                return;
            }
            CommunityClient::shared().call("user.update_icon", {{"image_id", (*ids)[0]}}, release);
        });
}

void CommunityWriteRequests::postFeed(const CommunityFeedDraft& draft,
                                      Completion<std::optional<CommunityItems>> completion) {
    CommunityFeedDraft sending = draft;
    // A draft that already has a key keeps it, so a resend uses the key of the earlier attempt;
    // only a keyless draft gets a new one.
    if (sending.sendKey.empty())
        sending.sendKey = newSendKey();
    // The handler captures the draft with its final key, so the 20001 branch can rebuild the
    // unsent post from it.
    auto release = admit("postFeed", Needs::Login, [completion, sending](const Result& result) {
        auto& session = CommunitySession::shareInstance();
        // Any other error leaves the unsent post as it was stored before the upload, key included.
        if (!result.error) {
            session.setDraftFeed(std::nullopt);
        } else if (result.code == 20001) {
            // The post its key made was deleted since: the key is spent, and the copy stays as
            // a post not sent, which a send makes anew.
            CommunityFeedDraft unsent = sending;
            unsent.sendKey.clear();
            session.setDraftFeed(unsent);
        }
        if (completion)
            completion(result.error ? std::nullopt : new_posts(result), result.error);
    });
    // A refused call leaves the unsent post alone: a repeat's is the post in flight.
    if (!release)
        return;
    // Kept from the start, so a send that the app's end cuts short keeps it as a failed one does.
    CommunitySession::shareInstance().setDraftFeed(sending);
    // The upload uses the copy that carries the key, and the same release answers both upload
    // failures and the post itself.
    upload_images(
        sending.images, "feed", json::array(),
        [sending, release = std::move(*release)](std::optional<json> ids, const Result& uploaded) {
            if (!ids) {
                release(uploaded);
                return;
            }
            // Image ids are added to the body only after every picture has been uploaded, in the
            // order the draft lists them.
            json args = draft_args(sending);
            args["images"] = *ids;
            args["send_key"] = sending.sendKey;
            // Sent once the unsent post with its key is on the disk: a post the community takes
            // always has a copy there that its key can be asked about. A copy that could not be
            // recorded holds the send, which says so.
            CommunityDraftPictures::shared().when_recorded(
                [args = std::move(args), release](bool recorded) mutable {
                    // Only a recorded unsent post lets the post go out; otherwise the send is
                    // refused through release, which frees the key.
                    if (recorded)
                        CommunityClient::shared().call("feed.post", std::move(args), release);
                    else
                        CommunityClient::shared().refuse(CommunityClient::unsent_post_unkept_code,
                                                         "unsent post not recorded", release);
                });
        });
}

std::string CommunityWriteRequests::newSendKey() {
    return CommunityBackendArgs::new_id();
}

void CommunityWriteRequests::forwardFeed(const std::shared_ptr<CommunityFeed>& feed,
                                         const CommunityFeedDraft& draft,
                                         Completion<std::optional<CommunityItems>> completion) {
    json args = draft_args(draft);
    args["feed_id"] = feed_id(feed);
    // Walks origin_feed to the first post of a forward chain: forwarding C, a forward of B, which
    // forwards A, raises the counts of C and A. A post that is no forward has no root.
    auto root = feed ? feed->origin_feed : nullptr;
    while (root && root->origin_feed)
        root = root->origin_feed;
    // The counts are captured before the call, so each rises by one from these values, whatever
    // the reply merged.
    const int feed_count = feed ? feed->forward_count : 0;
    const int root_count = root ? root->forward_count : 0;
    // The key includes the feed id, so forwards of different posts may run together while a repeat
    // on the same post is refused.
    perform("forwardFeed:" + feed_id(feed), "feed.forward", std::move(args), Needs::Login,
            [feed, root, feed_count, root_count, completion](const Result& result) {
                note_gone(feed, result);
                std::optional<CommunityItems> posts;
                if (!result.error) {
                    // The reply may already carry the new counts; either way each rises by one.
                    posts = new_posts(result);
                    count_one_more(feed, &CommunityFeed::forward_count, feed_count);
                    count_one_more(root, &CommunityFeed::forward_count, root_count);
                }
                if (completion)
                    completion(std::move(posts), result.error);
            });
}

void CommunityWriteRequests::likeFeed(const std::shared_ptr<CommunityFeed>& feed,
                                      bool like,
                                      Done completion) {
    perform("likeFeed:" + feed_id(feed), "feed.like", {{"feed_id", feed_id(feed)}, {"like", like}},
            Needs::Login, [feed, like, completion](const Result& result) {
                note_gone(feed, result);
                // Only a real change moves the count, so a repeated like is not counted twice, and
                // an unlike never takes the count below 0.
                if (!result.error && feed && feed->liked != like) {
                    feed->liked = like;
                    feed->likes_count = std::max(0, feed->likes_count + (like ? 1 : -1));
                }
                finish(completion, result);
            });
}

void CommunityWriteRequests::favouriteFeed(const std::shared_ptr<CommunityFeed>& feed,
                                           bool favourite,
                                           Done completion) {
    perform("favouriteFeed:" + feed_id(feed), "feed.favourite",
            {{"feed_id", feed_id(feed)}, {"favourite", favourite}}, Needs::Login,
            [feed, favourite, completion](const Result& result) {
                note_gone(feed, result);
                // The flag is set on every success, even when it already held that value.
                if (!result.error && feed)
                    feed->has_collected = favourite;
                finish(completion, result);
            });
}

void CommunityWriteRequests::deleteFeed(const std::shared_ptr<CommunityFeed>& feed,
                                        Done completion) {
    perform("deleteFeed:" + feed_id(feed), "feed.delete", {{"feed_id", feed_id(feed)}},
            Needs::Login, [feed, completion](const Result& result) {
                note_gone(feed, result);
                // The local object, the store and the observers are all updated before the
                // completion runs; observers receive the feed object with the notification.
                if (!result.error && feed) {
                    feed->status = CommunityFeed::DeletedByAuthor;
                    feed->isDeleted = true;
                    CommunityStore::shared().mark_feed_deleted(feed->feedID);
                    lx::NotificationCenter::default_center().post(
                        CommunityService::feedDeletedNotification, feed);
                }
                finish(completion, result);
            });
}

void CommunityWriteRequests::spamFeed(const std::shared_ptr<CommunityFeed>& feed, Done completion) {
    perform("spamFeed:" + feed_id(feed), "feed.report", {{"feed_id", feed_id(feed)}}, Needs::Login,
            [feed, completion](const Result& result) {
                // A report changes nothing locally except marking a post the backend reports gone.
                note_gone(feed, result);
                finish(completion, result);
            });
}

void CommunityWriteRequests::spamUser(const std::shared_ptr<CommunityUser>& user, Done completion) {
    // A null user still sends the report, with an empty uid and the key "spamUser:".
    const std::string uid = user ? user->uid : std::string();
    perform("spamUser:" + uid, "user.report", {{"uid", uid}}, Needs::Login,
            [completion](const Result& result) { finish(completion, result); });
}

void CommunityWriteRequests::commentFeed(const std::shared_ptr<CommunityFeed>& feed,
                                         const std::string& content,
                                         const std::shared_ptr<CommunityComment>& replied,
                                         const std::string& customContent,
                                         const std::vector<lx::ImageRef>& images,
                                         Completion<std::shared_ptr<CommunityComment>> completion) {
    // The count is captured before the pictures are uploaded, so the new comment raises it by
    // exactly one from this value.
    const int comments = feed ? feed->comments_count : 0;
    auto release =
        admit("commentFeed:" + feed_id(feed), Needs::Login,
              [feed, comments, completion](const Result& result) {
                  note_gone(feed, result);
                  std::shared_ptr<CommunityComment> comment;
                  if (!result.error) {
                      if (const json* record = lx::Record::object(result.data, "comment"))
                          comment = CommunityStore::shared().mergeComment(*record);
                      count_one_more(feed, &CommunityFeed::comments_count, comments);
                  }
                  if (completion)
                      completion(comment, result.error);
              });
    if (!release)
        return;
    // reply_comment_id is JSON null for a comment that replies to no other comment.
    json args = {{"feed_id", feed_id(feed)},
                 {"content", content},
                 {"reply_comment_id", replied ? json(replied->commentID) : json()},
                 {"custom", customContent}};
    // The handler is mutable so it can add the image ids to its copy of args and then move that
    // copy into the call.
    upload_images(images, "comment", json::array(),
                  [args, release = std::move(*release)](std::optional<json> ids,
                                                        const Result& uploaded) mutable {
                      if (!ids) {
                          release(uploaded);
                          return;
                      }
                      args["images"] = *ids;
                      CommunityClient::shared().call("comment.post", std::move(args), release);
                  });
}

void CommunityWriteRequests::likeComment(const std::shared_ptr<CommunityComment>& comment,
                                         bool like,
                                         Done completion) {
    const std::string id = comment ? comment->commentID : std::string();
    perform("likeComment:" + id, "comment.like", {{"comment_id", id}, {"like", like}}, Needs::Login,
            [comment, like, completion](const Result& result) {
                // Same rule as likeFeed: only a real change moves the count, and the count never
                // goes below 0.
                if (!result.error && comment && comment->liked != like) {
                    comment->liked = like;
                    comment->likes_count = std::max(0, comment->likes_count + (like ? 1 : -1));
                }
                finish(completion, result);
            });
}

void CommunityWriteRequests::deleteComment(const std::shared_ptr<CommunityComment>& comment,
                                           const std::shared_ptr<CommunityFeed>& feed,
                                           Done completion) {
    const std::string id = comment ? comment->commentID : std::string();
    perform("deleteComment:" + id, "comment.delete", {{"comment_id", id}}, Needs::Login,
            [comment, feed, completion](const Result& result) {
                // The given feed's count drops by one on success, never below 0, with no captured
                // starting value to guard it.
                if (!result.error) {
                    if (comment)
                        comment->status = CommunityComment::Deleted;
                    if (feed)
                        feed->comments_count = std::max(0, feed->comments_count - 1);
                }
                finish(completion, result);
            });
}

void CommunityWriteRequests::spamComment(const std::shared_ptr<CommunityComment>& comment,
                                         Done completion) {
    const std::string id = comment ? comment->commentID : std::string();
    perform("spamComment:" + id, "comment.report", {{"comment_id", id}}, Needs::Login,
            [completion](const Result& result) { finish(completion, result); });
}

void CommunityWriteRequests::followUser(const std::shared_ptr<CommunityUser>& user,
                                        bool follow,
                                        Done completion) {
    const std::string uid = user ? user->uid : std::string();
    perform("followUser:" + uid, "user.follow", {{"uid", uid}, {"follow", follow}}, Needs::Login,
            [user, follow, completion](const Result& result) {
                // Bit 1 of relation means the viewer follows, and toggling it keeps bit 2:
                // unfollowing a mutual user (3) gives 2, and following a fan (2) gives 3.
                const bool followed = user && (user->relation & 1) != 0;
                if (!result.error && user && followed != follow) {
                    user->relation = follow ? (user->relation | 1) : (user->relation & ~1);
                    const int step = follow ? 1 : -1;
                    user->fans_count = std::max(0, user->fans_count + step);
                    // The viewer's following_count moves by the same step as the target's
                    // fans_count, each kept at 0 or above.
                    if (auto me = CommunitySession::shareInstance().loginUser())
                        me->following_count = std::max(0, me->following_count + step);
                }
                finish(completion, result);
            });
}

void CommunityWriteRequests::followTopic(const std::shared_ptr<CommunityTopic>& topic,
                                         bool follow,
                                         Done completion) {
    const std::string id = topic ? topic->topicID : std::string();
    perform("followTopic:" + id, "topic.follow", {{"topic_id", id}, {"follow", follow}},
            Needs::Login, [topic, follow, completion](const Result& result) {
                // is_focused is set and followTopicNotification is posted on every success, even
                // when the state did not change.
                if (!result.error && topic) {
                    topic->is_focused = follow;
                    lx::NotificationCenter::default_center().post(
                        CommunityService::followTopicNotification, topic);
                }
                finish(completion, result);
            });
}

void CommunityWriteRequests::openPrivateChat(
    const std::shared_ptr<CommunityUser>& user,
    Completion<std::shared_ptr<CommunityPrivateLetter>> completion) {
    const std::string uid = user ? user->uid : std::string();
    perform("openPrivateChat:" + uid, "letter.open", {{"uid", uid}}, Needs::Login,
            [completion](const Result& result) {
                std::shared_ptr<CommunityPrivateLetter> letter;
                // A letter in the reply is merged even when result.error is set; a merged record
                // of another type casts to null.
                if (const json* record = lx::Record::object(result.data, "letter"))
                    letter = std::dynamic_pointer_cast<CommunityPrivateLetter>(
                        CommunityStore::shared().merge(CommunityStore::Kind::Letter, *record));
                if (completion)
                    completion(letter, result.error);
            });
}

void CommunityWriteRequests::sendPrivateMessage(
    const std::string& content,
    const std::shared_ptr<CommunityUser>& receiver,
    Completion<std::shared_ptr<CommunityPrivateMessage>> completion) {
    // A null receiver is refused with 10002 before admit, so no key is taken and no store or login
    // check runs.
    if (!receiver) {
        CommunityClient::shared().refuse(10002, "no receiver", [completion](const Result& result) {
            if (completion)
                completion(nullptr, result.error);
        });
        return;
    }
    perform("sendPrivateMessage:" + receiver->uid, "letter.send",
            {{"uid", receiver->uid}, {"content", content}}, Needs::Login,
            [completion](const Result& result) {
                std::shared_ptr<CommunityPrivateMessage> message;
                auto& store = CommunityStore::shared();
                // The reply's letter is merged before its message; only the message reaches the
                // completion, and it is null when the reply has none.
                if (const json* record = lx::Record::object(result.data, "letter"))
                    store.merge(CommunityStore::Kind::Letter, *record);
                if (const json* record = lx::Record::object(result.data, "message"))
                    message = std::dynamic_pointer_cast<CommunityPrivateMessage>(
                        store.merge(CommunityStore::Kind::Message, *record));
                if (completion)
                    completion(message, result.error);
            });
}

void CommunityWriteRequests::postShareStatistics(const std::string& platform,
                                                 const std::shared_ptr<CommunityFeed>& feed) {
    // The call skips admit, so there is no key, store or login check, and the null handler ignores
    // the reply.
    CommunityClient::shared().call("feed.share_stat",
                                   {{"feed_id", feed_id(feed)}, {"platform", platform}}, nullptr);
}
