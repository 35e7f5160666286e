#include "fuzz/FuzzSupport.h"
#include "platform/foundation/TextEncoding.h"

// Charset labels of replies and pages, and decoding their bodies: the first line names a
// label (or a Content-Type value), the rest is the body.
namespace {

const char* const charsets[] = {"GB18030", "UTF-8", "Big5", "ISO-8859-1", "Shift_JIS", "UTF-16"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    const char* charset = input.pick(charsets);
    auto invalid = input.byte() % 2 ? lx::InvalidInput::Substitute : lx::InvalidInput::Reject;
    std::string_view header = input.piece();
    std::string_view body = input.rest();

    lx::TextEncoding::canonical_name(header);
    lx::TextEncoding::charset_from_content_type(header);
    lx::TextEncoding::charset_from_html(body);
    if (auto label = lx::TextEncoding::detect_charset(header, body))
        lx::TextEncoding::decode(body, *label, invalid);

    auto text = lx::TextEncoding::decode(body, charset, invalid);
    if (invalid == lx::InvalidInput::Substitute)
        LX_FUZZ_CHECK(text.has_value());
    if (text)
        lx::TextEncoding::encode(*text, charset, invalid);
    return 0;
}
