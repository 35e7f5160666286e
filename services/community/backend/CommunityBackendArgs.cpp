#include "services/community/backend/CommunityBackendArgs.h"

#include <openssl/rand.h>

#include <algorithm>

#include "platform/foundation/Hex.h"
#include "platform/foundation/Text.h"

using nlohmann::json;

bool CommunityBackendArgs::is_id(std::string_view text) {
    if (text.size() != 24)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<std::string> CommunityBackendArgs::id(const json& args, const char* key) {
    auto value = text(args, key);
    return value && is_id(*value) ? value : std::nullopt;
}

std::optional<std::string> CommunityBackendArgs::text(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string())
        return std::nullopt;
    const auto& value = it->get_ref<const std::string&>();
    if (!lx::Text::is_valid_utf8(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> CommunityBackendArgs::integer(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<int64_t>();
}

std::optional<double> CommunityBackendArgs::number(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

std::optional<bool> CommunityBackendArgs::flag(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<std::vector<std::string>> CommunityBackendArgs::ids(const json& args,
                                                                  const char* key) {
    std::vector<std::string> list;
    auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return list;
    if (!it->is_array())
        return std::nullopt;
    for (const auto& entry : *it) {
        if (!entry.is_string() || !is_id(entry.get_ref<const std::string&>()))
            return std::nullopt;
        list.push_back(entry.get<std::string>());
    }
    return list;
}

std::string CommunityBackendArgs::random_bytes(size_t n) {
    std::string bytes(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(n)) != 1)
        return {};
    return bytes;
}

std::string CommunityBackendArgs::new_id() {
    return lx::Hex::encode(random_bytes(12));
}

std::string CommunityBackendArgs::new_ordered_id(int64_t now_ms) {
    const std::string random = random_bytes(8);
    if (random.empty())
        return {};
    const auto seconds = static_cast<uint32_t>(std::max<int64_t>(now_ms / 1000, 0));
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((seconds >> (8 * (3 - i))) & 0xff);
    return lx::Hex::encode(bytes + random);
}
