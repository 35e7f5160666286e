#pragma once

#include <functional>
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

    // Forgets the app key, every registration, every account token and the share sender.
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
    bool wechat_available_ = false;
    ShareSender share_sender_;
};
