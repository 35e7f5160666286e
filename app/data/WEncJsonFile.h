#pragma once

#include <optional>
#include <string>
#include <string_view>

// The format of the hero, item and rune data files: the whole file is AES-128-CBC cipher text
// (PKCS#7 padding, no header) of UTF-8 JSON whose top level is an array of records. The key and
// IV texts are the settings "data_file_key" and "data_file_iv"; the build tool that writes the
// built-in files and the reader share them through the settings' built-in defaults.
class WEncJsonFile {
public:
    WEncJsonFile() = delete;

    static std::optional<std::string> encrypt(std::string_view plain_json);
    // The plain text when it decrypts and is valid UTF-8, else nothing.
    static std::optional<std::string> decrypt(std::string_view cipher);

    // Whether the cipher text decrypts to a JSON array holding at least one record: the test a
    // downloaded file must pass before it is stored.
    static bool holds_records(std::string_view cipher);
};
