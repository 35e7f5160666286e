#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace lx {

// The addresses whose picture a view, or the views of one list, could not get over the
// network: no reply, a connection refused or reset, a stall, a server that failed (5xx, 408,
// 429). Such a failure may pass in a moment, so nothing app-wide remembers it (PictureDownloads
// keeps only the definite answers); the views keep it for their own passes over the address, so
// a list drawn again and again asks once and shows the picture failed meanwhile. A list's cells
// share one, as a table hands them one another's rows on each reload; the list clears it when
// the player asks for the list anew (a pull to refresh). A view made anew (a new cell, a screen
// opened again) starts with one of its own, empty. Main thread only.
class PictureFailures {
public:
    // Whether the address failed since the memory was made or last cleared.
    bool contains(const std::string& url) const;
    void remember(const std::string& url);
    // Forgets every address: the views that share the memory ask again on their next pass.
    void clear() { urls_.clear(); }

    // A list's rows on screen and around them; the oldest of more are forgotten.
    static constexpr std::size_t kRemembered = 256;

private:
    std::deque<std::string> urls_;
};

}  // namespace lx
