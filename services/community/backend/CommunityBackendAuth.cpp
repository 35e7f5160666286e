#include "services/community/backend/CommunityBackendAuth.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Hex.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/Text.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendRecords.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/backend/CommunityBackendWelcome.h"
#include "services/community/backend/CommunityPasswordHash.h"
#include "services/community/backend/MailTransport.h"
#include "services/community/backend/SocialTokenVerifier.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunityUtils.h"

using nlohmann::json;
using Args = CommunityBackendArgs;
using Outcome = CommunityBackendOutcome;
using Row = CommunityBackendRow;

namespace {

constexpr size_t token_size = 32;
constexpr int64_t failure_window_ms = 15 * 60 * 1000;
constexpr int max_failures = 5;
constexpr int max_address_failures = 20;
constexpr int max_install_failures = 20;
constexpr int max_reset_mails = 3;
constexpr size_t reset_password_length = 12;
constexpr int64_t reset_lifetime_ms = 30 * 60 * 1000;

Outcome store_failure(CommunityBackendCall& call) {
    return Outcome::fail(90001, "store failure: " + call.db.last_error());
}

std::string hash_of(const std::string& secret) {
    return lx::Sha256::hex(secret);
}

// A fresh random token as hex; the store keeps only its hash.
std::string new_token() {
    const std::string bytes = Args::random_bytes(token_size);
    return bytes.empty() ? std::string() : lx::Hex::encode(bytes);
}

std::string issue_ticket(CommunityBackendCall& call, const std::string& uid) {
    const std::string ticket = new_token();
    if (ticket.empty() ||
        !call.db.run("INSERT INTO login_tickets(token_hash, uid, expires_at) VALUES(?, ?, ?)",
                     {hash_of(ticket), uid, call.now + CommunityBackendAuth::ticket_lifetime_ms}))
        return {};
    return ticket;
}

// The uid of a valid ticket, which is used up by the asking.
std::string redeem_ticket(CommunityBackendCall& call, const std::string& ticket) {
    const std::string hash = hash_of(ticket);
    json row =
        call.db.query_one("SELECT uid, expires_at FROM login_tickets WHERE token_hash = ?", {hash});
    call.db.run("DELETE FROM login_tickets WHERE token_hash = ? OR expires_at < ?",
                {hash, call.now});
    if (row.is_null() || row["expires_at"].get<int64_t>() < call.now)
        return {};
    return row["uid"].get<std::string>();
}

bool is_banned(CommunityBackendCall& call, const std::string& uid) {
    json row = call.db.query_one("SELECT banned FROM users WHERE uid = ?", {uid});
    return !row.is_null() && row["banned"].get<int64_t>() != 0;
}

// A new user with a free source uid; empty on failure.
std::string create_user(CommunityBackendCall& call,
                        const std::string& name,
                        int64_t gender,
                        int64_t atype,
                        const json& icon) {
    const std::string uid = Args::new_id();
    if (!call.db.run("INSERT INTO users(uid, source_uid, name, gender, icon_image, atype, "
                     "created_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
                     {uid, uid, name, gender,
                      icon.is_string() ? SqlValue(icon.get<std::string>()) : SqlValue(nullptr),
                      atype, call.now}))
        return {};
    call.durable_at_once = true;
    return uid;
}

// An external avatar address kept as an image id, http(s) only.
json external_icon(CommunityBackendCall& call, const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        return nullptr;
    const std::string id = Args::new_id();
    call.db.run("INSERT INTO external_images(id, url) VALUES(?, ?)", {id, url});
    return id;
}

// Finds or creates the user behind an account; 0 and the uid, or a failure code.
std::pair<int, std::string> account_user(CommunityBackendCall& call,
                                         const std::string& kind,
                                         const std::string& key,
                                         int64_t atype) {
    json row =
        call.db.query_one("SELECT uid FROM accounts WHERE kind = ? AND key = ?", {kind, key});
    if (!row.is_null())
        return {0, row["uid"].get<std::string>()};
    const std::string name =
        Args::text(call.args, "name").value_or(atype == 2 ? "游客" : std::string());
    if (int code = CommunityBackendAuth::check_name(call, name, ""))
        return {code, {}};
    const json icon = external_icon(call, Args::text(call.args, "icon_url").value_or(""));
    const std::string uid =
        create_user(call, name, Args::integer(call.args, "gender").value_or(1), atype, icon);
    if (uid.empty() ||
        !call.db.run("INSERT INTO accounts(kind, key, uid, created_at) VALUES(?, ?, ?, ?)",
                     {kind, key, uid, call.now}))
        return {90001, {}};
    return {0, uid};
}

Outcome start_session(CommunityBackendCall& call, const std::string& uid) {
    if (is_banned(call, uid))
        return Outcome::fail(10011, "banned");
    const std::string token = new_token();
    if (token.empty() ||
        !call.db.run("INSERT INTO sessions(token_hash, uid, install_id, created_at, "
                     "last_used_at, expires_at) VALUES(?, ?, ?, ?, ?, ?)",
                     {hash_of(token), uid, call.install, call.now, call.now,
                      call.now + call.config.session_lifetime_ms}))
        return store_failure(call);
    call.viewer = uid;
    return Outcome::ok({{"user", CommunityBackendRecords::user(call, uid)}, {"token", token}});
}

// The throttles on wrong e-mail passwords, each counting an attempt once under its own key.
// One install gets a few tries at an address; the address as a whole, and one install across
// addresses, get more, so a stranger's failures lock the owner out only in a real attack.
struct Throttle {
    std::string key;
    int limit;
};

std::vector<Throttle> throttles(const CommunityBackendCall& call, const std::string& email) {
    return {{"mail:" + email + "\ninstall:" + call.install, max_failures},
            {"mail:" + email, max_address_failures},
            {"install:" + call.install, max_install_failures}};
}

// Seconds until every throttle on the attempt is under its limit again; 0 when none is hit.
int64_t locked_for(CommunityBackendCall& call, const std::string& email) {
    int64_t wait_ms = 0;
    for (const auto& throttle : throttles(call, email)) {
        // The limit-th latest failure in the window: the lock lifts when it ages out.
        json row = call.db.query_one(
            "SELECT at FROM login_failures WHERE key = ? AND at >= ? ORDER BY at DESC "
            "LIMIT 1 OFFSET ?",
            {throttle.key, call.now - failure_window_ms, int64_t{throttle.limit - 1}});
        if (!row.is_null())
            wait_ms = std::max(wait_ms, row["at"].get<int64_t>() + failure_window_ms - call.now);
    }
    return wait_ms <= 0 ? 0 : (wait_ms + 999) / 1000;
}

void note_failure(CommunityBackendCall& call, const std::string& email) {
    call.db.run("DELETE FROM login_failures WHERE at < ?", {call.now - failure_window_ms});
    for (const auto& throttle : throttles(call, email))
        call.db.run("INSERT INTO login_failures(key, at) VALUES(?, ?)", {throttle.key, call.now});
}

CommunityPasswordHash::Cost cost_of(const CommunityBackendConfig& config) {
    return {config.scrypt_n, config.scrypt_r, config.scrypt_p};
}

// A reset mail carries a new password of its own: it works beside the old one until it is
// first used, and then replaces it. So a reset someone else asked for changes nothing, and
// the player needs no screen beyond the login form.
std::string reset_password_text() {
    static constexpr std::string_view alphabet =
        "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Bytes past the last whole multiple of the alphabet are skipped, so no letter is likelier.
    const size_t usable = 256 / alphabet.size() * alphabet.size();
    std::string password;
    while (password.size() < reset_password_length) {
        const std::string bytes = Args::random_bytes(32);
        if (bytes.empty())
            return {};
        for (unsigned char byte : bytes) {
            if (byte < usable && password.size() < reset_password_length)
                password += alphabet[byte % alphabet.size()];
        }
    }
    return password;
}

std::string reset_hash(const std::string& email, const std::string& password) {
    return hash_of(email + "\n" + password);
}

std::string reset_mail_body(const std::string& password) {
    return "你好！\n\n有人为这个邮箱的灵犀宝社区账号申请了重置密码。新密码是：\n\n    " + password +
           "\n\n请在30分钟内用它登录，登录后它就是你的密码。在此之前原密码仍然可用；"
           "如果不是你本人申请的，忽略这封邮件即可。\n";
}

// True when the password is a live reset password for the address; it then becomes the
// account's password and every reset of the address is used up.
bool redeem_reset(CommunityBackendCall& call,
                  const std::string& email,
                  const std::string& password) {
    if (password.size() != reset_password_length ||
        call.db
            .query_one("SELECT 1 AS f FROM password_resets WHERE secret_hash = ? AND email = ? "
                       "AND expires_at >= ?",
                       {reset_hash(email, password), email, call.now})
            .is_null())
        return false;
    const std::string hash = CommunityPasswordHash::hash(password, cost_of(call.config));
    call.durable_at_once = true;
    return !hash.empty() && call.db.transaction([&] {
        return call.db.run("UPDATE accounts SET secret_hash = ? WHERE kind = 'email' AND key = ?",
                           {hash, email}) &&
               call.db.run("DELETE FROM password_resets WHERE email = ?", {email});
    });
}

bool valid_password(const std::string& password) {
    return password.size() >= 6 && password.size() <= 18 &&
           CommunityUtils::isLettersOrDigits(password);
}

int64_t unread(CommunityBackendCall& call, const char* kind, const char* sql) {
    json mark = call.db.query_one("SELECT read_up_to FROM read_marks WHERE uid = ? AND kind = ?",
                                  {call.viewer, std::string(kind)});
    const int64_t since = mark.is_null() ? 0 : mark["read_up_to"].get<int64_t>();
    json row = call.db.query_one(sql, {call.viewer, since});
    return row.is_null() ? 0 : row["n"].get<int64_t>();
}

}  // namespace

