/*
 * Holds the community client's signed-in state: app key and secret, install id, token, login user,
 * limits and unread counts from the server's config, a pending ticket and the unsent post. The
 * constructor's restore reads these from CommunityStore, makes the install id and secret the first
 * time, and rebuilds the unsent post from its record and the picture set that record names. The
 * keys, install id, token and store flag are read and written under mutex_. setDraftFeed hands the
 * pictures to CommunityDraftPictures, whose record writer stores the post's record only after the
 * pictures are written, so the record always names a set that is whole.
 */
#include "services/community/CommunitySession.h"

#include <algorithm>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "services/community/CommunityClient.h"
#include "services/community/CommunityDraftPictures.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityStore.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/common/CommunityBase64.h"

using nlohmann::json;

namespace {

// setPendingTicket stamps now plus 300 seconds; takePendingTicket at or after that moment returns
// nothing.
constexpr double ticket_lifetime_seconds = 5 * 60;
constexpr size_t install_secret_size = 32;
constexpr std::int64_t max_draft_pictures = 9;

// Only a positive integer replaces the fallback: a max_comment_length of 0, a negative one or a
// missing key keeps the current value, 300 after a reset.
int config_int(const json& config, const char* key, int fallback) {
    auto value = lx::Record::integer(config, key);
    return value && *value > 0 ? static_cast<int>(*value) : fallback;
}

// Null topics are skipped, and only id and name are written; restore passes each entry back
// through mergeTopic.
json topic_ids(const std::vector<std::shared_ptr<CommunityTopic>>& topics) {
    json list = json::array();
    for (const auto& topic : topics) {
        if (topic)
            list.push_back({{"id", topic->topicID}, {"name", topic->name}});
    }
    return list;
}

// The pictures of a post as the disk keeps them, in order; an index with neither an image nor
// an encoding has no picture.
std::vector<CommunityDraftPictures::Picture> draft_pictures(const CommunityFeedDraft& draft) {
    std::vector<CommunityDraftPictures::Picture> pictures;
    // The longer of the two lists sets the count: with 2 images and 3 encodings, index 2 has only
    // its encoding and is still kept.
    const auto count = std::max(draft.images.size(), draft.imageEncodings.size());
    for (std::size_t i = 0; i < count; ++i) {
        CommunityDraftPictures::Picture picture;
        if (i < draft.images.size())
            picture.image = draft.images[i];
        if (i < draft.imageEncodings.size())
            picture.encoding = draft.imageEncodings[i];
        if (picture.image || picture.encoding)
            pictures.push_back(std::move(picture));
    }
    return pictures;
}

// Stores the unsent post's record naming the set of its pictures, or with nothing, drops it,
// synced before it answers: the set it replaces goes next. Nothing once another app home is in
// use.
CommunityDraftPictures::RecordWriter stored_draft(std::optional<json> record) {
    // The app home's generation is captured when the writer is made, so a write that finishes
    // after a reset or a change of home stores nothing and reports false.
    return [record = std::move(record),
            home = lx::AppPaths::home_generation()](const std::string& set_name) {
        if (home != lx::AppPaths::home_generation())
            return false;
        if (!record)
            return CommunityStore::shared().set_value_durably("draft", std::nullopt);
        // The captured record is const inside this non-mutable lambda, so a copy takes the set's
        // name.
        json named = *record;
        named["pictures"] = set_name;
        // The replace handler turns invalid UTF-8 in the post's text into replacement characters
        // instead of making the dump throw.
        return CommunityStore::shared().set_value_durably(
            "draft", named.dump(-1, ' ', false, json::error_handler_t::replace));
    };
}

}  // namespace

CommunitySession& CommunitySession::shareInstance() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* session = new CommunitySession();
    return *session;
}

CommunitySession::CommunitySession() {
    restore();
}

