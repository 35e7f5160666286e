/*
 * Runs a loopback HTTP server on its own thread, serving canned replies that tests register per
 * exact path. Every GET and POST goes through dispatch or dispatch_post: these count the request
 * and look up its handler under the mutex, then run it outside the lock on a server worker thread,
 * so routes may be added while the server runs. Slow, paced, link-limited and reading replies wait
 * in short sleeps that end early once the destructor sets stopping_, and held replies wait on a
 * condition variable that the destructor also wakes. The constructor returns only once the accept
 * loop runs; the destructor stops it and joins the thread.
 */
#include "tests/support/FixtureServer.h"

#include "tests/support/SharedLink.h"

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace lx::test {

FixtureServer::FixtureServer() : server_(std::make_unique<httplib::Server>()) {
    auto dispatcher = [this](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response);
    };
    // The pattern matches every path, so all routing happens in dispatch by exact path.
    server_->Get(".*", dispatcher);
    // A POST's body is read by the route, so a route may read it slowly or not at all.
    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        dispatch_post(request, response, reader);
    });
    // One request per connection: an idle keep-alive connection would hold a worker thread,
    // and with it the destructor, until its time-out.
    server_->set_keep_alive_max_count(1);
    // A reply goes out as the client's window lets it in, as from a server over a real link:
    // the loopback's own send buffer would take megabytes a held client never asked for, and
    // count them as sent. The connections take the listening socket's size.
    server_->set_socket_options([](socket_t socket) {
        // Keeps the library's default options, then caps the send buffer at 64 KB.
        httplib::default_socket_options(socket);
        const int send_buffer = 64 * 1024;
        ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
    });
    // A port of 0 or less means binding failed. The throw happens before any thread has started,
    // so there is nothing to join.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("FixtureServer: cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it before anyone can stop us.
    // The socket already listens, so clients may connect meanwhile.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureServer::~FixtureServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a held handler between its predicate check and its wait cannot
        // miss the notify that follows.
        stopping_ = true;
    }
    held_cv_.notify_all();
    // Ends the accept loop; the join then waits for the listening thread to return.
    server_->stop();
    thread_.join();
}

std::string FixtureServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void FixtureServer::serve(const std::string& path,
                          std::string body,
                          int status,
                          std::string content_type) {
    // The body and the content type are captured by copy, so the caller's strings need not outlive
    // the route.
    handle(path, [=](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, content_type.c_str());
    });
}

void FixtureServer::serve_slow(const std::string& path,
                               std::string body,
                               std::chrono::milliseconds delay,
                               int status,
                               std::string content_type) {
    handle(path, [=, this](const httplib::Request&, httplib::Response& response) {
        // When the server is stopping, the response is left as the library made it, with no status
        // or body set here.
        if (!wait(delay))
            return;
        response.status = status;
        response.set_content(body, content_type.c_str());
    });
}

void FixtureServer::serve_held(const std::string& path, std::string body) {
    handle(path, [=, this](const httplib::Request&, httplib::Response& response) {
        {
            std::unique_lock lock(mutex_);
            // Waits for release_held or the destructor. held_released_ is never reset, so after a
            // release every held route, including later requests, answers at once.
            held_cv_.wait(lock, [this] { return held_released_ || stopping_; });
            if (stopping_)
                return;
        }
        response.set_content(body, "text/plain");
    });
}

void FixtureServer::release_held() {
    {
        std::lock_guard lock(mutex_);
        held_released_ = true;
    }
    held_cv_.notify_all();
}

