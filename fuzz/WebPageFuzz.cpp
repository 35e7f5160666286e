// Lays out and hit-tests any bytes as an HTML page, as the web view does with what a site
// sends: litehtml and our container must never crash or hang, and no link it yields may leave
// http(s). Pictures are not fetched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/Url.h"
#include "platform/ui/WebPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    lx::WebPage page(html, "https://site.example/a/b.html", {}, false);
    for (double width : {320.0, 40.0}) {
        page.layout(width, true);
        const lx::Size content = page.content_size();
        for (double y = 0; y < content.height && y < 2000; y += 37) {
            if (auto link = page.link_at(lx::Point{width / 3, y})) {
                auto url = lx::Url::parse(*link);
                if (!url || !url->is_web())
                    __builtin_trap();
            }
        }
    }
    return 0;
}
