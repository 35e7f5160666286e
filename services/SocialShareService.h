#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The platforms posts are shared to and logged in with.
enum class SocialPlatform { WeChat, Weibo, QQ };

// What a platform login left: the platform's user id and its access token. Secret: never log.
struct SocialAccountToken {
    std::string usid;
    std::string access_token;
};

// What a platform's own login answered. Code 200: the user authorised this app; the token is
// then the platform's proof and `data` the user's information on it ("screen_name",
// "profile_image_url", "gender"; WeChat also "unionid").
struct SocialResponse {
    int responseCode = 0;
    std::optional<SocialAccountToken> token;
    nlohmann::json data = nlohmann::json::object();
};

// What one share carries: the platform's text (Weibo's has the link in it), a title, a link
// for the platforms that show one, and a picture by address or the built-in picture's name.
struct SocialShareContent {
    std::string text;
    std::string title;
    std::string url;
    std::string image_url;
    std::string image_name;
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

    // Platform names as the login screens use them: "sina", "qq", "wxsession".
    static std::optional<SocialPlatform> platform_named(const std::string& name);
    // Whether the named platform is registered.
    bool knows_platform(const std::string& name);

    // The platform's own authorisation: the platform app's login, handed the platform name and
    // a reply. This machine has no platform apps, so the app installs none and tests drive one.
    using LoginAuthorizer = std::function<void(const std::string& platform_name,
                                               std::function<void(SocialResponse)> reply)>;
    void set_login_authorizer(LoginAuthorizer authorizer);
    // Asks the platform to log the user in. On 200 the token is kept as the platform's account
    // token. The reply runs once on the main queue, never before the call returns; without an
    // authoriser, or for a platform that is not registered, it is 503 with no token.
    void login(const std::string& platform_name, std::function<void(const SocialResponse&)> reply);

    // Whether the WeChat app is there and speaks the open interface. No WeChat app runs beside
    // this program, so this stands in for the question until the host can ask; off at first.
    bool is_wechat_available();
    void set_wechat_available(bool available);

    // Hands a share to the platform's app; `finished` hears its result code (200: shared).
    // Without a way to the platform's apps (set_share_sender) every share finishes with 501.
    using ShareFinished = std::function<void(int code)>;
    using ShareSender = std::function<
        void(const std::string& platform, const SocialShareContent&, ShareFinished finished)>;
    void share(const std::string& platform,
               const SocialShareContent& content,
               ShareFinished finished);
    void set_share_sender(ShareSender sender);
    static constexpr int kShareSucceeded = 200;
    static constexpr int kShareNotSupported = 501;

    // Forgets the app key, every registration, every account token, the authoriser, the share
    // sender and the WeChat stand-in.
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
    LoginAuthorizer authorizer_;
    bool wechat_available_ = false;
    ShareSender share_sender_;
};
