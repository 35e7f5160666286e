#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Url.h"

// URL parsing and printing, percent-coding and the helpers that build addresses from outside
// texts (configuration values, links in replies).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = lx::fuzz::as_text(data, size);

    if (auto url = lx::Url::parse(text)) {
        url->is_web();
        // Printing and reading again must not crash; whether it gives back the same parts is
        // left to the unit tests.
        lx::Url::parse(url->to_string());
    }
    lx::Url::parse(lx::Url::escape_illegal(text));

    LX_FUZZ_CHECK(lx::Url::percent_decode(lx::Url::percent_encode(text)) == text);
    lx::Url::percent_decode(text);

    lx::fuzz::FuzzInput input(text);
    std::string key(input.piece('='));
    std::string value(input.piece('&'));
    lx::Url::build_query({{key, value}});
    lx::Url::join(input.piece(), input.rest());
    return 0;
}
