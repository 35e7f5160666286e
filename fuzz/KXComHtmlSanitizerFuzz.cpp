#include <string>
#include <string_view>

#include "community/feeds/KXComHtmlSanitizer.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Every '<' of a sanitised text opens one of the allowed tags, whose only attributes are a web
// address (href, src) and a picture's text (alt), all quoted.
bool only_allowed_markup(std::string_view html) {
    static constexpr std::string_view kTags[] = {
        "html", "head", "body", "p",  "br",         "b",    "strong", "i",
        "em",   "u",    "h1",   "h2", "h3",         "h4",   "h5",     "h6",
        "ul",   "ol",   "li",   "a",  "blockquote", "span", "div",    "img"};
    for (std::size_t at = html.find('<'); at != std::string_view::npos;
         at = html.find('<', at + 1)) {
        std::string_view tag = html.substr(at + 1);
        std::size_t end = tag.find('>');
        if (end == std::string_view::npos)
            return false;
        tag = tag.substr(0, end);
        if (starts_with(tag, "/"))
            tag.remove_prefix(1);
        std::size_t name_end = tag.find(' ');
        std::string_view name = tag.substr(0, name_end);
        bool known = false;
        for (auto allowed : kTags)
            known |= name == allowed;
        if (!known)
            return false;
        std::string_view attributes =
            name_end == std::string_view::npos ? std::string_view() : tag.substr(name_end);
        while (!attributes.empty()) {
            if (starts_with(attributes, " href=\"http") || starts_with(attributes, " src=\"http")) {
                std::size_t scheme = attributes.find("http");
                std::string_view address = attributes.substr(scheme);
                if (!starts_with(address, "http://") && !starts_with(address, "https://"))
                    return false;
            } else if (!starts_with(attributes, " alt=\"")) {
                return false;
            }
            std::size_t open = attributes.find('"');
            std::size_t close = attributes.find('"', open + 1);
            if (close == std::string_view::npos)
                return false;
            attributes.remove_prefix(close + 1);
        }
    }
    return true;
}

}  // namespace

// A post's rich HTML as other users write it: whatever comes in, the result holds only the
// allowed tags and web addresses, is bounded, and sanitising it again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view html = lx::fuzz::as_text(data, size);
    std::string clean = KXComHtmlSanitizer::sanitize(html);
    LX_FUZZ_CHECK(only_allowed_markup(clean));
    LX_FUZZ_CHECK(clean.find('\0') == std::string::npos);
    LX_FUZZ_CHECK(clean.size() <= 6 * KXComHtmlSanitizer::kMaxInputBytes);
    if (clean.size() <= KXComHtmlSanitizer::kMaxInputBytes)
        LX_FUZZ_CHECK(KXComHtmlSanitizer::sanitize(clean) == clean);
    return 0;
}
