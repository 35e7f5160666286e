#include "services/community/backend/EmbeddedCommunityBackend.h"

#include <chrono>
#include <map>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "services/community/CommunityDatabase.h"
#include "services/community/CommunityUtils.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendAuth.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendImages.h"
#include "services/community/backend/CommunityBackendLists.h"
#include "services/community/backend/CommunityBackendSchema.h"
#include "services/community/backend/CommunityBackendSeed.h"
#include "services/community/backend/CommunityBackendWrites.h"
#include "services/community/backend/CommunityEnvelope.h"

using nlohmann::json;
using Outcome = CommunityBackendOutcome;

namespace {

enum class Access { Anyone, Session };

struct Operation {
    Access access;
    std::function<Outcome(CommunityBackendCall&)> run;
};

const std::map<std::string, Operation>& operations() {
    using W = CommunityBackendWrites;
    using A = CommunityBackendAuth;
    static const auto* table = new std::map<std::string, Operation>{
        {"auth.login", {Access::Anyone, A::login}},
        {"auth.logout", {Access::Session, A::logout}},
        {"auth.email_login", {Access::Anyone, A::email_login}},
        {"auth.sign_up", {Access::Anyone, A::sign_up}},
        {"auth.forgot_password", {Access::Anyone, A::forgot_password}},
        {"config.get", {Access::Session, A::config}},
        {"config.template", {Access::Anyone, A::template_choice}},
        {"list", {Access::Anyone, CommunityBackendLists::list}},
        {"feed.post", {Access::Session, W::post_feed}},
        {"feed.forward", {Access::Session, W::forward_feed}},
        {"feed.like", {Access::Session, W::like_feed}},
        {"feed.favourite", {Access::Session, W::favourite_feed}},
        {"feed.delete", {Access::Session, W::delete_feed}},
        {"feed.report", {Access::Session, [](auto& c) { return W::report(c, "feed"); }}},
        {"feed.share_stat", {Access::Anyone, W::share_stat}},
        {"comment.post", {Access::Session, W::post_comment}},
        {"comment.like", {Access::Session, W::like_comment}},
        {"comment.delete", {Access::Session, W::delete_comment}},
        {"comment.report", {Access::Session, [](auto& c) { return W::report(c, "comment"); }}},
        {"user.follow", {Access::Session, W::follow_user}},
        {"user.report", {Access::Session, [](auto& c) { return W::report(c, "user"); }}},
        {"user.update_profile", {Access::Session, W::update_profile}},
        {"user.update_icon", {Access::Session, CommunityBackendImages::update_icon}},
        {"topic.follow", {Access::Session, W::follow_topic}},
        {"topic.all", {Access::Anyone, W::all_topics}},
        {"letter.open", {Access::Session, W::open_letter}},
        {"letter.send", {Access::Session, W::send_message}},
        {"image.upload", {Access::Session, CommunityBackendImages::upload}},
    };
    return *table;
}

bool listed(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

EmbeddedCommunityBackend::EmbeddedCommunityBackend(std::filesystem::path database_path,
                                                   CommunityBackendConfig config)
    : path_(std::move(database_path)),
      config_(std::move(config)),
      seed_path_(default_seed_path()),
      queue_(lx::DispatchQueue::make_serial("community.backend")) {}

EmbeddedCommunityBackend::~EmbeddedCommunityBackend() = default;

std::filesystem::path EmbeddedCommunityBackend::default_seed_path() {
    return lx::AppPaths::resource_dir() / "community" / "seed.json";
}

void EmbeddedCommunityBackend::set_clock(std::function<int64_t()> now_ms) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(now_ms);
}

void EmbeddedCommunityBackend::set_seed_path(std::filesystem::path path) {
    std::lock_guard lock(mutex_);
    seed_path_ = std::move(path);
}

int64_t EmbeddedCommunityBackend::now() const {
    if (clock_)
        return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool EmbeddedCommunityBackend::open_locked() {
    if (db_)
        return true;
    lx::FileSystem::create_directories(path_.parent_path());
    const bool created = !lx::FileSystem::exists(path_);
    auto db = CommunityDatabase::open(path_);
    if (!db || !CommunityBackendSchema::create(*db))
        return false;
    const bool seeded = db->query_one("SELECT value FROM meta WHERE key = 'seed_done'").is_object();
    if (created && !seeded && config_.seed) {
        // A seed that fails to load leaves an empty community, not a broken one.
        if (!CommunityBackendSeed::load(*db, seed_path_, now()))
            CommunityUtils::log("seed not loaded");
    }
    db_ = std::move(db);
    return true;
}

void EmbeddedCommunityBackend::send(json request, ReplyHandler done) {
    queue_->async(
        [this, request = std::move(request), done = std::move(done)] { done(handle(request)); });
}

void EmbeddedCommunityBackend::fetch_blob(std::string url, BlobHandler done) {
    queue_->async([this, url = std::move(url), done = std::move(done)] {
        auto bytes = blob(url);
        if (bytes)
            done(std::move(bytes), std::nullopt);
        else
            done(std::nullopt, lx::Error{"NSURLErrorDomain", -1100, "no such image"});
    });
}

std::optional<std::string> EmbeddedCommunityBackend::blob(const std::string& url) {
    constexpr std::string_view scheme = "community-image://";
    if (url.rfind(scheme, 0) != 0 || url.size() != scheme.size() + 26)
        return std::nullopt;
    const std::string id = url.substr(scheme.size(), 24);
    const std::string size = url.substr(scheme.size() + 24);
    if (!CommunityBackendArgs::is_id(id))
        return std::nullopt;
    std::lock_guard lock(mutex_);
    if (!open_locked())
        return std::nullopt;
    if (size == "/s")
        return db_->query_blob("SELECT small FROM images WHERE id = ?", {id});
    if (size == "/m")
        return db_->query_blob("SELECT middle FROM images WHERE id = ?", {id});
    if (size == "/l")
        return db_->query_blob("SELECT large FROM images WHERE id = ?", {id});
    return std::nullopt;
}

json EmbeddedCommunityBackend::handle(const json& body) {
    auto request = CommunityEnvelope::parse_request(body);
    if (!request)
        return CommunityEnvelope::failure(90001, "malformed request");
    std::lock_guard lock(mutex_);
    const int64_t time = now();
    if (request->app_key != config_.app_key ||
        !CommunityEnvelope::same_signature(
            request->sig, CommunityEnvelope::signature(config_.app_secret, request->op, request->ts,
                                                       request->args)))
        return CommunityEnvelope::failure(70011, "app key invalid");
    if (request->ts < time - config_.request_window_ms ||
        request->ts > time + config_.request_window_ms)
        return CommunityEnvelope::failure(90001, "request outside the time window");
    auto operation = operations().find(request->op);
    if (operation == operations().end())
        return CommunityEnvelope::failure(90001, "unknown operation");
    if (!config_.community_open)
        return CommunityEnvelope::failure(70017, "community closed");
    if (listed(config_.blocked_installs, request->install))
        return CommunityEnvelope::failure(10017, "device blocked");
    if (!open_locked())
        return CommunityEnvelope::failure(90001, "store unavailable");
    CommunityBackendCall call{*db_, config_, time, request->install, "", "", request->args};
    call.viewer = CommunityBackendAuth::session_uid(call, request->token);
    if (operation->second.access == Access::Session && call.viewer.empty())
        return CommunityEnvelope::failure(10003, "not logged in");
    if (!call.viewer.empty() && request->op != "auth.logout" && request->op != "auth.login" &&
        !db_->query_one("SELECT 1 AS f FROM users WHERE uid = ? AND banned = 1", {call.viewer})
             .is_null() &&
        operation->second.access == Access::Session)
        return CommunityEnvelope::failure(10011, "banned");
    Outcome outcome = operation->second.run(call);
    if (outcome.failed()) {
        CommunityUtils::log(request->op + " failed " + std::to_string(outcome.code));
        return CommunityEnvelope::failure(outcome.code, outcome.reason);
    }
    return CommunityEnvelope::success(std::move(outcome.data), std::move(outcome.page), time);
}
