/*
 * Static helpers and two free functions with no state of their own: screen sizes that do not
 * depend on orientation, AES-128-CBC wrappers with a hex form, colour parsing, JSON and version
 * helpers, HTML-to-text clean-up, and an HTTP download and file write. Both hex cipher helpers go
 * through AES128_operation_key_iv, and chg_html_to_text relies on the file-local remove_all.
 */
#include "app/WComFunc.h"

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
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"
#include "services/OnlineConfigService.h"

namespace {

// The search restarts from the front after each erase, so a run formed anew by the joined text is
// removed too: "<<b>b>" with run "<b>" becomes "<b>", then "".
void remove_all(std::string& text, std::string_view run) {
    for (size_t pos; (pos = text.find(run)) != std::string::npos;)
        text.erase(pos, run.size());
}

}  // namespace

void WComFunc::asynSendNotify_object(std::string name, std::any object) {
    // The post happens on the global queue, so the caller never waits for the observers.
    lx::DispatchQueue::global()->async([name = std::move(name), object = std::move(object)] {
        lx::NotificationCenter::default_center().post(name, object);
    });
}

std::optional<std::string> WComFunc::tavlo_conf(std::string_view key) {
    auto value = OnlineConfigService::shared().value_for_key(key);
    // A missing key and a value of any other JSON type both give nullopt; numbers are not turned
    // into text.
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

double WComFunc::screen_w() {
    // Taking min and max of the two sides gives the same answer in either orientation: on 844 ×
    // 390, screen_w is 390 and screen_h 844.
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
    std::string key_block = lx::Aes128Cbc::block_from_text(key);
    std::string iv_block = lx::Aes128Cbc::block_from_text(iv);
    // Operation 0 encrypts, 1 decrypts, and any other value gives nullopt; key and iv are first
    // shaped into blocks by block_from_text.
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
    // A failed encryption yields the empty string rather than nullopt.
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
    // Each channel is the two hex digits at its offset scaled to 0..1, e.g. "FF8000" gives 1.0,
    // 128/255 ≈ 0.50 and 0. A channel whose digits are missing stays 0, and a failed from_chars
    // leaves the value untouched, so 0 as well.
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
    // Only an object or null dictionary takes the key; nlohmann's operator[] turns a null into an
    // object, and an existing key is overwritten.
    if (!object || !key || !(dictionary.is_object() || dictionary.is_null()))
        return false;
    dictionary[*key] = *object;
    return true;
}

std::string WComFunc::get_parent_path(std::string_view path) {
    size_t slash = path.rfind('/');
    // A slash at the front gives the empty text: "/x" → "", while "a/b/c" → "a/b".
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

int WComFunc::comp_v_v2(const std::optional<std::string>& v1,
                        const std::optional<std::string>& v2) {
    if (!v1 || !v2)
        return 0;
    auto parts1 = lx::Text::split(*v1, ".");
    auto parts2 = lx::Text::split(*v2, ".");
    // Parts past the shorter list are ignored, so "1.0" equals "1.0.1"; parts compare by leading
    // integer, so "1.10" beats "1.9" (10 > 9).
    size_t count = std::min(parts1.size(), parts2.size());
    for (size_t i = 0; i < count; ++i) {
        int32_t a = lx::Text::leading_integer(parts1[i]);
        int32_t b = lx::Text::leading_integer(parts2[i]);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

bool WComFunc::is_num(const std::optional<std::string>& text) {
    if (!text)
        return false;
    std::string trimmed = kick_h_t_blank(*text);
    // Only ASCII digits count, so "-1" and "4.2" are not numbers while " 42 " is.
    return !trimmed.empty() &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WComFunc::kick_h_t_blank(std::string_view text) {
    return lx::Text::trim_whitespace(text);
}

std::string WComFunc::chg_html_to_text(std::string_view html) {
    std::string text = lx::Text::replace_all_case_insensitive(html, "<br>", "\n");
    text = lx::Text::replace_all_case_insensitive(text, "&middot;", ".");
    // Each tag found scanning from the start is removed wherever else it occurs too; a "<"
    // that no ">" follows is plain text.
    size_t pos = 0;
    // pos is not advanced after a removal because the text at pos has changed; once a "<" has no
    // ">" after it, no later "<" can have one, so the loop ends.
    while ((pos = text.find('<', pos)) != std::string::npos) {
        size_t close = text.find('>', pos);
        if (close == std::string::npos)
            break;
        std::string tag = text.substr(pos, close - pos + 1);
        remove_all(text, tag);
    }
    return text;
}

std::optional<std::string> WComFunc::substr_start_end_src(std::string_view start,
                                                          std::string_view end,
                                                          std::string_view source) {
    size_t from = source.find(start);
    if (from == std::string_view::npos)
        return std::nullopt;
    // The end marker is searched for only after the start marker: start "<b>", end "</b>" over
    // "x<b> hi </b>" gives "hi".
    std::string_view rest = source.substr(from + start.size());
    size_t to = rest.find(end);
    if (to == std::string_view::npos)
        return std::nullopt;
    return kick_h_t_blank(rest.substr(0, to));
}

std::optional<std::string> WComFunc::download_data_from_url(const std::string& url) {
    auto body = lx::HttpClient::get(url).body_if_ok();
    // An empty body counts as failure, just as a response that is not OK does.
    if (!body || body->empty())
        return std::nullopt;
    return body;
}

bool WComFunc::write_data_to_file_path(std::string_view data, const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // Missing parent folders are created first; a bare file name has an empty parent and skips
    // that step.
    if (!parent.empty() && !lx::FileSystem::create_directories(parent))
        return false;
    return lx::FileSystem::write_file_atomic(path, data);
}

bool cmp_price_desc(const nlohmann::json& a, const nlohmann::json& b) {
    auto price = [](const nlohmann::json& record) {
        auto text = lx::Record::string(record, "price");
        // A record with no "price" counts as 0, so it sorts after every positive price; "120"
        // comes before "95".
        return text ? lx::Text::leading_integer64(*text) : 0;
    };
    return price(a) > price(b);
}

std::string safe_html_to_text(const std::optional<std::string>& text) {
    return text ? WComFunc::chg_html_to_text(*text) : std::string();
}
