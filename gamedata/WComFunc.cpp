/*
 * Implements stateless helpers: posting notifications on a global queue, reading online
 * configuration texts and their JSON with every nested text capped, screen sides, colour parsing,
 * AES-128-CBC wrappers, file writing, version comparison and text clean-up. The hex AES forms
 * encode or decode hexadecimal and defer to AES128_operation_key_iv, which turns the key and IV
 * texts into blocks. tavlo_conf_json builds on tavlo_conf, and the marker extractor relies on the
 * trimming helper.
 */
#include "gamedata/WComFunc.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"
#include "services/OnlineConfigService.h"

namespace {

// A text cut to at most `limit` bytes, at the start of a UTF-8 character.
void cap_text(std::string& text, size_t limit) {
    // Cutting steps back over UTF-8 continuation bytes (10xxxxxx) so no character is split. With
    // limit 4 and a three-byte character starting at byte 3, byte 4 is a continuation byte, so the
    // text keeps 3 bytes.
    if (text.size() <= limit)
        return;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

// Every text anywhere inside the value capped; an explicit stack, as the value comes from
// outside and may nest deeply.
void cap_texts(nlohmann::json& value, size_t limit) {
    // The pointers stay valid, because only strings are resized and that never moves array or
    // object elements.
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json* current = pending.back();
        pending.pop_back();
        if (current->is_string()) {
            cap_text(current->get_ref<std::string&>(), limit);
        } else if (current->is_structured()) {
            for (auto& child : *current)
                pending.push_back(&child);
        }
    }
}

// A version part as comparison reads it: its sign and its digits without leading zeros.
struct VersionPart {
    bool negative = false;
    std::string_view digits;
};

VersionPart version_part(std::string_view part) {
    size_t at = 0;
    // Leading blanks are skipped one decoded character at a time, so multi-byte space characters
    // count too; `next` moves past the decoded character.
    while (at < part.size()) {
        size_t next = at;
        if (!lx::Text::is_whitespace_or_newline(lx::Text::decode_next(part, next)))
            break;
        at = next;
    }
    VersionPart read;
    if (at < part.size() && (part[at] == '+' || part[at] == '-'))
        read.negative = part[at++] == '-';
    size_t end = at;
    while (end < part.size() && part[end] >= '0' && part[end] <= '9')
        ++end;
    // Dropping leading zeros gives "007" and "7" equal digit strings, so the length test in
    // compare_parts compares magnitudes.
    while (at < end && part[at] == '0')
        ++at;
    read.digits = part.substr(at, end - at);
    read.negative = read.negative && !read.digits.empty();  // "-0" is 0
    return read;
}

// Whole numbers of any length: the longer digit string is the larger, else the text decides.
int compare_parts(const VersionPart& a, const VersionPart& b) {
    // "-3" against "2" is -1 by sign alone; "-12" against "-3" has the longer digits, so the
    // magnitude of 1 flips to -1.
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = 0;
    if (a.digits.size() != b.digits.size())
        magnitude = a.digits.size() > b.digits.size() ? 1 : -1;
    else if (int order = a.digits.compare(b.digits); order != 0)
        magnitude = order > 0 ? 1 : -1;
    return a.negative ? -magnitude : magnitude;
}

}  // namespace

void WComFunc::asynSendNotify_object(std::string name, std::any object) {
    // Name and object are moved into the block, so the block owns them after this call returns.
    lx::DispatchQueue::global()->async([name = std::move(name), object = std::move(object)] {
        lx::NotificationCenter::default_center().post(name, object);
    });
}

