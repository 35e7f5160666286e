#include "community/feeds/KXComMutiTextRunURL.h"

#include "platform/foundation/Regex.h"

namespace {

// http, https and ftp addresses and addresses that begin with "www", each with a host ending
// in a top-level part of 2 to 4 letters, an optional port and an optional path.
constexpr const char* kAddressPattern =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\,\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\,\.\-~!@#$%^&*+?:_/=<>]*)?))";

}  // namespace

KXComMutiTextRuns KXComMutiTextRunURL::runsWithAttributedString_font_textColor(lx::RichText& text,
                                                                               const lx::Font& font,
                                                                               lx::Color color) {
    static const auto address = lx::Regex::compile(kAddressPattern, {.case_insensitive = true});
    KXComMutiTextRuns runs;
    if (!address)
        return runs;
    for (const lx::RegexMatch& match : address->all_matches(text.text())) {
        auto run = std::make_shared<KXComMutiTextRunURL>(match.text(), font, color, match.range());
        run->decorateToAttributedString_range(text, match.range());
        runs.push_back(std::move(run));
    }
    return runs;
}