int CommunityBackendAuth::check_name(CommunityBackendCall& call,
                                     const std::string& name,
                                     const std::string& uid) {
    const size_t length = lx::Text::utf16_length(name);
    if (length < 2 || length > 20)
        return 10010;
    if (CommunityUtils::hasSpecialCharacters(name))
        return 10016;
    const std::string lower = lx::Text::lowercase(name);
    for (const auto& word : call.config.sensitive_words) {
        if (lower.find(lx::Text::lowercase(word)) != std::string::npos)
            return 10012;
    }
    json taken = call.db.query_one("SELECT uid FROM users WHERE name = ? COLLATE NOCASE", {name});
    if (!taken.is_null() && taken["uid"].get<std::string>() != uid)
        return 10013;
    return 0;
}

std::string CommunityBackendAuth::session_uid(CommunityBackendCall& call,
                                              const std::string& token) {
    if (token.empty())
        return {};
    const std::string hash = hash_of(token);
    // A token is good only from the install it was made for, so one copied off a device (a
    // backup, a log) opens no session elsewhere.
    json row = call.db.query_one(
        "SELECT uid, last_used_at FROM sessions WHERE token_hash = ? AND install_id = ? AND "
        "last_used_at + ? >= ? AND expires_at >= ?",
        {hash, call.install, call.config.session_lifetime_ms, call.now, call.now});
    if (row.is_null())
        return {};
    // The lifetime is counted in days, so a minute's precision is plenty; refreshing on every
    // request would make every read a write.
    constexpr int64_t refresh_ms = 60 * 1000;
    if (call.now - Row::integer(row, "last_used_at") >= refresh_ms) {
        call.db.run("UPDATE sessions SET last_used_at = ?, expires_at = ? WHERE token_hash = ?",
                    {call.now, call.now + call.config.session_lifetime_ms, hash});
    }
    call.token_hash = hash;
    return row["uid"].get<std::string>();
}

