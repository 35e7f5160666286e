#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Text.h"

// The UTF-8 text operations on any bytes: ill-formed text never fails them, and indices and
// ranges from outside (UTF-16 counts) are clamped to the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    size_t index = input.byte();
    size_t length = input.byte();
    std::string_view needle = input.piece('\0');
    std::string_view text = input.rest();

    std::u16string utf16 = lx::Text::to_utf16(text);
    LX_FUZZ_CHECK(utf16.size() == lx::Text::utf16_length(text));
    std::string utf8 = lx::Text::from_utf16(utf16);
    LX_FUZZ_CHECK(lx::Text::is_valid_utf8(utf8));
    // The round trip through UTF-16 replaces every ill-formed part, so it keeps the text exactly
    // when the text is well-formed.
    LX_FUZZ_CHECK(lx::Text::is_valid_utf8(text) == (utf8 == text));

    lx::TextRange range{index, length};
    auto bytes = lx::Text::byte_range_for_utf16(text, range);
    LX_FUZZ_CHECK(bytes.end() <= text.size());
    lx::Text::utf16_range_for_bytes(text, {index, length});
    lx::Text::substring(text, range);
    lx::Text::utf16_offset_for_byte(text, index);

    size_t units = 0;
    for (const auto& composed : lx::Text::composed_ranges(text))
        units += composed.length;
    LX_FUZZ_CHECK(units == utf16.size());
    lx::Text::composed_range_at(text, index);
    lx::Text::composed_range_for_range(text, range);
    lx::Text::composed_prefix(text, length);

    lx::Text::trim(text);
    lx::Text::trim_whitespace(text);
    lx::Text::is_blank(text);
    lx::Text::lowercase(text);
    lx::Text::uppercase(text);
    lx::Text::compare_case_insensitive(text, needle);
    if (auto found = lx::Text::find_case_insensitive(text, needle, index))
        LX_FUZZ_CHECK(found->end() <= text.size());
    lx::Text::leading_integer(text);
    lx::Text::leading_integer64(text);
    lx::Text::replace_all_case_insensitive(text, needle, "x");
    auto pieces = lx::Text::split(text, needle);
    if (!needle.empty())
        LX_FUZZ_CHECK(lx::Text::join(pieces, needle) == text);
    return 0;
}
