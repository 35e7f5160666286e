#pragma once

namespace lx {
class ScrollView;
}

// Where the end of a list's content is, for the community's pull-up footers; y is the content
// offset and H the content height.
namespace KXComScrollBottom {

// y > 0, the content is longer than the view and its end has come into view.
bool isBeginScrollBottom(const lx::ScrollView& scroll_view);
// y > 0 and the end of the content is pulled more than `distance` above the bottom edge.
bool isScrollToBottom(const lx::ScrollView& scroll_view, double distance);

}  // namespace KXComScrollBottom
