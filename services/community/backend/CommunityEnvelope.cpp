/*
 * Builds and signs request objects, checks incoming ones field by field, and builds and parses
 * reply objects with nlohmann::json. make_request fills a Request, signs it with signature() and
 * writes it out; the backend runs parse_request, recomputes signature() over the parsed fields and
 * compares the two with same_signature, so both sides must format the signed text identically. The
 * lookup helpers return nothing for a missing or wrongly typed field instead of throwing, which is
 * how each parser refuses a bad shape.
 */
#include "services/community/backend/CommunityEnvelope.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>

#include "platform/foundation/Hex.h"
#include "platform/foundation/JsonReader.h"

using nlohmann::json;

namespace {

// The pointer points into `object` and stays valid only while that object lives unchanged.
const std::string* string_at(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A float or a string is refused here, so "ts": 1.5 or "ts": "1" makes the request malformed.
std::optional<int64_t> integer_at(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<int64_t>();
}

// 16 random bytes encode as 32 hex characters, inside the 16 to 64 that parse_request accepts; the
// empty text of a failed draw is below that floor.
constexpr size_t nonce_bytes = 16;
constexpr size_t min_nonce_size = 16;
constexpr size_t max_nonce_size = 64;

std::string new_nonce() {
    unsigned char bytes[nonce_bytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};  // the backend refuses the request rather than accept a guessable nonce
    return lx::Hex::encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

const json& empty_args() {
    // Allocated and never freed, so the reference stays valid even for calls made while static
    // objects are destroyed.
    static const json* empty = new json(json::object());
    return *empty;
}

}  // namespace

std::string CommunityEnvelope::signature(std::string_view secret, const Request& request) {
    // Example: op "list", ts 1000, an empty token and no arguments give
    // "list\n1000\n<nonce>\n<install>\n\n{}". nlohmann objects keep their keys sorted, so the
    // compact dump is the same whatever key order the sender's text had; invalid UTF-8 is replaced
    // rather than thrown on.
    const std::string message = request.op + '\n' + std::to_string(request.ts) + '\n' +
                                request.nonce + '\n' + request.install + '\n' + request.token +
                                '\n' +
                                request.args.dump(-1, ' ', false, json::error_handler_t::replace);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    return lx::Hex::encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool CommunityEnvelope::same_signature(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

json CommunityEnvelope::make_request(const std::string& op,
                                     const json& args,
                                     const std::string& app_key,
                                     const std::string& app_secret,
                                     int64_t ts,
                                     const std::string& install,
                                     const std::string& token) {
    // A call without arguments still sends an object, so "{}" is what is signed.
    const json& body = args.is_null() ? empty_args() : args;
    // The sig member stays empty: signature() never reads it.
    Request parts{op, app_key, ts, install, token, body, "", new_nonce()};
    json request = {{"v", version},       {"op", op},
                    {"ak", app_key},      {"ts", ts},
                    {"install", install}, {"nonce", parts.nonce},
                    {"args", body},       {"sig", signature(app_secret, parts)}};
    // An empty token is left out, and parse_request reads a missing token as empty, so the empty
    // line that was signed matches on the other side.
    if (!token.empty())
        request["token"] = token;
    return request;
}

std::optional<CommunityEnvelope::Request> CommunityEnvelope::parse_request(const json& request) {
    // integer_at gives nothing for a missing or non-integer "v", which compares unequal to version
    // and is refused.
    if (!request.is_object() || integer_at(request, "v") != version)
        return std::nullopt;
    const std::string* op = string_at(request, "op");
    const std::string* ak = string_at(request, "ak");
    const std::string* install = string_at(request, "install");
    const std::string* sig = string_at(request, "sig");
    const std::string* nonce = string_at(request, "nonce");
    auto ts = integer_at(request, "ts");
    auto args = request.find("args");
    if (!op || !ak || !install || !sig || !nonce || !ts || args == request.end() ||
        !args->is_object() || nonce->size() < min_nonce_size || nonce->size() > max_nonce_size)
        return std::nullopt;
    Request parsed{*op, *ak, *ts, *install, "", *args, *sig, *nonce};
    // The token is optional, but one present with any type other than string is refused rather
    // than ignored.
    if (auto token = request.find("token"); token != request.end()) {
        if (!token->is_string())
            return std::nullopt;
        parsed.token = token->get<std::string>();
    }
    const std::string& token = parsed.token;
    // app_key is not part of the signed text, so it needs no such check.
    for (const std::string* field : {op, nonce, install, &token}) {
        if (field->find('\n') != std::string::npos)
            return std::nullopt;
    }
    return parsed;
}

std::optional<CommunityEnvelope::Request> CommunityEnvelope::parse_request_text(
    std::string_view text) {
    auto request = lx::JsonReader::parse(text);
    return request ? parse_request(*request) : std::nullopt;
}

json CommunityEnvelope::success(json data, json page, int64_t server_time) {
    json reply = {{"ok", true}, {"data", std::move(data)}, {"server_time", server_time}};
    if (!page.is_null())
        reply["page"] = std::move(page);
    return reply;
}

json CommunityEnvelope::failure(int code, std::string reason, int64_t retry_after) {
    json reply = {{"ok", false}, {"error", {{"code", code}, {"reason", std::move(reason)}}}};
    // A zero or negative wait is left out of the reply entirely.
    if (retry_after > 0)
        reply["error"]["retry_after"] = retry_after;
    return reply;
}

std::optional<CommunityEnvelope::Reply> CommunityEnvelope::parse_reply(json reply) {
    auto ok = reply.is_object() ? reply.find("ok") : reply.end();
    if (!reply.is_object() || ok == reply.end() || !ok->is_boolean())
        return std::nullopt;
    Reply parsed;
    parsed.ok = ok->get<bool>();
    if (!parsed.ok) {
        auto error = reply.find("error");
        if (error == reply.end() || !error->is_object())
            return std::nullopt;
        auto code = integer_at(*error, "code");
        // A failure must carry a nonzero code that fits in an int; a wider value is refused rather
        // than truncated.
        if (!code || *code < INT32_MIN || *code > INT32_MAX || *code == 0)
            return std::nullopt;
        parsed.code = static_cast<int>(*code);
        if (const std::string* reason = string_at(*error, "reason"))
            parsed.reason = *reason;
        // A day at most: a hostile server cannot make the screen promise an absurd wait.
        parsed.retry_after =
            std::clamp<int64_t>(integer_at(*error, "retry_after").value_or(0), 0, 24 * 3600);
        return parsed;
    }
    auto data = reply.find("data");
    // A success must carry data that is an object or an array; a page, when present, must be an
    // object, and a missing server_time reads as 0.
    if (data == reply.end() || !(data->is_object() || data->is_array()))
        return std::nullopt;
    parsed.data = std::move(*data);
    if (auto page = reply.find("page"); page != reply.end()) {
        if (!page->is_object())
            return std::nullopt;
        parsed.page = std::move(*page);
    }
    parsed.server_time = integer_at(reply, "server_time").value_or(0);
    return parsed;
}

std::optional<CommunityEnvelope::Reply> CommunityEnvelope::parse_reply_text(std::string_view text) {
    auto reply = lx::JsonReader::parse(text);
    return reply ? parse_reply(std::move(*reply)) : std::nullopt;
}
