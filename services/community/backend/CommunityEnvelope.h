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
        std::string nonce;  // random per request, so no two requests share a signature
    };

    struct Reply {
        bool ok = false;
        nlohmann::json data = nlohmann::json::object();
        nlohmann::json page;  // null when the reply carries no paging
        int64_t server_time = 0;
        int code = 0;
        std::string reason;
        int64_t retry_after = 0;  // seconds, when a throttle refused the call
    };

    // Builds a signed request with a fresh nonce.
    static nlohmann::json make_request(const std::string& op,
                                       const nlohmann::json& args,
                                       const std::string& app_key,
                                       const std::string& app_secret,
                                       int64_t ts,
                                       const std::string& install,
                                       const std::string& token);
    // hex HMAC-SHA256(secret, op \n ts \n nonce \n install \n token \n compact args). The
    // token and install are signed so neither can be swapped into a captured request; none of
    // the texts before the args may hold a line break, so the fields cannot shift.
    static std::string signature(std::string_view secret, const Request& request);
    // Constant-time comparison of two signatures.
    static bool same_signature(std::string_view a, std::string_view b);

    static std::optional<Request> parse_request(const nlohmann::json& request);
    static std::optional<Request> parse_request_text(std::string_view text);

    static nlohmann::json success(nlohmann::json data, nlohmann::json page, int64_t server_time);
    // A throttled call also says how many seconds to wait (`retry_after`).
    static nlohmann::json failure(int code, std::string reason, int64_t retry_after = 0);
    // Takes the reply by value: its data and paging move into the answer, never copied.
    static std::optional<Reply> parse_reply(nlohmann::json reply);
    static std::optional<Reply> parse_reply_text(std::string_view text);
};
