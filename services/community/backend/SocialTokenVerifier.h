#pragma once

#include <string>
#include <string_view>

// Asks the platform-token verification address (a setting) whom an access token belongs to.
// The answer is trusted only when it names the same openid the client claimed.
class SocialTokenVerifier {
public:
    enum class Result { Verified, Rejected, Unreachable };

    // POSTs the form platform=<platform>&openid=<openid>&access_token=<token> to the address
    // (the token never travels in an address, which logs keep), expecting {"openid": "..."}
    // with status 200. Unreachable when no address is set or the request failed. Blocks up to
    // 10 seconds: never call it with a lock held that other requests wait for.
    static Result verify(const std::string& url,
                         const std::string& platform,
                         const std::string& openid,
                         const std::string& access_token);

    // What a status-200 reply body says about the openid.
    static Result read_reply(std::string_view body, const std::string& openid);
};
