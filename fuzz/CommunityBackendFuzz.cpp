#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include <unistd.h>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/JsonReader.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityBase64.h"

// The embedded backend's handlers on any arguments: the input is {"op", "args"} (or anything
// else, sent as it is). Well-formed calls are signed, and carry a guest session, so they reach
// the handlers past the envelope checks. Every answer must be a well-formed reply envelope.
namespace {

constexpr int64_t now = 1765500000000;

struct Fixture {
    CommunityBackendConfig config;
    std::unique_ptr<EmbeddedCommunityBackend> backend;
    std::string token;

    Fixture() {
        char folder[] = "/tmp/community-fuzz-XXXXXX";
        if (!::mkdtemp(folder))
            std::abort();
        config.app_key = "0123456789abcdef01234567";
        config.app_secret = "fuzz-secret";
        config.seed = false;
        config.scrypt_n = 1 << 4;
        backend = std::make_unique<EmbeddedCommunityBackend>(
            std::filesystem::path(folder) / "backend.sqlite", config);
        backend->set_clock([] { return now; });
        auto reply = backend->handle(
            sign("auth.login",
                 {{"proof", "guest"}, {"secret", CommunityBase64::encode(std::string(32, 'f'))}}));
        token = reply["data"]["token"].get<std::string>();
    }

    nlohmann::json sign(const std::string& op, const nlohmann::json& args) const {
        return CommunityEnvelope::make_request(op, args, config.app_key, config.app_secret, now,
                                               "fuzz-install", token);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture();
    auto input = lx::JsonReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!input)
        return 0;
    lx::fuzz::copy_and_walk(*input);
    nlohmann::json request = *input;
    if (input->is_object() && input->contains("op") && (*input)["op"].is_string() &&
        input->contains("args")) {
        const std::string op = (*input)["op"];
        // Logging out would end the session the other inputs rely on.
        if (op == "auth.logout")
            return 0;
        request = fixture->sign(op, (*input)["args"]);
    }
    if (!CommunityEnvelope::parse_reply(fixture->backend->handle(request)))
        std::abort();
    return 0;
}
