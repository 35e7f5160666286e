#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 (RFC 4648): the standard alphabet with padding for image bodies, and the URL-safe
// alphabet without padding for paging cursors.
class CommunityBase64 {
public:
    static std::string encode(std::string_view bytes);
    static std::string encode_url(std::string_view bytes);
    // Nothing for a character outside the alphabet or a length no encoder makes.
    static std::optional<std::string> decode(std::string_view text);
    static std::optional<std::string> decode_url(std::string_view text);
};
