// Cuts any bytes as a list page of both sites: the cutters must never crash or hang, and every
// address they hand out is one the markers delimit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datascreens/lists/WWebSpider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const auto& record : WWebSpider::cut_gl_page(page, "http://site.example")) {
        const auto& image = record.at(WWebSpider::kImageUrlKey).get_ref<const std::string&>();
        if (image.find('"') != std::string::npos)
            __builtin_trap();
    }
    WWebSpider::cut_news_page(page);
    return 0;
}