std::optional<std::string> WComFunc::tavlo_conf(std::string_view key) {
    auto value = OnlineConfigService::shared().value_for_key(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<nlohmann::json> WComFunc::tavlo_conf_json(std::string_view key) {
    auto text = tavlo_conf(key);
    auto value = text ? lx::JsonReader::parse(*text) : std::nullopt;
    if (value)
        cap_texts(*value, label_text_limit);
    return value;
}

double WComFunc::screen_w() {
    // Taking the smaller and the larger side makes both values independent of the current
    // orientation.
    return std::min(lx::Screen::width(), lx::Screen::height());
}

double WComFunc::screen_h() {
    return std::max(lx::Screen::width(), lx::Screen::height());
}

lx::ImageRef WComFunc::createImageWithColor(lx::Color color) {
    return lx::Image::solid(color);
}

std::optional<std::string> WComFunc::AES128_operation_key_iv(std::string_view data,
                                                             int operation,
                                                             std::string_view key,
                                                             std::string_view iv) {
    // Key and IV become blocks before the operation is chosen; an operation other than 0 or 1
    // gives nothing.
    std::string key_block = lx::Aes128Cbc::block_from_text(key);
    std::string iv_block = lx::Aes128Cbc::block_from_text(iv);
    if (operation == 0)
        return lx::Aes128Cbc::encrypt(data, key_block, iv_block);
    if (operation == 1)
        return lx::Aes128Cbc::decrypt(data, key_block, iv_block);
    return std::nullopt;
}

std::string WComFunc::HEX_AES128Encrypt_key_iv(std::string_view data,
                                               std::string_view key,
                                               std::string_view iv) {
    auto cipher = AES128_operation_key_iv(data, 0, key, iv);
    // A failed encryption gives the empty text rather than nothing.
    return cipher ? lx::Hex::encode(*cipher) : std::string();
}

std::optional<std::string> WComFunc::HEX_AES128Decrypt_key_iv(std::string_view hex,
                                                              std::string_view key,
                                                              std::string_view iv) {
    auto cipher = lx::Hex::decode(hex);
    if (!cipher)
        return std::nullopt;
    return AES128_operation_key_iv(*cipher, 1, key, iv);
}

bool WComFunc::createFolder(const std::string& path) {
    return lx::FileSystem::create_directories(path);
}

lx::Color WComFunc::getColor(std::string_view hex) {
    // Each component reads two hex digits at its offset, and input that is too short or fails to
    // parse leaves 0. "FF8000" gives 1.0, 128/255 ≈ 0.502 and 0.
    auto component = [&](size_t at) {
        int value = 0;
        if (hex.size() >= at + 2)
            std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        return value / 255.0;
    };
    return lx::Color::rgb(component(0), component(2), component(4));
}

bool WComFunc::msafe_set_object_forKey(nlohmann::json& dictionary,
                                       const std::optional<nlohmann::json>& object,
                                       const std::optional<std::string>& key) {
    // A dictionary that is neither an object nor null is refused. A null one becomes an object on
    // the first store, and an existing key is overwritten.
    if (!object || !key || !(dictionary.is_object() || dictionary.is_null()))
        return false;
    dictionary[*key] = *object;
    return true;
}

std::string WComFunc::get_parent_path(std::string_view path) {
    size_t slash = path.rfind('/');
    // "a/b/c" gives "a/b", and "/x" gives the empty text.
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

int WComFunc::comp_v_v2(const std::optional<std::string>& v1,
                        const std::optional<std::string>& v2) {
    if (!v1 || !v2)
        return 0;
    // "1.10" against "1.9" is 1, since 10 has more digits than 9. "1.2" against "1.2.5" is 0, as
    // parts beyond the shorter list are not compared.
    auto parts1 = lx::Text::split(*v1, ".");
    auto parts2 = lx::Text::split(*v2, ".");
    size_t count = std::min(parts1.size(), parts2.size());
    for (size_t i = 0; i < count; ++i) {
        if (int order = compare_parts(version_part(parts1[i]), version_part(parts2[i])))
            return order;
    }
    return 0;
}

bool WComFunc::is_num(const std::optional<std::string>& text) {
    if (!text)
        return false;
    // Trimming first lets " 42 " count, while a sign or a decimal point fails the digit test.
    std::string trimmed = kick_h_t_blank(*text);
    return !trimmed.empty() &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WComFunc::kick_h_t_blank(std::string_view text) {
    return lx::Text::trim_whitespace(text);
}

std::string WComFunc::chg_html_to_text(std::string_view html) {
    std::string text = lx::Text::replace_all_case_insensitive(html, "<br>", "\n");
    text = lx::Text::replace_all_case_insensitive(text, "&middot;", ".");
    // Each search starts past the tag before, so the text is read once however many tags it
    // holds; once no ">" is left, the rest is plain text.
    std::string plain;
    plain.reserve(text.size());
    size_t from = 0;
    // "a<b>c<d" keeps "a" and drops "<b>". It then finds no ">" after "<d" and appends "c<d",
    // giving "ac<d".
    for (size_t open; (open = text.find('<', from)) != std::string::npos;) {
        size_t close = text.find('>', open);
        if (close == std::string::npos)
            break;
        plain.append(text, from, open - from);
        from = close + 1;
    }
    plain.append(text, from);
    return plain;
}

std::optional<std::string> WComFunc::substr_start_end_src(std::string_view start,
                                                          std::string_view end,
                                                          std::string_view source) {
    // Only the first start marker counts, and the end marker is searched after it: with "[" and
    // "]", "[x]" gives "x".
    size_t from = source.find(start);
    if (from == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = source.substr(from + start.size());
    size_t to = rest.find(end);
    if (to == std::string_view::npos)
        return std::nullopt;
    return kick_h_t_blank(rest.substr(0, to));
}

std::optional<std::string> WComFunc::download_data_from_url(const std::string& url,
                                                            size_t max_bytes) {
    lx::HttpOptions options;
    options.max_body_bytes = max_bytes;
    auto body = lx::HttpClient::get(url, options).body_if_ok();
    // An empty body counts as a failure, just like a failed request.
    if (!body || body->empty())
        return std::nullopt;
    return body;
}

bool WComFunc::write_data_to_file_path(std::string_view data, const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A path without a parent folder is written in place; a parent that cannot be created stops
    // before anything is written.
    if (!parent.empty() && !lx::FileSystem::create_directories(parent))
        return false;
    return lx::FileSystem::write_file_atomic(path, data);
}

bool cmp_price_desc(const nlohmann::json& a, const nlohmann::json& b) {
    // A record without a price counts as 0, so it sorts after any record with a positive price.
    auto price = [](const nlohmann::json& record) {
        auto text = lx::Record::string(record, "price");
        return text ? lx::Text::leading_integer64(*text) : 0;
    };
    return price(a) > price(b);
}

std::string safe_html_to_text(const std::optional<std::string>& text) {
    return text ? WComFunc::chg_html_to_text(*text) : std::string();
}
