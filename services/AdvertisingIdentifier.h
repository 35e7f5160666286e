#pragma once

#include <string>

// The device's advertising identifier, the stand-in for the phone's ad-support service: a
// random UUID made on first use and kept in the user defaults, so it stays the same for the
// app home. Upper-case hexadecimal in groups of 8-4-4-4-12 joined by hyphens (36 characters).
// Thread-safe.
class AdvertisingIdentifier {
public:
    static std::string uuid_string();

    static constexpr const char* defaults_key = "lx_advertising_identifier";

    // Whether the text has the form above.
    static bool is_uuid(const std::string& text);
};