void FixtureServer::serve_bytes(const std::string& path, size_t size, bool chunked) {
    handle(path, [=, this](const httplib::Request&, httplib::Response& response) {
        if (!chunked) {
            // Unchunked: the whole body is built as one string in memory.
            response.set_content(std::string(size, 'x'), "application/octet-stream");
            return;
        }
        // Shared by the calls of this response's provider; it counts the bytes handed out so far.
        auto sent = std::make_shared<size_t>(0);
        response.set_chunked_content_provider(
            "application/octet-stream", [=, this](size_t, httplib::DataSink& sink) {
                // Returning false once stopping cuts the reply.
                if (stopping_)
                    return false;
                if (*sent >= size) {
                    sink.done();
                    return true;
                }
                // Chunks are at most 64 KB. For example, a size of 150000 goes out as 65536, 65536
                // and 18928, followed by done.
                std::string chunk(std::min<size_t>(64 * 1024, size - *sent), 'x');
                *sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
    });
}

void FixtureServer::serve_paced(const std::string& path,
                                std::string body,
                                size_t chunk,
                                std::chrono::milliseconds interval,
                                std::string content_type) {
    // One copy of the body is shared by every request to this route.
    auto shared = std::make_shared<const std::string>(std::move(body));
    handle(path, [=, this](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(shared->size(), content_type,
                                      [=, this](size_t offset, size_t, httplib::DataSink& sink) {
                                          // The first piece goes out at once, and each later call
                                          // waits interval first. The offset is the count already
                                          // sent, so a 10-byte body with chunk 4 goes out as 4, 4
                                          // and 2, with two pauses.
                                          if (offset > 0 && !wait(interval))
                                              return false;
                                          return sink.write(
                                              shared->data() + offset,
                                              std::min(chunk, shared->size() - offset));
                                      });
    });
}

void FixtureServer::serve_on_link(const std::string& path,
                                  std::string body,
                                  std::shared_ptr<SharedLink> link,
                                  std::string content_type) {
    constexpr std::size_t kPiece = 4096;
    auto shared = std::make_shared<const std::string>(std::move(body));
    handle(path, [=, this](const httplib::Request&, httplib::Response& response) {
        // Counted from the reply's first piece to its end or its cut.
        auto counted = std::make_shared<bool>(false);
        response.set_content_provider(
            shared->size(), content_type,
            [=, this](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call counts this reply as sending and raises most_sending_ to the new
                // count if it is higher. compare_exchange_weak reloads most when another thread
                // changed it, and the loop retries until most is at least now.
                if (!*counted) {
                    *counted = true;
                    const int now = ++sending_;
                    int most = most_sending_;
                    while (now > most && !most_sending_.compare_exchange_weak(most, now)) {
                    }
                }
                const size_t piece = std::min(kPiece, shared->size() - offset);
                // Each piece waits until the time link->take returns for it. A time already past
                // gives a zero or negative delay, and wait returns from that at once unless the
                // server is stopping.
                const auto gone_out = link->take(piece);
                if (!wait(std::chrono::duration_cast<std::chrono::milliseconds>(
                        gone_out - std::chrono::steady_clock::now())))
                    return false;
                if (!sink.write(shared->data() + offset, piece))
                    return false;
                std::lock_guard lock(mutex_);
                // Only pieces the sink accepted are counted, per path, under the mutex.
                sent_[path] += piece;
                return true;
            },
            [this, counted](bool) {
                if (*counted)
                    --sending_;
            });
    });
}

// Returns 0 for a path that never had a piece counted.
std::size_t FixtureServer::bytes_sent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = sent_.find(path);
    return it == sent_.end() ? 0 : it->second;
}

// Registers a reading POST route that pauses interval after each chunk bytes read. Once stop_after
// bytes have arrived, it keeps sleeping until the server stops and then cuts the read.
void FixtureServer::take_paced(const std::string& path,
                               size_t chunk,
                               std::chrono::milliseconds interval,
                               size_t stop_after) {
    std::lock_guard lock(mutex_);
    reading_routes_[path] = [=, this](const httplib::Request&, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        size_t read = 0;
        size_t next_pause = chunk;
        const bool whole = reader([&](const char*, size_t length) {
            read += length;
            if (read >= stop_after) {
                // Stays here until the destructor sets stopping_, keeping the client's upload open
                // and unread.
                while (wait(interval)) {
                }
                return false;
            }
            // The reader hands over a few KB at a time, less than a chunk.
            for (; read >= next_pause; next_pause += chunk) {
                if (!wait(interval))
                    return false;
            }
            return true;
        });
        // A read cut short leaves the response without a body. A whole read is answered with the
        // byte count as text.
        if (whole)
            response.set_content(std::to_string(read), "text/plain");
    };
}

void FixtureServer::refuse_expectations(const std::string& path) {
    std::lock_guard lock(mutex_);
    reading_routes_[path] = [](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        // A request with an Expect header gets 417 without its body being read. Other POSTs are
        // read whole and answered with the byte count.
        if (request.has_header("Expect")) {
            response.status = 417;
            return;
        }
        size_t read = 0;
        reader([&](const char*, size_t length) {
            read += length;
            return true;
        });
        response.set_content(std::to_string(read), "text/plain");
    };
}

void FixtureServer::redirect(const std::string& path, std::string location, int status) {
    handle(path, [=](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", location);
    });
}

void FixtureServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A later registration for the same path replaces the earlier handler.
    routes_[path] = std::move(handler);
}

int FixtureServer::request_count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

void FixtureServer::dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // The count comes before the lookup, so paths with no route are counted too and then
        // answered 404.
        ++counts_[request.path];
        if (auto it = routes_.find(request.path); it != routes_.end())
            handler = it->second;
    }
    if (!handler) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    // The handler is a copy taken under the lock, so it runs unlocked even if another thread
    // replaces the route meanwhile.
    handler(request, response);
}

void FixtureServer::dispatch_post(const httplib::Request& request,
                                  httplib::Response& response,
                                  const httplib::ContentReader& reader) {
    ReadingHandler reading;
    {
        std::lock_guard lock(mutex_);
        if (auto it = reading_routes_.find(request.path); it != reading_routes_.end()) {
            // Reading routes are counted here, and other POSTs are counted in dispatch, so each
            // POST is counted once.
            ++counts_[request.path];
            reading = it->second;
        }
    }
    if (reading) {
        reading(request, response, reader);
        return;
    }
    // A copy of the request takes the body, since the original is const.
    httplib::Request whole = request;
    reader([&](const char* data, size_t length) {
        whole.body.append(data, length);
        return true;
    });
    // As the server does for a body it reads itself: a form's fields become parameters.
    if (whole.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        httplib::detail::parse_query_text(whole.body, whole.params);
    // POSTs without a reading route fall through to the GET routes, so serve, redirect and the
    // like answer POSTs too.
    dispatch(whole, response);
}

// Sleeps in 10 ms steps and checks stopping_ between them. It returns true when the delay ran out
// while the server was running and false once it is stopping; a zero or negative delay returns at
// once.
bool FixtureServer::wait(std::chrono::milliseconds delay) {
    auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping_;
}

}  // namespace lx::test
