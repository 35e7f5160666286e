#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace lx::test {

class SharedLink;

// A loopback HTTP server for tests that stands in for the outside sites. It listens on
// 127.0.0.1 at a free port from construction on, answers on its own threads, and stops in its
// destructor. Routes are matched by exact path (the query is ignored) and may be changed while
// it runs; an unknown path answers 404. Every request is counted by its path.
class FixtureServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // A POST's handler that reads the body itself.
    using ReadingHandler = std::function<
        void(const httplib::Request&, httplib::Response&, const httplib::ContentReader&)>;

    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path = "") const;

    // A canned reply.
    void serve(const std::string& path,
               std::string body,
               int status = 200,
               std::string content_type = "text/plain");
    // The same, answered only after a delay (cut short when the server stops).
    void serve_slow(const std::string& path,
                    std::string body,
                    std::chrono::milliseconds delay,
                    int status = 200,
                    std::string content_type = "text/plain");
    // A reply held back until release_held() or the server stops: a host that takes requests
    // and then hangs. Requests after the release are answered at once.
    void serve_held(const std::string& path, std::string body);
    void release_held();
    // A body of the given size; when chunked the size is not announced in advance.
    void serve_bytes(const std::string& path, size_t size, bool chunked);
    // The body sent `chunk` bytes at a time, one every `interval`, its length announced: a
    // link that is slow but steady, or one that only drips.
    void serve_paced(const std::string& path,
                     std::string body,
                     size_t chunk,
                     std::chrono::milliseconds interval,
                     std::string content_type = "application/octet-stream");
    // The body sent over a link it shares with every other reply on it (SharedLink), a few KB
    // at a time, its length announced. Bytes sent are counted by path (bytes_sent).
    void serve_on_link(const std::string& path,
                       std::string body,
                       std::shared_ptr<SharedLink> link,
                       std::string content_type = "image/jpeg");
    // A POST whose body is read `chunk` bytes at a time, one every `interval`: a server on a
    // slow link, or busy elsewhere. It answers with the count of the bytes it read. After
    // `stop_after` bytes it reads no more and holds the request until the server stops: a body
    // that stalls going up.
    void take_paced(const std::string& path,
                    size_t chunk,
                    std::chrono::milliseconds interval,
                    size_t stop_after = SIZE_MAX);
    // A POST that asks to send its body after a 100 Continue is answered 417 before any of it
    // is read, as a server or proxy that takes no expectations does; one that asks nothing is
    // read whole and answered with the count of its bytes.
    void refuse_expectations(const std::string& path);
    // A redirect to the location (a path of this server or a full address).
    void redirect(const std::string& path, std::string location, int status = 302);
    // Anything else.
    void handle(const std::string& path, Handler handler);

    int request_count(const std::string& path) const;
    // The body bytes sent for the path over a link, every request's.
    std::size_t bytes_sent(const std::string& path) const;
    // The replies over a link being sent now, and the most at once so far.
    int sending() const { return sending_; }
    int most_sending() const { return most_sending_; }

private:
    void dispatch(const httplib::Request& request, httplib::Response& response);
    // A POST goes to its reading handler, else to dispatch() with its body read whole.
    void dispatch_post(const httplib::Request& request,
                       httplib::Response& response,
                       const httplib::ContentReader& reader);
    // Sleeps for the delay or until the server stops; false when it stopped.
    bool wait(std::chrono::milliseconds delay);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, ReadingHandler> reading_routes_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::size_t> sent_;
    std::atomic<int> sending_{0};
    std::atomic<int> most_sending_{0};
    std::condition_variable held_cv_;
    bool held_released_ = false;
};

}  // namespace lx::test
