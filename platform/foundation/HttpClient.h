#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"

namespace lx {

struct HttpOptions {
    // Connecting, and waiting for the reply's first byte once the server has acknowledged every
    // byte of the request: a host that does not answer ends here. Each request of a redirect
    // chain waits afresh; an interim reply (100 Continue) is not the reply.
    std::chrono::milliseconds timeout{10000};
    // A reply that has begun ends when it stalls or only drips: when fewer than
    // stall_bytes_per_second come on average over a whole stall_time. One that keeps coming
    // runs on (TransferPace). A request's body ends the same way when the bytes the server
    // acknowledges stall: a server that stopped reading it.
    std::chrono::milliseconds stall_time{10000};
    std::size_t stall_bytes_per_second = 1024;
    // The slowest steady pace a body of max_body_bytes is given the time for: the whole
    // transfer ends by longest_transfer(), so one that keeps just above stalling does not hold
    // its worker for ever.
    std::size_t steady_bytes_per_second = 32 * 1024;
    bool follow_redirects = true;
    int max_redirects = 5;
    // A larger body aborts the transfer (a declared Content-Length too large is refused at once;
    // one within it is given its room at once).
    // Each source sets what it sends at most (docs/performance.md lists them); the default
    // keeps any other reply, and what is read from it, within the memory budget.
    size_t max_body_bytes = 4 * 1024 * 1024;
    std::vector<std::pair<std::string, std::string>> headers;
    // The connection's receive buffer, where the system's is not wanted (0). A reply held
    // where it is stops taking the link once this much has come unread: the system's grows to
    // megabytes, which a held transfer would go on drawing from a shared link.
    std::size_t receive_buffer_bytes = 0;
    // Called as bytes arrive, and at least once a second while none do, with the body's bytes
    // so far as they will be held (unpacked when the reply is compressed) and its declared
    // length (0 when unknown, or when compressed); answering false cancels the transfer. The
    // call may block to hold the transfer where it is (a picture waiting for room or for its
    // turn on the link): the time it holds counts on no clock of the transfer's.
    std::function<bool(uint64_t received, uint64_t total)> progress;

    // The first bytes' wait, then a body of max_body_bytes (and the request's, of
    // `request_bytes`) at steady_bytes_per_second.
    std::chrono::milliseconds longest_transfer(std::size_t request_bytes = 0) const;
};

struct HttpResponse {
    long status = 0;
    // The headers of the final response, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The address that answered, after redirects.
    std::string url;

    // The first header with the name, ignoring letter case.
    std::optional<std::string> header(std::string_view name) const;
};

// What a request yields: a response with any status, or an error when none arrived.
struct HttpResult {
    std::optional<HttpResponse> response;
    Error error;

    bool ok() const { return response.has_value(); }
    // The body of a status-200 reply, else nothing: the rule most callers want. A result
    // about to go hands its body over rather than copy it.
    std::optional<std::string> body_if_ok() const&;
    std::optional<std::string> body_if_ok() &&;
};

// Blocking HTTP(S) requests over libcurl, one connection per call, safe from any thread.
// Only http and https are fetched, also across redirects; TLS certificates are verified.
// Calls block while the request's body goes up and the reply keeps coming, up to
// HttpOptions::longest_transfer(), and answer Timeout for a host silent past the time-out, a
// body or reply that stalls, or that outer bound.
// Never make them on the main thread; jobs that fetch
// belong on DispatchQueue::blocking(). A pool worker that fetches counts as waiting, so its
// pool may start another worker meanwhile. At exit every transfer is cancelled
// (NetworkTransfers::cancel_all) and answers Cancelled.
class HttpClient {
public:
    static constexpr const char* error_domain = "lx.http";
    enum Code {
        InvalidUrl = 1,
        BadScheme,
        Timeout,
        TooLarge,
        TooManyRedirects,
        ConnectFailed,
        TlsFailed,
        Cancelled,
        TransferFailed,
    };

    static HttpResult get(std::string_view url, const HttpOptions& options = {});
    // Sends `body` as the request's content (give a Content-Type header with it). A server or
    // proxy that answers 417 to the 100 Continue curl asks for before a body over 1 MiB is sent
    // the request again without it.
    static HttpResult post(std::string_view url,
                           std::string_view body,
                           const HttpOptions& options = {});

private:
    static HttpResult perform(std::string_view url,
                              std::optional<std::string_view> body,
                              const HttpOptions& options);
};

}  // namespace lx
