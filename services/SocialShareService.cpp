/*
 * Keeps the app key, one registration per social platform, login tokens by platform name, and an
 * injectable login authoriser and share sender, all under one mutex. Registrations feed
 * handle_open_url, which derives each platform's callback schemes and compares them with the
 * parsed address's scheme. knows_platform maps a login-screen name to a platform and checks that
 * the platform is registered. login and share copy their callback under the lock and call it
 * outside the lock, and login stores the token of a 200 reply before it posts the reply to the
 * main queue.
 */
#include "services/SocialShareService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Url.h"

namespace {

std::string lower(std::string text) {
    // Each byte goes through unsigned char because std::tolower is undefined for negative char
    // values; every scheme built here is lower case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "QQ" followed by the decimal app id written as eight hexadecimal digits.
std::optional<std::string> qq_hex_scheme(const std::string& app_id) {
    unsigned long long id = 0;
    // The whole id must parse as an unsigned decimal that fits in 32 bits, so eight hex digits
    // always suffice. "12a", "-5" or an empty id give no hex scheme. For example, "1000" is 0x3e8
    // and gives "qq000003e8".
    auto [end, error] = std::from_chars(app_id.data(), app_id.data() + app_id.size(), id);
    if (error != std::errc() || end != app_id.data() + app_id.size() || id > 0xffffffffULL)
        return std::nullopt;
    // Sixteen bytes hold "qq", eight digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "qq%08llx", id);
    return std::string(text);
}

}  // namespace

SocialShareService& SocialShareService::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* service = new SocialShareService();
    return *service;
}

void SocialShareService::set_app_key(std::string app_key) {
    std::lock_guard lock(mutex_);
    app_key_ = std::move(app_key);
}

std::optional<std::string> SocialShareService::app_key() {
    std::lock_guard lock(mutex_);
    return app_key_;
}

void SocialShareService::register_wechat(std::string app_id,
                                         std::string app_secret,
                                         std::string page_url) {
    store({SocialPlatform::WeChat, std::move(app_id), std::move(app_secret), std::move(page_url)});
}

void SocialShareService::register_weibo_sso(std::string app_key,
                                            std::string app_secret,
                                            std::string redirect_url) {
    store({SocialPlatform::Weibo, std::move(app_key), std::move(app_secret),
           std::move(redirect_url)});
}

void SocialShareService::register_qq(std::string app_id,
                                     std::string app_key,
                                     std::string page_url) {
    store({SocialPlatform::QQ, std::move(app_id), std::move(app_key), std::move(page_url)});
}

void SocialShareService::store(Registration registration) {
    std::lock_guard lock(mutex_);
    // Entries are matched by platform alone, so registering a platform again overwrites its id,
    // secret and page address in place, and the vector never holds two entries for one platform.
    auto same =
        std::find_if(registrations_.begin(), registrations_.end(),
                     [&](const Registration& r) { return r.platform == registration.platform; });
    if (same != registrations_.end())
        *same = std::move(registration);
    else
        registrations_.push_back(std::move(registration));
}

std::vector<SocialPlatform> SocialShareService::registered_platforms() {
    std::lock_guard lock(mutex_);
    std::vector<SocialPlatform> platforms;
    for (const auto& registration : registrations_)
        platforms.push_back(registration.platform);
    return platforms;
}

