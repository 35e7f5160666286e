#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Builds the JSON object of one structured post: its top-level keys come out in the order they
// were added, the keys of nested objects sorted, every character as itself (Chinese titles and
// "<" stay readable), and the text reads back through the JSON reader to the same values.
class WGenOrderJson {
public:
    WGenOrderJson() = default;

    // Nothing for a missing key; a missing value leaves the key out. Adding a key again replaces
    // its value in its first place, so the output never holds a key twice.
    void add_object_key(const std::optional<nlohmann::json>& value,
                        const std::optional<std::string>& key);

    // One line of JSON; "{}" when nothing was added.
    std::string gen_order_json() const;

private:
    nlohmann::ordered_json dic_data = nlohmann::ordered_json::object();
};