std::any CommunityBackendAuth::check_platform_token(const json& args,
                                                    const CommunityBackendConfig& config) {
    const std::string platform = Args::text(args, "platform").value_or("");
    const std::string openid = Args::text(args, "openid").value_or("");
    const std::string token = Args::text(args, "access_token").value_or("");
    if (Args::text(args, "proof") != "platform" || openid.empty() || token.empty() ||
        (platform != "qq" && platform != "sina" && platform != "wx"))
        return {};
    return SocialTokenVerifier::verify(config.token_verify_url, platform, openid, token);
}

Outcome CommunityBackendAuth::login(CommunityBackendCall& call) {
    const std::string proof = Args::text(call.args, "proof").value_or("");
    std::pair<int, std::string> found{10005, {}};
    if (proof == "ticket") {
        const std::string uid = redeem_ticket(call, Args::text(call.args, "ticket").value_or(""));
        found = {uid.empty() ? 10005 : 0, uid};
    } else if (proof == "guest") {
        auto secret = CommunityBase64::decode(Args::text(call.args, "secret").value_or(""));
        if (!secret || secret->size() != 32)
            return Outcome::fail(10005, "guest secret invalid");
        found = account_user(call, "guest", hash_of(*secret), 2);
    } else if (proof == "platform") {
        const std::string platform = Args::text(call.args, "platform").value_or("");
        const std::string openid = Args::text(call.args, "openid").value_or("");
        const std::string token = Args::text(call.args, "access_token").value_or("");
        if (platform != "qq" && platform != "sina" && platform != "wx")
            return Outcome::fail(90001, "unknown platform");
        if (openid.empty() || token.empty())
            return Outcome::fail(10008, "login info incomplete");
        const auto* checked = std::any_cast<SocialTokenVerifier::Result>(&call.prepared);
        switch (checked ? *checked : SocialTokenVerifier::Result::Unreachable) {
            case SocialTokenVerifier::Result::Unreachable:
                return Outcome::fail(-1004, "token verifier unreachable");
            case SocialTokenVerifier::Result::Rejected:
                return Outcome::fail(10005, "platform token rejected");
            case SocialTokenVerifier::Result::Verified:
                found = account_user(call, platform, openid, 0);
                break;
        }
    }
    if (found.first != 0)
        return Outcome::fail(found.first, "login refused");
    return start_session(call, found.second);
}

