// A platform-token verifier's reply: the first line is the openid the client claimed, the rest
// the reply body. Only a reply that names exactly that openid may verify it, and an empty
// claim never verifies.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/JsonReader.h"
#include "services/community/backend/SocialTokenVerifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    const std::string openid(input.piece());
    const std::string body(input.rest());
    const auto result = SocialTokenVerifier::read_reply(body, openid);
    if (result == SocialTokenVerifier::Result::Verified) {
        const auto reply = lx::JsonReader::parse(body);
        LX_FUZZ_CHECK(!openid.empty() && reply && reply->is_object() &&
                      reply->value("openid", nlohmann::json()) == openid);
    }
    return 0;
}
