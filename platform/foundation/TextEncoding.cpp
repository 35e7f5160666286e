/*
 * Converts text between named charsets and UTF-8 with ICU converters, and finds a charset label in
 * a Content-Type header or an HTML head. Every conversion first resolves its label with
 * canonical_name; the result "UTF-8" goes through pass_utf8, and any other name opens a converter
 * whose error callback follows InvalidInput. The converter is then run twice, once to size the
 * output and once to fill it. detect_charset tries the header first and the HTML prescan second.
 */
#include "platform/foundation/TextEncoding.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"

namespace lx {

namespace {

// Every label of the GB family decodes with GB18030, its superset (as browsers do).
constexpr std::array kGbLabels = {
    "gb18030", "gbk",         "gb2312",   "gb_2312", "gb_2312-80", "x-gbk",     "cp936",
    "ms936",   "windows-936", "csgb2312", "csgbk",   "chinese",    "iso-ir-58", "csiso58gb231280",
    "euc-cn",  "x-euc-cn",
};
// These labels resolve to "UTF-8" without ICU, so decode and encode take the pass_utf8 path for
// them.
constexpr std::array kUtf8Labels = {
    "utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8",
};

// charset_from_html looks only at this many leading bytes, so a meta tag after them is not found.
constexpr std::size_t kHtmlPrescanBytes = 1024;

// Exact match only: callers trim and lowercase the label first.
template <std::size_t N>
bool contains(const std::array<const char*, N>& labels, std::string_view label) {
    return std::any_of(labels.begin(), labels.end(),
                       [&](const char* known) { return label == known; });
}

// Lets the unique_ptr close the ICU converter on every return path.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Gives null whenever ICU reports a failure, so callers test one pointer.
Converter open_converter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

// UTF-8 in, UTF-8 out: checked, or with every ill-formed sequence replaced.
std::optional<std::string> pass_utf8(std::string_view text, InvalidInput invalid) {
    if (Text::is_valid_utf8(text))
        return std::string(text);
    if (invalid == InvalidInput::Reject)
        return std::nullopt;
    // The UTF-16 round trip turns each ill-formed subpart into U+FFFD, so the result is
    // well-formed UTF-8.
    return Text::from_utf16(Text::to_utf16(text));
}

// The value after "charset", "=" and optional quotes, up to the closing quote or a delimiter.
std::optional<std::string> charset_value_after(std::string_view text) {
    // For "charset = 'utf-8'; x" the caller passes " = 'utf-8'; x". That becomes "= 'utf-8'; x",
    // then "'utf-8'; x", then "utf-8'; x" once the quote is dropped, and the scan below stops at
    // the quote and gives "utf-8".
    text = Ascii::trimmed(text);
    if (text.empty() || text.front() != '=')
        return std::nullopt;
    text = Ascii::trimmed(text.substr(1));
    char quote = 0;
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        quote = text.front();
        text.remove_prefix(1);
    }
    // Either quote, ';', '>' or a space ends the value even inside quotes; with no opening quote,
    // `quote` is 0 and stops only at a NUL byte.
    std::size_t end = 0;
    while (end < text.size() && text[end] != quote && text[end] != ';' && text[end] != '>' &&
           text[end] != '"' && text[end] != '\'' && !Ascii::is_space(text[end]))
        ++end;
    // "charset=" and "charset=;" give nothing.
    if (end == 0)
        return std::nullopt;
    return std::string(text.substr(0, end));
}

}  // namespace

std::optional<std::string> TextEncoding::canonical_name(std::string_view label) {
    const std::string lowered = Ascii::lowercase(Ascii::trimmed(label));
    if (lowered.empty())
        return std::nullopt;  // ICU would open its default converter
    // Tested before ICU so that every GB label maps to GB18030.
    if (contains(kGbLabels, lowered))
        return "GB18030";
    if (contains(kUtf8Labels, lowered))
        return "UTF-8";
    // ICU resolves the remaining aliases, and ucnv_getName gives its own name for the converter.
    const Converter converter = open_converter(lowered);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucnv_getName(converter.get(), &status);
    return U_SUCCESS(status) && name ? std::optional<std::string>(name) : std::nullopt;
}