Outcome CommunityBackendAuth::logout(CommunityBackendCall& call) {
    call.db.run("DELETE FROM sessions WHERE token_hash = ?", {call.token_hash});
    return Outcome::ok();
}

Outcome CommunityBackendAuth::email_login(CommunityBackendCall& call) {
    const std::string email = lx::Text::lowercase(Args::text(call.args, "email").value_or(""));
    const std::string password = Args::text(call.args, "password").value_or("");
    if (const int64_t wait = locked_for(call, email)) {
        Outcome refused = Outcome::fail(121212, "too many failed logins");
        refused.retry_after = wait;
        return refused;
    }
    json account = call.db.query_one(
        "SELECT uid, secret_hash FROM accounts WHERE kind = 'email' AND key = ?", {email});
    // An address without an account costs the same derivation as one with an account.
    const std::string stored = account.is_null()
                                   ? CommunityPasswordHash::dummy(cost_of(call.config))
                                   : account["secret_hash"].get<std::string>();
    const bool ok = (CommunityPasswordHash::verify(password, stored) && !account.is_null()) ||
                    (!account.is_null() && redeem_reset(call, email, password));
    if (!ok) {
        note_failure(call, email);
        return Outcome::fail(10031, "wrong account or password");
    }
    const std::string uid = account["uid"].get<std::string>();
    const std::string ticket = issue_ticket(call, uid);
    if (ticket.empty())
        return store_failure(call);
    return Outcome::ok({{"uid", uid}, {"ticket", ticket}});
}

Outcome CommunityBackendAuth::sign_up(CommunityBackendCall& call) {
    const std::string email = lx::Text::lowercase(Args::text(call.args, "email").value_or(""));
    const std::string password = Args::text(call.args, "password").value_or("");
    const std::string name = Args::text(call.args, "name").value_or("");
    if (!CommunityUtils::isValidEmail(email) || !valid_password(password))
        return Outcome::fail(90001, "e-mail or password malformed");
    if (!call.db.query_one("SELECT 1 AS f FROM accounts WHERE kind = 'email' AND key = ?", {email})
             .is_null())
        return Outcome::fail(10006, "account exists");
    if (int code = check_name(call, name, ""))
        return Outcome::fail(code, "name refused");
    const std::string hash = CommunityPasswordHash::hash(password, cost_of(call.config));
    if (hash.empty())
        return Outcome::fail(90001, "hash failed");
    std::string uid;
    const bool stored = call.db.transaction([&] {
        uid = create_user(call, name, Args::integer(call.args, "gender").value_or(1), 0, nullptr);
        return !uid.empty() && call.db.run(
                                   "INSERT INTO accounts(kind, key, secret_hash, uid, created_at) "
                                   "VALUES('email', ?, ?, ?, ?)",
                                   {email, hash, uid, call.now});
    });
    if (!stored)
        return store_failure(call);
    const std::string ticket = issue_ticket(call, uid);
    return Outcome::ok({{"user", CommunityBackendRecords::user(call, uid)}, {"ticket", ticket}});
}

