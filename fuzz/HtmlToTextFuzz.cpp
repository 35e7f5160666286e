#include "fuzz/FuzzSupport.h"
#include "gamedata/WComFunc.h"

// HTML-to-text on configuration texts and scraped pages, and the cut between two markers that
// picks a piece out of a page: two marker lines, then the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    std::string_view start = input.piece();
    std::string_view end = input.piece();
    std::string_view page = input.rest();

    WComFunc::chg_html_to_text(page);
    WComFunc::kick_h_t_blank(page);
    if (auto piece = WComFunc::substr_start_end_src(start, end, page))
        LX_FUZZ_CHECK(piece->size() <= page.size());
    return 0;
}