void CommunitySession::restore() {
    auto& store = CommunityStore::shared();
    // Read before any write, so the later cleanup of unrecorded picture sets runs only when the
    // store was open at restore.
    const bool store_open = store.available();
    auto install = store.value("install_id");
    // The install id is made once, from random bytes, and then kept in the store for later
    // restores.
    if (!install) {
        install = lx::Hex::encode(CommunityBackendArgs::random_bytes(16));
        store.set_value("install_id", install);
    }
    if (!store.value("install_secret"))
        store.set_value(
            "install_secret",
            CommunityBase64::encode(CommunityBackendArgs::random_bytes(install_secret_size)));
    auto token = store.value("token");
    auto user = store.value("user");
    auto record = user ? lx::JsonReader::parse(*user) : std::nullopt;
    {
        std::lock_guard lock(mutex_);
        install_id_ = *install;
        // A token counts only together with a user record that parses; with either missing the
        // session restores as logged out.
        token_ = token && record ? *token : std::string();
        store_open_ = store_open;
    }
    login_user_ = token && record ? store.mergeUser(*record) : nullptr;

    // Emptied first so a missing or unreadable record leaves no post from an earlier restore,
    // since reset calls restore again.
    draft_.reset();
    // A restore reads what the writes before it left, their record included.
    CommunityDraftPictures::shared().wait();
    auto draft_text = store.value("draft");
    auto draft = draft_text ? lx::JsonReader::parse(*draft_text) : std::nullopt;
    // The set the record names; none for no record. Earlier versions' records name none and
    // keep their pictures in the draft folder itself, which stay.
    std::optional<std::string> recorded_set;
    // recorded_set ends unset only for an object record with no "pictures" key (an earlier
    // version's), and then the cleanup below is skipped entirely.
    if (!draft || !draft->is_object())
        recorded_set = std::string();
    if (draft && draft->is_object()) {
        CommunityFeedDraft restored;
        using lx::Record;
        restored.text = Record::string(*draft, "text").value_or("");
        restored.uid = Record::string(*draft, "uid").value_or("");
        restored.title = Record::string(*draft, "title").value_or("");
        restored.customContent = Record::string(*draft, "customContent").value_or("");
        // A key the community would refuse (the record edited) made no post: the copy goes
        // without it, and its send makes one of its own.
        const auto key = Record::string(*draft, "sendKey");
        // An invalid or missing key leaves sendKey empty, which also skips the posted check at the
        // end of restore.
        if (key && CommunityBackendArgs::is_id(*key))
            restored.sendKey = *key;
        restored.locationDescription = Record::string(*draft, "locationDescription").value_or("");
        restored.type = static_cast<int>(Record::integer(*draft, "type").value_or(0));
        // A location is restored only when "lat" is present; a missing "lon" then reads as 0.
        if (auto lat = Record::number(*draft, "lat"))
            restored.location =
                CommunityCoordinate{*lat, Record::number(*draft, "lon").value_or(0)};
        if (const json* topics = Record::array(*draft, "topics")) {
            for (const auto& topic : *topics) {
                // Entries that do not merge come back null and are dropped, so the restored list
                // can be shorter than the stored one.
                if (auto merged = store.mergeTopic(topic, true))
                    restored.topics.push_back(merged);
            }
        }
        if (const json* users = Record::array(*draft, "atUsers")) {
            for (const auto& user_record : *users) {
                if (auto merged = store.mergeUser(user_record, true))
                    restored.atUsers.push_back(merged);
            }
        }
        // A post has nine pictures at most, whatever the store says.
        const int images = static_cast<int>(std::clamp<std::int64_t>(
            Record::integer(*draft, "images").value_or(0), 0, max_draft_pictures));
        // The folder of the set the record names; earlier versions named none and kept the
        // pictures in the draft folder itself.
        const auto set_name = Record::string(*draft, "pictures");
        // When the named set maps to no folder, recorded_set becomes empty and the post is
        // restored with no pictures.
        const auto folder = set_name ? CommunityDraftPictures::set_folder(draft_folder(), *set_name)
                                     : std::optional(draft_folder());
        if (set_name)
            recorded_set = folder ? *set_name : std::string();
        std::vector<CommunityDraftPictures::Picture> pictures;
        if (folder)
            pictures = CommunityDraftPictures::read(*folder, images);
        for (auto& picture : pictures) {
            restored.images.push_back(std::move(picture.image));
            restored.imageEncodings.push_back(std::move(picture.encoding));
        }
        draft_ = std::move(restored);
    }
    // Sets that a process ended mid-write left, which no record names. Not without the store:
    // its record is not known then.
    if (store_open && recorded_set)
        CommunityDraftPictures::shared().remove_unrecorded_sets(draft_folder(),
                                                                std::move(*recorded_set));
    // Asked once the session stands: the client's calls read it.
    if (draft_ && !draft_->sendKey.empty())
        lx::DispatchQueue::main()->async([this, key = draft_->sendKey] { dropDraftIfPosted(key); });
}

void CommunitySession::dropDraftIfPosted(const std::string& send_key) {
    // Dropped only for the same post, still unsent, for a logged-in user who wrote it; otherwise
    // the draft stays.
    if (!draft_ || draft_->sendKey != send_key || !isLogin() || draft_->uid != uid())
        return;
    CommunityClient::shared().call("feed.sent", {{"send_key", send_key}},
                                   [this, send_key](const CommunityClient::Result& result) {
                                       // Posted means an answer without error whose data holds a
                                       // string feed_id; the draft is checked again because it may
                                       // have changed while the call ran.
                                       const bool posted =
                                           !result.error && result.data.is_object() &&
                                           result.data.value("feed_id", json()).is_string();
                                       if (posted && draft_ && draft_->sendKey == send_key)
                                           setDraftFeed(std::nullopt);
                                   });
}

