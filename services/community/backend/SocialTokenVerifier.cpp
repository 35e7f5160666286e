#include "services/community/backend/SocialTokenVerifier.h"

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
    options.max_body_bytes = 64 * 1024;
    options.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    options.post_body = lx::Url::build_query(
        {{"platform", platform}, {"openid", openid}, {"access_token", access_token}});
    auto result = lx::HttpClient::get(url, options);
    if (!result.ok())
        return Result::Unreachable;
    auto body = result.body_if_ok();
    auto reply = body ? lx::JsonReader::parse(*body) : std::nullopt;
    if (!reply || !reply->is_object())
        return Result::Rejected;
    auto named = reply->find("openid");
    return named != reply->end() && named->is_string() && named->get<std::string>() == openid
               ? Result::Verified
               : Result::Rejected;
}
