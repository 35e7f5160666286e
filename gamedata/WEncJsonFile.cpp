/*
 * Encrypts and decrypts data files with key and IV texts read from the settings, and extracts the
 * record array from the plain text. holds_records chains decryption and extraction into the check
 * a file must pass.
 */
#include "gamedata/WEncJsonFile.h"

#include "gamedata/WComFunc.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace {

// Read at every use, so an override set by a test applies at once.
std::string key_text() {
    return lx::Settings::shared().string("data_file_key");
}

std::string iv_text() {
    return lx::Settings::shared().string("data_file_iv");
}

}  // namespace

std::optional<std::string> WEncJsonFile::encrypt(std::string_view plain_json) {
    return WComFunc::AES128_operation_key_iv(plain_json, 0, key_text(), iv_text());
}

std::optional<std::string> WEncJsonFile::decrypt(std::string_view cipher) {
    auto plain = WComFunc::AES128_operation_key_iv(cipher, 1, key_text(), iv_text());
    // Decrypted bytes that are not valid UTF-8 are refused here, before any JSON parsing.
    if (!plain || !lx::Text::is_valid_utf8(*plain))
        return std::nullopt;
    return plain;
}

std::optional<nlohmann::json> WEncJsonFile::records_in(std::string_view plain_json) {
    auto decoded = lx::JsonReader::parse(plain_json);
    if (!decoded || !decoded->is_array())
        return std::nullopt;
    nlohmann::json records = nlohmann::json::array();
    for (auto& element : *decoded) {
        if (!element.is_object())
            continue;
        // The check comes before the push, so a file with more than max_records objects is refused
        // whole rather than cut short, while exactly max_records is accepted.
        if (records.size() == max_records)
            return std::nullopt;
        records.push_back(std::move(element));
    }
    if (records.empty())
        return std::nullopt;
    return records;
}

bool WEncJsonFile::holds_records(std::string_view cipher) {
    auto plain = decrypt(cipher);
    return plain && records_in(*plain);
}