std::optional<std::string> TextEncoding::decode(std::string_view bytes,
                                                std::string_view charset,
                                                InvalidInput invalid) {
    const std::optional<std::string> name = canonical_name(charset);
    if (!name)
        return std::nullopt;
    if (*name == "UTF-8")
        return pass_utf8(bytes, invalid);

    const Converter converter = open_converter(*name);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Stop makes the conversion fail at the first illegal or unmappable sequence; substitute
    // writes the converter's substitution character instead.
    ucnv_setToUCallBack(
        converter.get(),
        invalid == InvalidInput::Reject ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_SUBSTITUTE,
        nullptr, nullptr, nullptr, &status);
    const auto source_length = static_cast<int32_t>(bytes.size());
    // Preflight: with a null buffer and zero capacity, ICU returns the needed length and sets
    // U_BUFFER_OVERFLOW_ERROR, which is the expected status. Any other failure, including a stop
    // from the callback, gives nothing.
    const int32_t length =
        ucnv_toUChars(converter.get(), nullptr, 0, bytes.data(), source_length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // ICU calls do nothing when they are entered with a failure status, so the status is reset
    // before the real conversion.
    status = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), units.data(), length, bytes.data(), source_length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Text::from_utf16(units);
}

std::optional<std::string> TextEncoding::encode(std::string_view utf8,
                                                std::string_view charset,
                                                InvalidInput invalid) {
    const std::optional<std::string> name = canonical_name(charset);
    if (!name)
        return std::nullopt;
    if (*name == "UTF-8")
        return pass_utf8(utf8, invalid);
    // Checked here because to_utf16 would quietly replace ill-formed bytes before ICU ever saw
    // them.
    if (invalid == InvalidInput::Reject && !Text::is_valid_utf8(utf8))
        return std::nullopt;

    const Converter converter = open_converter(*name);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.get(),
                          invalid == InvalidInput::Reject ? UCNV_FROM_U_CALLBACK_STOP
                                                          : UCNV_FROM_U_CALLBACK_SUBSTITUTE,
                          nullptr, nullptr, nullptr, &status);
    const std::u16string units = Text::to_utf16(utf8);
    const auto source_length = static_cast<int32_t>(units.size());
    const int32_t length =
        ucnv_fromUChars(converter.get(), nullptr, 0, units.data(), source_length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    // Sized exactly to the preflight length. ICU then cannot add a terminator and only warns,
    // which U_FAILURE does not count as a failure.
    std::string bytes(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter.get(), bytes.data(), length, units.data(), source_length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> TextEncoding::charset_from_content_type(std::string_view content_type) {
    // Part 0 is the media type, so the scan starts at 1. For example, "text/html;
    // Charset=\"ISO-8859-1\"" gives "ISO-8859-1".
    const std::vector<std::string> parts = Text::split(content_type, ";");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view parameter = Ascii::trimmed(parts[i]);
        constexpr std::string_view kCharset = "charset";
        // Needs something after the name. For "charsetx=y" the value parser gets "x=y", finds no
        // '=' first, and the loop moves on to the next parameter.
        if (parameter.size() > kCharset.size() &&
            Ascii::lowercase(parameter.substr(0, kCharset.size())) == kCharset) {
            if (auto value = charset_value_after(parameter.substr(kCharset.size())))
                return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TextEncoding::charset_from_html(std::string_view html) {
    const std::string_view head = html.substr(0, std::min(html.size(), kHtmlPrescanBytes));
    const std::string lowered = Ascii::lowercase(head);
    for (std::size_t meta = lowered.find("<meta"); meta != std::string::npos;
         meta = lowered.find("<meta", meta + 1)) {
        const std::size_t after = meta + 5;
        // A space or '/' must follow "<meta", so "<metadata" is skipped.
        if (after >= lowered.size() || !(Ascii::is_space(lowered[after]) || lowered[after] == '/'))
            continue;
        // With no '>', the tag runs to the end of the prescan window.
        const std::size_t tag_end = std::min(lowered.find('>', after), lowered.size());
        // Matching uses the lowercased copy; the value is cut from `head` so its case is kept.
        const std::string_view tag = std::string_view(head).substr(after, tag_end - after);
        const std::string_view tag_lowered =
            std::string_view(lowered).substr(after, tag_end - after);
        // Every "charset" in the tag is tried, so content="text/html; charset=utf-8" works as well
        // as charset=utf-8. Seven is the length of "charset".
        for (std::size_t at = tag_lowered.find("charset"); at != std::string_view::npos;
             at = tag_lowered.find("charset", at + 1)) {
            if (auto value = charset_value_after(tag.substr(at + 7)))
                return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TextEncoding::detect_charset(std::string_view content_type,
                                                        std::string_view body) {
    // A charset in the header wins over one in the body.
    if (auto charset = charset_from_content_type(content_type))
        return charset;
    return charset_from_html(body);
}

}  // namespace lx
