#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/community/CommunityFeedDraft.h"
#include "services/community/CommunityUnreadCounts.h"
#include "services/community/CommunityUser.h"

// The community client's login state, restored from the client store when first used (at
// launch, by KXCommunity on the main thread), so a login survives restarts without the
// network. Read it on the main thread; only credentials(), appKey() and appSecret() may be
// called from any thread. The session token and the per-install secret live only in the
// client store and in memory: they are never logged or shown.
class CommunitySession {
public:
    // What every request is built with.
    struct Credentials {
        std::string app_key;
        std::string app_secret;
        std::string install_id;
        std::string token;
    };

    static CommunitySession& shareInstance();

    CommunitySession(const CommunitySession&) = delete;
    CommunitySession& operator=(const CommunitySession&) = delete;

    // Set once at launch. The key goes into every request and share link; the secret only signs.
    void setAppKey_withAppSecret(const std::string& app_key, const std::string& app_secret);
    std::string appKey() const;
    std::string appSecret() const;
    Credentials credentials() const;

    // Whether the client store opened when the session was restored. Without it nothing of a
    // login, an install or its secret is kept, so no call is made: each is refused with 90003,
    // which the screens show as the community's data that cannot be opened. Any thread.
    bool storeOpen() const;

    bool isLogin() const;
    const std::shared_ptr<CommunityUser>& loginUser() const { return login_user_; }
    // The login user's uid; "" when logged out.
    std::string uid() const;

    CommunityUnreadCounts& unReadNoticeModel() { return unread_; }
    int maxFeedLength() const { return max_feed_length_; }
    int maxCommentLength() const { return max_comment_length_; }
    int maxMessageLength() const { return max_message_length_; }
    int communityGuestMode() const { return guest_mode_; }
    bool showTopicName() const { return show_topic_name_; }
    void setShowTopicName(bool show) { show_topic_name_ = show; }

    // The unsent post of the login user, as a copy; nothing for anyone else.
    std::optional<CommunityFeedDraft> draftFeed() const;
    // Keeps (or with nothing, drops) the unsent post, tagged with the login user's uid. Its
    // pictures reach the disk on a queue of their own, each as its encoding where the draft has
    // one, and its record reaches the store once they are all there (`restore` waits for both),
    // so a process ended at any moment leaves the post before it or this one, whole.
    void setDraftFeed(const std::optional<CommunityFeedDraft>& draft);

    // Drops the login, revokes the backend session (not waited for), deletes the viewer's
    // stored pages and clears the viewer fields of live records. Posts nothing.
    void logout();

    // --- For the client's own write operations ---

    // A new session: keeps the token, refreshes the user, clears stale viewer fields and posts
    // "kKXComGetTokenSucceedNotification".
    void storeLogin(const std::string& token, const nlohmann::json& user);
    // The backend no longer knows the session (10003): forget it here too.
    void dropLogin();
    void setLoginUser(std::shared_ptr<CommunityUser> user);
    // The login user's own record from a reply (a saved profile, the configuration): merged
    // into the login user and kept as the stored account, so a restart starts from it. A
    // record of another user than the one logged in now (a reply that outlived its login) is
    // left alone.
    void storeLoginUser(const nlohmann::json& user);
    // The login user's new avatar, from an upload's reply: on the login user and in the stored
    // account.
    void storeLoginUserIcon(const CommunityImageUrl& icon);
    // Limits, guest mode, unread counts and the login user from a config reply.
    void applyConfig(const nlohmann::json& config);
    // The per-install secret that proves a guest account, base64.
    std::string installSecret();

    // The single-use ticket an e-mail login or sign-up left, for 5 minutes, in memory only.
    void setPendingTicket(const std::string& ticket, const std::string& source_uid);
    // Takes the ticket when it is still fresh; it is gone afterwards either way.
    std::optional<std::string> takePendingTicket();
    // The source uid of the pending ticket's user, or "".
    std::string pendingTicketSourceUid() const;

    // Forgets the memory state and restores from the client store again (tests).
    void reset();

private:
    CommunitySession();
    void restore();
    // The send of an unsent post the process's end cut short may have reached the community
    // (it took the post, and the answer never came): asked by the post's key, it drops the
    // copy of a post it has. Until it answers, and when it cannot, the copy stays; sent again,
    // its key makes no second post.
    void dropDraftIfPosted(const std::string& send_key);
    void persist_login();
    static std::filesystem::path draft_folder();

    mutable std::mutex mutex_;  // guards the credentials
    std::string app_key_;
    std::string app_secret_;
    std::string install_id_;
    std::string token_;
    bool store_open_ = false;

    std::shared_ptr<CommunityUser> login_user_;
    CommunityUnreadCounts unread_;
    int max_feed_length_ = 1000;
    int max_comment_length_ = 300;
    int max_message_length_ = 300;
    int guest_mode_ = 0;
    bool show_topic_name_ = false;
    std::optional<CommunityFeedDraft> draft_;
    std::string pending_ticket_;
    std::string pending_source_uid_;
    double pending_ticket_expiry_ = 0;
};
