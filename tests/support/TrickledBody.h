#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace httplib {
class DataSink;
struct Request;
struct Response;
}  // namespace httplib

namespace lx::test {

// A picture body on a slow link, for FixtureServer::handle: `chunk` bytes at once, then as many
// each `interval`, up to `size`, its length declared or not (chunked). It stops sending at
// finish() or once the client has gone, which it records: a body the client dropped before its
// end. Each request gets the body anew. Finish it before the server stops; keep it alive until
// the server has.
class TrickledBody {
public:
    TrickledBody(std::size_t size,
                 bool declared,
                 std::size_t chunk,
                 std::chrono::milliseconds interval);
    ~TrickledBody();
    TrickledBody(const TrickledBody&) = delete;
    TrickledBody& operator=(const TrickledBody&) = delete;

    void handle(const httplib::Request& request, httplib::Response& response);
    // Sends nothing more, to any request.
    void finish();

    // The bytes sent so far, over every request.
    std::size_t sent() const { return sent_; }
    // Whether a client went before its body's end.
    bool dropped() const { return dropped_; }
    // Waits in real time until a client has gone before its body's end; false after `seconds`.
    bool wait_until_dropped(double seconds);

private:
    // Sleeps one interval, or until finish(); false once finished.
    bool wait_interval();
    // Writes the piece of the body at `offset`, after an interval unless it is the first:
    // false when finished or the client has gone (recorded).
    bool send(httplib::DataSink& sink, std::size_t offset);

    const std::size_t size_;
    const bool declared_;
    const std::size_t chunk_;
    const std::chrono::milliseconds interval_;
    std::atomic<std::size_t> sent_{0};
    std::atomic<bool> dropped_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
};

}  // namespace lx::test
