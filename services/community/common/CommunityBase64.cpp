/*
 * Encodes and decodes Base64 in the standard or URL-safe alphabet; the four public calls only pick
 * the alphabet and whether padding is written or required, sharing one encoder and one decoder.
 */
#include "services/community/common/CommunityBase64.h"

namespace {

constexpr char standard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char url_safe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode_with(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Each full group of three bytes packs into 24 bits and yields four 6-bit indices: "Man" gives
    // v = 0x4D616E, indices 19, 22, 5, 46, so "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One leftover byte gives two characters and two give three; with padding '=' fills the group
    // to four, so a single byte becomes two characters and "==".
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        if (rest == 2)
            out += alphabet[(v >> 6) & 63];
        if (pad)
            out.append(3 - rest, '=');
    }
    return out;
}

int value_of(char c, const char* alphabet) {
    for (int i = 0; i < 64; ++i) {
        if (alphabet[i] == c)
            return i;
    }
    return -1;
}

std::optional<std::string> decode_with(std::string_view text, const char* alphabet, bool pad) {
    if (pad) {
        if (text.size() % 4 != 0)
            return std::nullopt;
        size_t padding = 0;
        // At most two trailing '=' are removed; a third stays and fails the alphabet lookup below.
        while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == '=')
            ++padding;
        text.remove_suffix(padding);
    }
    // One character left over holds six bits, too few for a byte; two or three give one or two
    // bytes, and their unused low bits are dropped unchecked.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = value_of(c, alphabet);
        if (v < 0)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        // Only the bits below `bits` still matter, so the high bits the unsigned buffer shifts out
        // do no harm.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace

std::string CommunityBase64::encode(std::string_view bytes) {
    return encode_with(bytes, standard, true);
}

std::string CommunityBase64::encode_url(std::string_view bytes) {
    return encode_with(bytes, url_safe, false);
}

std::optional<std::string> CommunityBase64::decode(std::string_view text) {
    return decode_with(text, standard, true);
}

std::optional<std::string> CommunityBase64::decode_url(std::string_view text) {
    return decode_with(text, url_safe, false);
}
