#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The JSON that travels between the community client and a backend: one request object per
// call, signed with the app secret, and one reply object, a success with data and paging or a
// failure with a code. Parsing never throws and accepts only the documented shapes.
class CommunityEnvelope {
public:
    static constexpr int version = 1;

    struct Request {
        std::string op;
        std::string app_key;
        int64_t ts = 0;
        std::string install;
        std::string token;  // empty when not logged in
        nlohmann::json args = nlohmann::json::object();
        std::string sig;
    };

    struct Reply {
        bool ok = false;
        nlohmann::json data = nlohmann::json::object();
        nlohmann::json page;  // null when the reply carries no paging
        int64_t server_time = 0;
        int code = 0;
        std::string reason;
    };

    // Builds a signed request.
    static nlohmann::json make_request(const std::string& op,
                                       const nlohmann::json& args,
                                       const std::string& app_key,
                                       const std::string& app_secret,
                                       int64_t ts,
                                       const std::string& install,
                                       const std::string& token);
    // hex HMAC-SHA256(secret, op + "\n" + ts + "\n" + compact args).
    static std::string signature(std::string_view secret,
                                 std::string_view op,
                                 int64_t ts,
                                 const nlohmann::json& args);
    // Constant-time comparison of two signatures.
    static bool same_signature(std::string_view a, std::string_view b);

    static std::optional<Request> parse_request(const nlohmann::json& request);
    static std::optional<Request> parse_request_text(std::string_view text);

    static nlohmann::json success(nlohmann::json data, nlohmann::json page, int64_t server_time);
    static nlohmann::json failure(int code, std::string reason);
    static std::optional<Reply> parse_reply(const nlohmann::json& reply);
    static std::optional<Reply> parse_reply_text(std::string_view text);
};
