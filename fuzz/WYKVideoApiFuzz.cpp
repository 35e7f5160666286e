// Reads any bytes as a reply of the video interface, as the video list does: the parser and the
// readers of a video must never crash or hang, whatever the reply's shape. The same bytes as a
// show search's keyword and show id must never add a parameter to the address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datascreens/videos/WVideoListCell.h"
#include "datascreens/videos/WVideoListView.h"
#include "datascreens/videos/WYKVideoApi.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Record.h"

namespace {

long parameter_count(const std::string& url) {
    return std::count(url.begin(), url.end(), '&');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = lx::fuzz::as_text(data, size);
    const auto reply = WYKVideoApi::parse_reply(text);
    LX_FUZZ_CHECK(reply.is_object());
    lx::fuzz::copy_and_walk(reply);
    lx::Record::integer(reply, "total");
    for (const auto& video : WVideoListView::get_item_array(reply)) {
        WVideoListView::get_name(video);
        WVideoListView::get_icon_url(video);
        WVideoListView::get_link(video);
        WVideoListCell::count_text(WVideoListView::get_view_cnt(video));
    }

    const nlohmann::json params = {{"keyword", {std::string(text)}},
                                   {"show_id", std::string(text)}};
    LX_FUZZ_CHECK(
        parameter_count(WYKVideoApi::request_url("searches/show/by_keyword.json", params)) == 4);
    LX_FUZZ_CHECK(parameter_count(WYKVideoApi::request_url("shows/by_related.json", params)) == 1);
    return 0;
}