std::vector<std::string> SocialShareService::callback_schemes(const Registration& registration) {
    // An empty app id yields no schemes, so such a registration never matches a callback.
    if (registration.app_id.empty())
        return {};
    switch (registration.platform) {
        case SocialPlatform::WeChat:
            return {lower(registration.app_id)};
        case SocialPlatform::Weibo:
            return {"wb" + lower(registration.app_id)};
        case SocialPlatform::QQ: {
            // For example, app id "1000" gives "tencent1000" and "qq000003e8", while a non-numeric
            // id gives only the "tencent" scheme.
            std::vector<std::string> schemes = {"tencent" + lower(registration.app_id)};
            if (auto hex = qq_hex_scheme(registration.app_id))
                schemes.push_back(*hex);
            return schemes;
        }
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

bool SocialShareService::handle_open_url(const std::string& url) {
    // An unparsable address answers false before the lock is taken. A match needs the scheme
    // string exactly as lx::Url reports it, and the scheme of any registered platform counts. The
    // rest of the address is not examined.
    auto parsed = lx::Url::parse(url);
    if (!parsed)
        return false;
    std::lock_guard lock(mutex_);
    for (const auto& registration : registrations_) {
        auto schemes = callback_schemes(registration);
        if (std::find(schemes.begin(), schemes.end(), parsed->scheme()) != schemes.end())
            return true;
    }
    return false;
}

void SocialShareService::set_account_token(const std::string& platform_name,
                                           SocialAccountToken token) {
    std::lock_guard lock(mutex_);
    tokens_[platform_name] = std::move(token);
}

std::optional<SocialAccountToken> SocialShareService::account_token(
    const std::string& platform_name) {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(platform_name);
    if (it == tokens_.end())
        return std::nullopt;
    return it->second;
}

std::optional<SocialPlatform> SocialShareService::platform_named(const std::string& name) {
    // Only these three exact names map to a platform; any other spelling or case gives nothing.
    if (name == "sina")
        return SocialPlatform::Weibo;
    if (name == "qq")
        return SocialPlatform::QQ;
    if (name == "wxsession")
        return SocialPlatform::WeChat;
    return std::nullopt;
}

bool SocialShareService::knows_platform(const std::string& name) {
    auto platform = platform_named(name);
    if (!platform)
        return false;
    // registered_platforms takes mutex_ itself, so this must not be called while mutex_ is held.
    auto registered = registered_platforms();
    return std::find(registered.begin(), registered.end(), *platform) != registered.end();
}

void SocialShareService::set_login_authorizer(LoginAuthorizer authorizer) {
    std::lock_guard lock(mutex_);
    authorizer_ = std::move(authorizer);
}

void SocialShareService::login(const std::string& platform_name,
                               std::function<void(const SocialResponse&)> reply) {
    // The authoriser is copied under the lock and called without it, so it may call back into the
    // service, as answer does through set_account_token.
    LoginAuthorizer authorizer;
    {
        std::lock_guard lock(mutex_);
        authorizer = authorizer_;
    }
    // A token is stored only for code 200 with a token present; any other reply leaves the earlier
    // token in place. The reply is always posted to the main queue, so it never runs inside login
    // even when the answer comes at once.
    auto answer = [this, platform_name, reply](SocialResponse response) {
        if (response.responseCode == 200 && response.token)
            set_account_token(platform_name, *response.token);
        lx::main_async([reply, response] { reply(response); });
    };
    // Runs after the lock above is released because knows_platform locks mutex_ itself.
    if (!authorizer || !knows_platform(platform_name)) {
        answer(SocialResponse{503, std::nullopt, nlohmann::json::object()});
        return;
    }
    authorizer(platform_name, answer);
}

// Registrations go along with everything else, so a later login is refused with 503 until the
// platforms are registered again.
void SocialShareService::reset() {
    std::lock_guard lock(mutex_);
    app_key_.reset();
    registrations_.clear();
    tokens_.clear();
    authorizer_ = {};
    wechat_available_ = false;
    share_sender_ = nullptr;
}

bool SocialShareService::is_wechat_available() {
    std::lock_guard lock(mutex_);
    return wechat_available_;
}

void SocialShareService::set_wechat_available(bool available) {
    std::lock_guard lock(mutex_);
    wechat_available_ = available;
}

void SocialShareService::set_share_sender(ShareSender sender) {
    std::lock_guard lock(mutex_);
    share_sender_ = std::move(sender);
}

void SocialShareService::share(const std::string& platform,
                               const SocialShareContent& content,
                               ShareFinished finished) {
    ShareSender sender;
    {
        std::lock_guard lock(mutex_);
        sender = share_sender_;
    }
    // Called outside the lock: a sender may ask the service again.
    if (sender) {
        sender(platform, content, std::move(finished));
        return;
    }
    // Without a sender the share finishes at once, on the calling thread, with 501; an empty
    // finished callback is skipped.
    if (finished)
        finished(kShareNotSupported);
}
