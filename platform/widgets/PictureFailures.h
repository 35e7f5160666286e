#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace lx {

// The addresses whose picture one image view could not get over the network: no reply, a
// connection refused or reset, a stall, a server that failed (5xx, 408, 429). Such a failure
// may pass in a moment, so nothing app-wide remembers it (PictureDownloads keeps only the
// definite answers); the view keeps it for its own passes over the address, so a list drawn
// again and again asks once and shows the picture failed meanwhile. The views of one list may
// share one (their cells take one another's rows as the list is drawn again). A view made anew
// (a new cell, a screen opened again) remembers nothing of its own, and ask_again() makes every
// view forget, for a list the player asks for anew (a pull to refresh). Main thread only.
class PictureFailures {
public:
    // Whether the address failed for the view since the last ask_again().
    bool contains(const std::string& url) const;
    void remember(const std::string& url);
    // Every view asks again on its next pass over an address that failed it.
    static void ask_again();

    // A reused cell passes over the rows its list shows; the oldest of more are forgotten.
    static constexpr std::size_t kRemembered = 16;

private:
    std::deque<std::string> urls_;
    // The ask_again() round the addresses failed in.
    std::uint64_t round_ = 0;
};

}  // namespace lx
