#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The platforms posts are shared to and logged in with.
enum class SocialPlatform { WeChat, Weibo, QQ };

// What a platform login left: the platform's user id and its access token. Secret: never log.
struct SocialAccountToken {
    std::string usid;
    std::string access_token;
};

// The sharing and social-login client. At start-up the app registers each platform with its
// keys; a platform app that finishes a share or a login opens this app with an address in the
// platform's own callback scheme, which handle_open_url recognises:
//   WeChat: the WeChat app id ("wx..."); Weibo: "wb" + the app key; QQ: "tencent" + the app
//   id, or "QQ" + the app id as eight hexadecimal digits.
// Keys and secrets stay in memory and are never logged. Thread-safe.
class SocialShareService {
public:
    static SocialShareService& shared();

    SocialShareService() = default;
    SocialShareService(const SocialShareService&) = delete;
    SocialShareService& operator=(const SocialShareService&) = delete;

    // The community app key that shares are counted under.
    void set_app_key(std::string app_key);
    std::optional<std::string> app_key();

    void register_wechat(std::string app_id, std::string app_secret, std::string page_url);
    void register_weibo_sso(std::string app_key, std::string app_secret, std::string redirect_url);
    void register_qq(std::string app_id, std::string app_key, std::string page_url);

    // The platforms in the order they were registered (a platform registered again keeps its
    // place and takes the new keys).
    std::vector<SocialPlatform> registered_platforms();

    // Whether the address is a callback of a registered platform; anything else answers false.
    bool handle_open_url(const std::string& url);

    // The token of the last login through a platform ("qq", "sina", "wxsession"), kept in
    // memory only; the community login proves the account with it.
    void set_account_token(const std::string& platform_name, SocialAccountToken token);
    std::optional<SocialAccountToken> account_token(const std::string& platform_name);

    // Forgets the app key, every registration and every account token.
    void reset();

private:
    struct Registration {
        SocialPlatform platform;
        std::string app_id;
        std::string secret;
        std::string page_url;
    };

    void store(Registration registration);
    static std::vector<std::string> callback_schemes(const Registration& registration);

    std::mutex mutex_;
    std::optional<std::string> app_key_;
    std::vector<Registration> registrations_;
    std::map<std::string, SocialAccountToken> tokens_;
};
