// Reads any bytes as a list page of both sites: the first line is the reply's Content-Type, the
// rest the page. Decoding and cutting must never crash or hang, and every picture address they
// hand out is one the markers delimit: it holds a quotation mark only when a character
// reference made one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datascreens/lists/WWebSpider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t line_end = input.find('\n');
    const std::string_view content_type = input.substr(0, line_end);
    const std::string_view body =
        line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
    const std::string page =
        WWebSpider::page_text(body, content_type, "GB18030", lx::InvalidInput::Substitute);
    for (const auto& record : WWebSpider::cut_gl_page(page, "http://site.example")) {
        const auto& image = record.at(WWebSpider::kImageUrlKey).get_ref<const std::string&>();
        if (image.find('"') != std::string::npos && page.find('&') == std::string::npos)
            __builtin_trap();
    }
    WWebSpider::cut_news_page(
        WWebSpider::page_text(body, content_type, "UTF-8", lx::InvalidInput::Reject));
    return 0;
}