// Limits go back to their defaults (1000, 300 and 300), and the store is reset before restore so
// restore reads it afresh.
void CommunitySession::reset() {
    {
        std::lock_guard lock(mutex_);
        app_key_.clear();
        app_secret_.clear();
    }
    unread_ = {};
    max_feed_length_ = 1000;
    max_comment_length_ = 300;
    max_message_length_ = 300;
    guest_mode_ = 0;
    show_topic_name_ = false;
    pending_ticket_.clear();
    pending_source_uid_.clear();
    CommunityStore::shared().reset();
    restore();
}

std::filesystem::path CommunitySession::draft_folder() {
    return lx::AppPaths::home() / "community" / "draft";
}

void CommunitySession::setAppKey_withAppSecret(const std::string& app_key,
                                               const std::string& app_secret) {
    std::lock_guard lock(mutex_);
    app_key_ = app_key;
    app_secret_ = app_secret;
}

std::string CommunitySession::appKey() const {
    std::lock_guard lock(mutex_);
    return app_key_;
}

std::string CommunitySession::appSecret() const {
    std::lock_guard lock(mutex_);
    return app_secret_;
}

CommunitySession::Credentials CommunitySession::credentials() const {
    std::lock_guard lock(mutex_);
    return {app_key_, app_secret_, install_id_, token_};
}

bool CommunitySession::storeOpen() const {
    std::lock_guard lock(mutex_);
    return store_open_;
}

bool CommunitySession::isLogin() const {
    std::lock_guard lock(mutex_);
    return login_user_ && !token_.empty();
}

// Empty whenever isLogin is false, even if login_user_ is still set.
std::string CommunitySession::uid() const {
    return isLogin() ? login_user_->uid : std::string();
}

// Makes and stores a new secret when the store has none, for instance after a reset or when the
// store was not open at restore.
std::string CommunitySession::installSecret() {
    auto& store = CommunityStore::shared();
    auto secret = store.value("install_secret");
    if (!secret) {
        secret = CommunityBase64::encode(CommunityBackendArgs::random_bytes(install_secret_size));
        store.set_value("install_secret", secret);
    }
    return *secret;
}

void CommunitySession::persist_login() {
    auto& store = CommunityStore::shared();
    std::string token;
    {
        std::lock_guard lock(mutex_);
        token = token_;
    }
    // Logged out: token and user are both removed from the store; logged in, only the token is
    // written, as its callers store the user record themselves.
    if (token.empty() || !login_user_) {
        store.set_value("token", std::nullopt);
        store.set_value("user", std::nullopt);
        return;
    }
    store.set_value("token", token);
}

void CommunitySession::storeLogin(const std::string& token, const json& user) {
    auto& store = CommunityStore::shared();
    store.resetViewerFields();
    auto merged = store.mergeUser(user);
    {
        std::lock_guard lock(mutex_);
        token_ = token;
    }
    login_user_ = merged;
    // The user record is stored before persist_login writes the token, and the notification goes
    // out only once both are in the store.
    store.set_value("user", user.dump(-1, ' ', false, json::error_handler_t::replace));
    persist_login();
    lx::NotificationCenter::default_center().post(CommunityService::getTokenSucceedNotification);
}

void CommunitySession::setLoginUser(std::shared_ptr<CommunityUser> user) {
    login_user_ = std::move(user);
}

void CommunitySession::dropLogin() {
    {
        std::lock_guard lock(mutex_);
        token_.clear();
    }
    login_user_.reset();
    persist_login();
    CommunityStore::shared().resetViewerFields();
}

void CommunitySession::logout() {
    // Captured before dropLogin, which empties uid, so the viewer's stored pages can still be
    // removed afterwards.
    const std::string viewer = uid();
    if (isLogin()) {
        // Revoked on the backend without waiting; the local state goes at once.
        CommunityClient::shared().call("auth.logout", json::object(), nullptr);
    }
    dropLogin();
    if (!viewer.empty())
        CommunityStore::shared().remove_pages_of(viewer);
}

void CommunitySession::applyConfig(const json& config) {
    max_feed_length_ = config_int(config, "max_feed_length", max_feed_length_);
    max_comment_length_ = config_int(config, "max_comment_length", max_comment_length_);
    max_message_length_ = config_int(config, "max_message_length", max_message_length_);
    // Only a value of exactly 1 turns guest mode on; 2 or a missing key gives 0.
    guest_mode_ = lx::Record::integer(config, "guest_mode").value_or(0) == 1 ? 1 : 0;
    // The counts are replaced only when the config carries an "unread" object; a key missing from
    // it reads as 0.
    if (const json* unread = lx::Record::object(config, "unread")) {
        auto count = [&](const char* key) {
            return static_cast<int>(lx::Record::integer(*unread, key).value_or(0));
        };
        unread_ = {count("comments"), count("likes"), count("mentions"), count("admin"),
                   count("messages")};
    }
    if (const json* user = lx::Record::object(config, "user"))
        storeLoginUser(*user);
}

