/*
 * Holds the form checks and the debug log. The email check splits the text at its single "@",
 * checks the local part byte by byte and hands the rest to valid_domain, which walks the
 * dot-separated labels. The special-character check reads one character at a time with
 * Text::decode_next rather than byte by byte, so a multi-byte character is judged whole. Logging
 * writes to standard error only if the environment variable was set at the first call. It then
 * hands the line to the observer that set_log_observer stored, under one mutex that both share.
 */
#include "services/community/common/CommunityUtils.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"

namespace {

using lx::Ascii;

// Every label must be non-empty and hold only letters, digits and hyphens. There must be at least
// one dot, and the last label must be two or more letters. For example, "mail.example.com" passes;
// "a..b" fails on its empty label; "localhost" fails for want of a dot; "x.c0m" fails on its
// digit; an empty domain fails on its first, empty label.
bool valid_domain(std::string_view domain) {
    size_t start = 0;
    std::string_view last;
    while (true) {
        const size_t dot = domain.find('.', start);
        std::string_view label = domain.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty())
            return false;
        for (char c : label) {
            if (!Ascii::is_alnum(c) && c != '-')
                return false;
        }
        last = label;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (last.size() < 2 || domain.find('.') == std::string_view::npos)
        return false;
    for (char c : last) {
        if (!Ascii::is_alpha(c))
            return false;
    }
    return true;
}

}  // namespace

bool CommunityUtils::isValidEmail(std::string_view text) {
    if (text.empty() || text.size() > 254)
        return false;
    const size_t at = text.find('@');
    // This rejects an "@" at the start (an empty local part), a text with no "@", and a second
    // "@". A trailing "@" leaves an empty domain for valid_domain to reject.
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    for (char c : text.substr(0, at)) {
        if (!Ascii::is_alnum(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-')
            return false;
    }
    return valid_domain(text.substr(at + 1));
}

bool CommunityUtils::isLettersOrDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (!Ascii::is_alnum(c))
            return false;
    }
    return true;
}

bool CommunityUtils::hasSpecialCharacters(std::string_view text) {
    size_t offset = 0;
    while (offset < text.size()) {
        const char32_t c = lx::Text::decode_next(text, offset);
        // Besides ASCII letters, digits and underscore, only code points from U+4E00 to U+9FA5
        // pass. An empty text has no special characters.
        const bool allowed = (c < 0x80 && (Ascii::is_alnum(static_cast<char>(c)) || c == '_')) ||
                             (c >= 0x4E00 && c <= 0x9FA5);
        if (!allowed)
            return true;
    }
    return false;
}

namespace {

std::mutex& log_observer_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& log_observer() {
    static std::function<void(std::string_view)> observer;
    return observer;
}

}  // namespace

void CommunityUtils::log(std::string_view line) {
    // The debug log goes to standard error only when asked for, so tests and users see none.
    static const bool enabled = std::getenv("LINGXI_COMMUNITY_LOG") != nullptr;
    if (enabled)
        std::fprintf(stderr, "[community] %.*s\n", static_cast<int>(line.size()), line.data());
    // The call runs under the same lock as set_log_observer, so once that returns, the observer it
    // replaced is never called again.
    std::lock_guard lock(log_observer_mutex());
    if (log_observer())
        log_observer()(line);
}

void CommunityUtils::set_log_observer(std::function<void(std::string_view line)> observer) {
    std::lock_guard lock(log_observer_mutex());
    log_observer() = std::move(observer);
}
