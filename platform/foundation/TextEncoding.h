#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx {

// What a conversion does with bytes that do not decode, or characters the target charset
// cannot hold.
enum class InvalidInput {
    Reject,      // the conversion answers nothing
    Substitute,  // U+FFFD when decoding, the charset's substitution character when encoding
};

// Conversion between UTF-8 and other charsets (ICU converters), and reading the charset that a
// web page declares.
class TextEncoding {
public:
    TextEncoding() = delete;

    // The converter a charset label names: "GB18030" for every label of the GB family (gbk,
    // gb2312, x-gbk, cp936, ...; GB18030 decodes all of them), "UTF-8" for the UTF-8 labels,
    // ICU's own name for any other label it knows; nothing for an unknown label. Labels are
    // read ignoring case and surrounding blanks.
    static std::optional<std::string> canonical_name(std::string_view label);

    // Bytes in the charset to UTF-8 text, and back.
    static std::optional<std::string> decode(std::string_view bytes,
                                             std::string_view charset,
                                             InvalidInput invalid = InvalidInput::Reject);
    static std::optional<std::string> encode(std::string_view utf8,
                                             std::string_view charset,
                                             InvalidInput invalid = InvalidInput::Reject);

    static std::optional<std::string> gb18030_to_utf8(std::string_view bytes,
                                                      InvalidInput invalid = InvalidInput::Reject) {
        return decode(bytes, "GB18030", invalid);
    }
    static std::optional<std::string> utf8_to_gb18030(std::string_view utf8,
                                                      InvalidInput invalid = InvalidInput::Reject) {
        return encode(utf8, "GB18030", invalid);
    }

    // The charset label of an HTTP Content-Type value ("text/html; charset=GBK" gives "GBK"),
    // unquoted and trimmed; nothing when it names none.
    static std::optional<std::string> charset_from_content_type(std::string_view content_type);
    // The charset label that the first 1024 bytes of an HTML page declare in a meta tag
    // (<meta charset="gbk"> or <meta http-equiv="Content-Type" content="...; charset=gbk">).
    static std::optional<std::string> charset_from_html(std::string_view html);
    // The Content-Type's charset, else the page's own declaration.
    static std::optional<std::string> detect_charset(std::string_view content_type,
                                                     std::string_view body);
};

}  // namespace lx
