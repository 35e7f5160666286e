/*
 * Checks a platform access token by posting it as a form to the verification address and reading
 * back which openid the address names. verify() does the transfer and maps a missing address or a
 * failed request to Unreachable, then hands the body to read_reply(), which accepts only a JSON
 * object whose "openid" string equals the claimed one.
 */
#include "services/community/backend/SocialTokenVerifier.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Url.h"

SocialTokenVerifier::Result SocialTokenVerifier::verify(const std::string& url,
                                                        const std::string& platform,
                                                        const std::string& openid,
                                                        const std::string& access_token) {
    if (url.empty())
        return Result::Unreachable;
    lx::HttpOptions options;
    // Bounds how much of the verifier's reply is read.
    options.max_body_bytes = 64 * 1024;
    options.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    auto result = lx::HttpClient::post(
        url,
        lx::Url::build_query(
            {{"platform", platform}, {"openid", openid}, {"access_token", access_token}}),
        options);
    if (!result.ok())
        return Result::Unreachable;
    auto body = std::move(result).body_if_ok();
    // A request that completed but yields no body from body_if_ok() counts as Rejected, not
    // Unreachable.
    return body ? read_reply(*body, openid) : Result::Rejected;
}

SocialTokenVerifier::Result SocialTokenVerifier::read_reply(std::string_view body,
                                                            const std::string& openid) {
    auto reply = lx::JsonReader::parse(body);
    if (!reply || !reply->is_object())
        return Result::Rejected;
    auto named = reply->find("openid");
    // An empty claimed openid is refused even when the reply names an empty openid too.
    return named != reply->end() && named->is_string() && !openid.empty() &&
                   named->get<std::string>() == openid
               ? Result::Verified
               : Result::Rejected;
}
