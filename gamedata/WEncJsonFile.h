#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

    // The most records a data file may hold; the real files hold a few hundred at most.
    static constexpr size_t max_records = 2000;

    // The records of a data file's plain text: the objects of its top-level array, in order
    // (other elements are left out, as every reader expects records). Nothing unless the text
    // is an array holding between one and max_records records. The data-file update and the
    // data managers' loader share this one rule, so a file that is stored is also loaded.
    static std::optional<nlohmann::json> records_in(std::string_view plain_json);
    // Whether the cipher text decrypts to records (records_in): the test a downloaded file must
    // pass before it is stored.
    static bool holds_records(std::string_view cipher);
};
