#pragma once

#include <atomic>

namespace lx {

// The status bar's network activity indicator. Every piece of work that talks to the network
// holds an Activity while it runs; the indicator shows while at least one is held, so users
// that overlap never switch each other off. An Activity ends when it is destroyed or ended by
// hand, once. Turning on or off wakes the main run loop, whose host shows the indicator (the
// window host as the busy pointer). Any thread.
class NetworkActivityIndicator {
public:
    class [[nodiscard]] Activity {
    public:
        ~Activity() { end(); }
        Activity(Activity&& other) noexcept : held_(other.held_) { other.held_ = false; }
        Activity& operator=(Activity&& other) noexcept;
        Activity(const Activity&) = delete;
        Activity& operator=(const Activity&) = delete;

        bool is_held() const { return held_; }
        // Lets go of the indicator; nothing when already ended.
        void end();

    private:
        friend class NetworkActivityIndicator;
        Activity();

        bool held_ = true;
    };

    NetworkActivityIndicator() = delete;

    static Activity begin() { return Activity(); }
    static bool is_visible() { return count_.load() > 0; }
    // How many activities are held.
    static int active_count() { return count_.load(); }

private:
    static void changed();

    static inline std::atomic<int> count_{0};
};

}  // namespace lx
