#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lx::test {

// A loopback port that takes connections and never answers, as a host behind a firewall that
// drops packets seems to: a request sent there waits until its time-out. It listens on
// 127.0.0.1 at a free port from construction on and closes everything in its destructor.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path = "/") const;
    // Waits in real time until `count` connections came in; false after `timeout_seconds`.
    bool wait_for_connections(size_t count, double timeout_seconds);
    // Closes the connections taken so far: their requests end with an empty reply.
    void hang_up();

private:
    void accept_connections();

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable connected_;
    std::vector<int> connections_;
    size_t accepted_ = 0;
    std::thread thread_;
};

}  // namespace lx::test
