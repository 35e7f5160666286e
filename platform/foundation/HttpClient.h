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
    // The whole transfer, connection and redirects included.
    std::chrono::milliseconds timeout{10000};
    bool follow_redirects = true;
    int max_redirects = 5;
    // A larger body aborts the transfer (a declared Content-Length too large is refused at once;
    // one within it is given its room at once).
    // Each source sets what it sends at most (docs/performance.md lists them); the default
    // keeps any other reply, and what is read from it, within the memory budget.
    size_t max_body_bytes = 4 * 1024 * 1024;
    std::vector<std::pair<std::string, std::string>> headers;
    // Called as bytes arrive with the bytes so far and the expected total (0 when unknown);
    // answering false cancels the transfer.
    std::function<bool(uint64_t received, uint64_t total)> progress;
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
// Calls block for up to the time-out: never make them on the main thread; jobs that fetch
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
    // Sends `body` as the request's content (give a Content-Type header with it).
    static HttpResult post(std::string_view url,
                           std::string_view body,
                           const HttpOptions& options = {});

private:
    static HttpResult perform(std::string_view url,
                              std::optional<std::string_view> body,
                              const HttpOptions& options);
};

}  // namespace lx
