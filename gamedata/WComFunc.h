#pragma once

#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

// Class-level helpers that the makers' code uses everywhere: colours, text clean-up, version
// comparison and the one reader of the online configuration. No instances, no state.
class WComFunc {
public:
    WComFunc() = delete;

    // Posts the notification from a global queue and returns at once; observers run there.
    static void asynSendNotify_object(std::string name, std::any object = {});

    // "RRGGBB" in either case, no leading mark; alpha 1.
    static lx::Color getColor(std::string_view hex);

    // The online configuration's value under the key when it is a text, else nothing. Every
    // read of the configuration goes through here.
    static std::optional<std::string> tavlo_conf(std::string_view key);
    // The JSON reading of the key's text, with every text inside it cut to label_text_limit:
    // configuration texts end up in labels, and a notice of hundreds of KB must not reach one.
    static std::optional<nlohmann::json> tavlo_conf_json(std::string_view key);
    static constexpr size_t label_text_limit = 4096;

    // The portrait width and height of the screen in points (the smaller and the larger side).
    static double screen_w();
    static double screen_h();

    // Stores the object under the key when both are present; answers whether it stored.
    static bool msafe_set_object_forKey(nlohmann::json& dictionary,
                                        const std::optional<nlohmann::json>& object,
                                        const std::optional<std::string>& key);

    // A 1 x 1 image of the colour, a solid button background.
    static lx::ImageRef createImageWithColor(lx::Color color);

    // AES-128-CBC with PKCS#7 padding; operation 0 encrypts, 1 decrypts. Key and IV are texts
    // whose UTF-8 bytes (at most 16) are padded with zero bytes. Nothing on any cipher error.
    static std::optional<std::string> AES128_operation_key_iv(std::string_view data,
                                                              int operation,
                                                              std::string_view key,
                                                              std::string_view iv);
    // Encrypts and writes the bytes as lowercase hexadecimal digits.
    static std::string HEX_AES128Encrypt_key_iv(std::string_view data,
                                                std::string_view key,
                                                std::string_view iv);
    // Reads hexadecimal digits, decrypts and answers the text; nothing when the digits or the
    // cipher text are not well formed.
    static std::optional<std::string> HEX_AES128Decrypt_key_iv(std::string_view hex,
                                                               std::string_view key,
                                                               std::string_view iv);

    // True when a folder is at the path afterwards, creating missing parents.
    static bool createFolder(const std::string& path);

    // The text before the last "/", or the whole path when it has none.
    static std::string get_parent_path(std::string_view path);

    // Dotted versions compared part by part as whole numbers of any length over the shorter
    // list: 1, 0 or -1. A part is its leading digits after blanks and a sign; none count 0.
    // A missing text compares equal to anything.
    static int comp_v_v2(const std::optional<std::string>& v1,
                         const std::optional<std::string>& v2);

    // Digits only once trimmed; a missing or blank text is not a number.
    static bool is_num(const std::optional<std::string>& text);

    // Tabs and space separators removed at both ends (line breaks stay).
    static std::string kick_h_t_blank(std::string_view text);

    // Breaks become line breaks, "&middot;" a full stop, and every tag (a "<" up to the next
    // ">") is dropped, in one pass over the text; a "<" that no ">" follows is plain text.
    static std::string chg_html_to_text(std::string_view html);

    // The trimmed text between the first start marker and the first end marker after it.
    static std::optional<std::string> substr_start_end_src(std::string_view start,
                                                           std::string_view end,
                                                           std::string_view source);

    // A blocking GET with a 10-second time-out: the body of a status-200 reply that is not
    // empty and not over `max_bytes` (what the source at most sends), else nothing. Never call
    // it on the main thread.
    static std::optional<std::string> download_data_from_url(const std::string& url,
                                                             size_t max_bytes);

    // Creates the parent folder and writes the file atomically; answers whether it worked.
    static bool write_data_to_file_path(std::string_view data, const std::string& path);
};

// Orders item records by "price", highest first. A strict ordering (equal prices are
// equivalent), so std::stable_sort keeps records of equal price in their file order.
bool cmp_price_desc(const nlohmann::json& a, const nlohmann::json& b);

// The empty text for nothing, else WComFunc::chg_html_to_text of the text.
std::string safe_html_to_text(const std::optional<std::string>& text);