void CommunitySession::storeLoginUser(const json& user) {
    // A user whose id differs from the logged-in one, or any user while logged out, is ignored.
    if (!isLogin() || lx::Record::string(user, "id").value_or("") != login_user_->uid)
        return;
    login_user_ = CommunityStore::shared().mergeUser(user);
    CommunityStore::shared().set_value("user",
                                       user.dump(-1, ' ', false, json::error_handler_t::replace));
}

void CommunitySession::storeLoginUserIcon(const CommunityImageUrl& icon) {
    if (!isLogin())
        return;
    // The icon changes in memory even when the stored record is missing or unreadable; only the
    // stored copy is then left as it was.
    login_user_->icon_url = icon;
    auto& store = CommunityStore::shared();
    const auto stored = store.value("user");
    auto record = stored ? lx::JsonReader::parse(*stored) : std::nullopt;
    if (!record || !record->is_object())
        return;
    (*record)["icon_url"] = {{"small", icon.small_url_string},
                             {"middle", icon.middle_url_string},
                             {"large", icon.large_url_string}};
    store.set_value("user", record->dump(-1, ' ', false, json::error_handler_t::replace));
}

std::optional<CommunityFeedDraft> CommunitySession::draftFeed() const {
    // Only the logged-in user's own post is returned; another account's draft stays stored but
    // hidden.
    if (!draft_ || !isLogin() || draft_->uid != login_user_->uid)
        return std::nullopt;
    auto draft = *draft_;
    // A post kept as its send started may have pictures not decoded yet.
    draft.images.clear();
    draft.imageEncodings.clear();
    for (const auto& picture : draft_pictures(*draft_)) {
        // A picture with no image always has an encoding, as draft_pictures keeps only indexes
        // with one or the other, so the dereference reads a value.
        auto image =
            picture.image ? picture.image : CommunityDraftPictures::decode(*picture.encoding);
        // A picture whose encoding does not decode is left out, and images and encodings stay
        // paired: with 3 pictures of which the second fails, 2 are returned.
        if (!image)
            continue;
        draft.images.push_back(std::move(image));
        draft.imageEncodings.push_back(picture.encoding);
    }
    return draft;
}

void CommunitySession::setDraftFeed(const std::optional<CommunityFeedDraft>& draft) {
    // Clearing the post, or any set while logged out, writes an empty set whose writer removes the
    // stored record.
    if (!draft || !isLogin()) {
        draft_.reset();
        CommunityDraftPictures::shared().write(draft_folder(), {}, stored_draft(std::nullopt));
        return;
    }
    draft_ = draft;
    // Stamped with the writer's uid, which restore, draftFeed and dropDraftIfPosted compare
    // against the logged-in user.
    draft_->uid = login_user_->uid;
    auto pictures = draft_pictures(*draft_);
    json users = json::array();
    for (const auto& user : draft_->atUsers) {
        if (user)
            users.push_back({{"id", user->uid}, {"name", user->name}});
    }
    json record = {
        {"text", draft_->text},       {"uid", draft_->uid},
        {"title", draft_->title},     {"customContent", draft_->customContent},
        {"sendKey", draft_->sendKey}, {"locationDescription", draft_->locationDescription},
        {"type", draft_->type},       {"topics", topic_ids(draft_->topics)},
        {"atUsers", users},           {"images", pictures.size()}};
    if (draft_->location) {
        record["lat"] = draft_->location->latitude;
        record["lon"] = draft_->location->longitude;
    }
    // The record goes to the store once its pictures are whole on the disk, naming their set.
    CommunityDraftPictures::shared().write(draft_folder(), std::move(pictures),
                                           stored_draft(std::move(record)));
}

void CommunitySession::setPendingTicket(const std::string& ticket, const std::string& source_uid) {
    pending_ticket_ = ticket;
    pending_source_uid_ = source_uid;
    pending_ticket_expiry_ = lx::Clock::now_seconds() + ticket_lifetime_seconds;
}

std::optional<std::string> CommunitySession::takePendingTicket() {
    std::optional<std::string> ticket;
    // The ticket is single-use: it is cleared whether or not it was still valid.
    if (!pending_ticket_.empty() && lx::Clock::now_seconds() < pending_ticket_expiry_)
        ticket = pending_ticket_;
    pending_ticket_.clear();
    pending_source_uid_.clear();
    return ticket;
}

std::string CommunitySession::pendingTicketSourceUid() const {
    // Expiry is not checked here, so the source uid stays readable until takePendingTicket clears
    // it.
    return pending_ticket_.empty() ? std::string() : pending_source_uid_;
}
