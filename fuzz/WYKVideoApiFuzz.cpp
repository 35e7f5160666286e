// Reads any bytes as a reply of the video interface, as the video list does: the parser and the
// readers of a video must never crash or hang, whatever the reply's shape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datascreens/videos/WVideoListCell.h"
#include "datascreens/videos/WVideoListView.h"
#include "datascreens/videos/WYKVideoApi.h"
#include "platform/foundation/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply =
        WYKVideoApi::parse_reply(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply.is_object())
        __builtin_trap();
    lx::Record::integer(reply, "total");
    for (const auto& video : WVideoListView::get_item_array(reply)) {
        WVideoListView::get_name(video);
        WVideoListView::get_icon_url(video);
        WVideoListView::get_link(video);
        WVideoListCell::count_text(WVideoListView::get_view_cnt(video));
    }
    return 0;
}
