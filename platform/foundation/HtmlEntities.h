#pragma once

#include <string>
#include <string_view>

namespace lx {

// Reads the character references ("&quot;", "&#39;", "&amp;", ...) of bits of HTML cut out of a
// page by hand, as a browser reads them there (HTML5 rules, every named reference). Text with
// no "&" comes back as it is. Safe from any thread.
class HtmlEntities {
public:
    HtmlEntities() = delete;

    // An element's text: every reference read; anything that looks like a tag stays text.
    static std::string decode_text(std::string_view text);
    // An attribute's value, such as an address: read as attribute values are, so a legacy name
    // run into a query ("?a=1&copy=2") stays as written.
    static std::string decode_attribute(std::string_view value);
};

}  // namespace lx
