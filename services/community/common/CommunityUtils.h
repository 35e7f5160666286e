#pragma once

#include <functional>
#include <string>
#include <string_view>

// Checks the login and registration screens make, and the service's debug log.
class CommunityUtils {
public:
    // ASCII, at most 254 characters, one "@", a local part of [A-Za-z0-9._%+-] and dot-separated
    // labels of [A-Za-z0-9-], the last of at least two letters.
    static bool isValidEmail(std::string_view text);
    // ASCII letters and digits only, not empty.
    static bool isLettersOrDigits(std::string_view text);
    // Any character outside [A-Za-z0-9_] and U+4E00-U+9FA5.
    static bool hasSpecialCharacters(std::string_view text);
    // One debug line. Callers give operation names, codes and ids only: never passwords,
    // tokens, secrets or bodies.
    static void log(std::string_view line);
    // Also hands every line to `observer` (none to stop); for tests. Any thread may log.
    static void set_log_observer(std::function<void(std::string_view line)> observer);
};