Outcome CommunityBackendAuth::forgot_password(CommunityBackendCall& call) {
    if (call.config.mail_outbox.empty())
        return Outcome::fail(-1004, "no mail transport");
    const std::string email = lx::Text::lowercase(Args::text(call.args, "email").value_or(""));
    if (!CommunityUtils::isValidEmail(email))
        return Outcome::fail(90001, "e-mail malformed");
    // The same answer whether or not the address has an account, so nobody learns which do;
    // a few mails per window at most, so nobody floods a mailbox through the form.
    const bool known =
        !call.db.query_one("SELECT 1 AS f FROM accounts WHERE kind = 'email' AND key = ?", {email})
             .is_null();
    const std::string throttle = "reset:" + email;
    const bool allowed =
        call.db
            .query_one("SELECT count(*) AS n FROM login_failures WHERE key = ? AND at >= ?",
                       {throttle, call.now - failure_window_ms})["n"]
            .get<int64_t>() < max_reset_mails;
    if (!known || !allowed)
        return Outcome::ok();
    const std::string password = reset_password_text();
    call.db.run("DELETE FROM password_resets WHERE expires_at < ?", {call.now});
    if (password.empty() ||
        !call.db.run("INSERT INTO password_resets(secret_hash, email, expires_at) VALUES(?, ?, ?)",
                     {reset_hash(email, password), email, call.now + reset_lifetime_ms}) ||
        !call.db.run("INSERT INTO login_failures(key, at) VALUES(?, ?)", {throttle, call.now}))
        return store_failure(call);
    // The mailed password must still work after a power cut.
    call.durable_at_once = true;
    const MailTransport transport({call.config.mail_outbox, call.config.mail_url,
                                   call.config.mail_user, call.config.mail_password,
                                   call.config.mail_from});
    if (!transport.send({email, "灵犀宝：重置密码", reset_mail_body(password)}, call.now))
        return Outcome::fail(-1004, "mail not delivered");
    return Outcome::ok();
}

Outcome CommunityBackendAuth::config(CommunityBackendCall& call) {
    const bool first =
        Row::integer(call.db.query_one("SELECT registered FROM users WHERE uid = ?", {call.viewer}),
                     "registered", 1) == 0;
    call.db.run("UPDATE users SET registered = 1 WHERE uid = ?", {call.viewer});
    if (first)
        CommunityBackendWelcome::greet(call, call.viewer);
    json counts = {
        {"comments",
         unread(call, "comments",
                "SELECT count(*) AS n FROM comments c JOIN feeds f ON f.id = c.feed_id WHERE "
                "(f.creator = ?1 OR c.reply_uid = ?1) AND c.creator <> ?1 AND c.status < 2 AND "
                "c.created_at > ?2")},
        {"likes", unread(call, "likes",
                         "SELECT count(*) AS n FROM feed_likes l JOIN feeds f ON f.id = l.feed_id "
                         "WHERE f.creator = ?1 AND l.uid <> ?1 AND l.created_at > ?2")},
        {"mentions", unread(call, "mentions",
                            "SELECT count(*) AS n FROM feed_mentions m JOIN feeds f ON f.id = "
                            "m.feed_id WHERE m.uid = ?1 AND f.status < 2 AND f.created_at > ?2")},
        {"admin", unread(call, "admin",
                         "SELECT count(*) AS n FROM system_notices WHERE (target_uid IS NULL OR "
                         "target_uid = ?1) AND created_at > ?2")},
        {"messages",
         call.db.query_one(
             "SELECT (SELECT coalesce(sum(unread_low), 0) FROM letters WHERE uid_low = ?1) + "
             "(SELECT coalesce(sum(unread_high), 0) FROM letters WHERE uid_high = ?1) AS n",
             {call.viewer})["n"]}};
    return Outcome::ok({{"user", CommunityBackendRecords::user(call, call.viewer)},
                        {"max_feed_length", call.config.max_feed_length},
                        {"max_comment_length", call.config.max_comment_length},
                        {"max_message_length", call.config.max_message_length},
                        {"guest_mode", call.config.guest_mode},
                        {"unread", counts}});
}

Outcome CommunityBackendAuth::template_choice(CommunityBackendCall& call) {
    call.db.run(
        "INSERT INTO installs(install_id, template_choice) VALUES(?, ?) ON CONFLICT"
        "(install_id) DO UPDATE SET template_choice = excluded.template_choice",
        {call.install, Args::integer(call.args, "choice").value_or(0)});
    return Outcome::ok();
}
