#include "platform/foundation/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/NetworkTransfers.h"
#include "platform/foundation/TransferPace.h"
#include "platform/foundation/Url.h"

namespace lx {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The sockets curl opened for a transfer and has not closed, the newest last. Once one has
// connected curl closes the others it tried, and a redirect to another host opens one anew, so
// the newest carries the request.
struct OpenSockets {
    std::vector<curl_socket_t> sockets;
    // HttpOptions::receive_buffer_bytes, set before the socket connects so the window it
    // offers is bounded from the start.
    int receive_buffer = 0;
};

int on_socket_opened(void* user, curl_socket_t socket, curlsocktype purpose) {
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKOPT_OK;
    auto& open = *static_cast<OpenSockets*>(user);
    open.sockets.push_back(socket);
    // Best effort: a socket that keeps the system's buffer still carries the transfer.
    if (open.receive_buffer > 0)
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &open.receive_buffer,
                     sizeof open.receive_buffer);
    return CURL_SOCKOPT_OK;
}

int on_socket_closing(void* user, curl_socket_t socket) {
    auto& sockets = static_cast<OpenSockets*>(user)->sockets;
    std::erase(sockets, socket);
    return ::close(socket) == 0 ? 0 : 1;
}

// The bytes handed to the request's socket that the server has not acknowledged yet, as the
// kernel counts them; none before a socket has connected.
std::uint64_t unacknowledged_bytes(const OpenSockets& open) {
    int queued = 0;
    if (open.sockets.empty() || ::ioctl(open.sockets.back(), SIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return static_cast<std::uint64_t>(queued);
}

struct Transfer {
    Transfer(const CurlLibrary& library,
             CURL* easy,
             const OpenSockets& open,
             const HttpOptions& given)
        : curl(&library), handle(easy), sockets(&open), options(&given), pace(given) {}

    const CurlLibrary* curl = nullptr;
    CURL* handle = nullptr;
    const OpenSockets* sockets = nullptr;
    const HttpOptions* options = nullptr;
    HttpResponse response;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // How long the caller held the transfer in its progress callback: off every clock.
    std::chrono::steady_clock::duration held{};
    TransferPace pace;
    // The redirects followed so far: each starts a request of its own.
    long redirects = 0;
    // The bytes of the current request's final response so far, headers included.
    std::uint64_t received = 0;
    // Inside an interim response (100 Continue), whose lines are no part of the reply.
    bool interim = false;
    bool too_large = false;
    bool cancelled = false;
    bool too_long = false;
    // HttpOptions::longest_transfer for this request.
    std::chrono::milliseconds longest{0};
    TransferPace::Verdict ended_by = TransferPace::Verdict::Running;
};

// The transfer's time on its clocks: since it started, but for what its caller held it.
std::chrono::milliseconds elapsed(const Transfer& transfer) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 transfer.started - transfer.held);
}

// The body's length as the reply declares it, when that is what the body will hold: a body
// sent compressed unpacks to more than it declares. 0 when not said.
std::uint64_t declared_body_length(const HttpResponse& response) {
    const auto encoding = response.header("Content-Encoding");
    if (encoding && !equal_ignoring_case(trim(*encoding), "identity"))
        return 0;
    const auto declared = response.header("Content-Length");
    std::uint64_t length = 0;
    if (!declared ||
        std::from_chars(declared->data(), declared->data() + declared->size(), length).ec !=
            std::errc())
        return 0;
    return length;
}

// Curl follows a redirect by sending the next request on its own; the pace learns of it here,
// before any byte of the new reply is counted, so each hop has its own wait for its reply.
void note_redirects(Transfer& transfer) {
    long redirects = 0;
    transfer.curl->easy_getinfo(transfer.handle, CURLINFO_REDIRECT_COUNT, &redirects);
    if (redirects == transfer.redirects)
        return;
    transfer.redirects = redirects;
    transfer.received = 0;
    transfer.pace.next_request(elapsed(transfer));
}

// "HTTP/1.1 100 Continue": a 1xx status tells how the request goes, and the reply follows it.
bool is_interim_status_line(std::string_view line) {
    const auto space = line.find(' ');
    return space != std::string_view::npos && space + 1 < line.size() && line[space + 1] == '1';
}

// A body grown by doubling holds up to twice its bytes, and copies them at each step: one whose
// length is declared, within the cap, gets its room at once.
void reserve_declared_length(Transfer& transfer) {
    const auto declared = transfer.response.header("Content-Length");
    if (!declared)
        return;
    std::size_t length = 0;
    const auto [end, error] =
        std::from_chars(declared->data(), declared->data() + declared->size(), length);
    if (error == std::errc() && end == declared->data() + declared->size() &&
        length <= transfer.options->max_body_bytes)
        transfer.response.body.reserve(length);
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    transfer->received += bytes;
    if (transfer->response.body.size() + bytes > transfer->options->max_body_bytes) {
        transfer->too_large = true;
        return 0;  // makes curl stop with a write error
    }
    if (transfer->response.body.empty())
        reserve_declared_length(*transfer);
    transfer->response.body.append(data, bytes);
    return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    note_redirects(*transfer);
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/"))
        transfer->interim = is_interim_status_line(line);
    // An interim response is not the reply: its bytes are not the reply's first, nor its
    // headers the reply's.
    if (transfer->interim)
        return bytes;
    transfer->received += bytes;
    // Each response of a redirect chain starts with its status line; keep only the last one's.
    if (line.starts_with("HTTP/")) {
        transfer->response.headers.clear();
        return bytes;
    }
    if (auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                                std::string(trim(line.substr(colon + 1))));
    }
    return bytes;
}

// Curl calls it as bytes move and, while none do, at least once a wait (NetworkTransfers), so
// a silent or stalled transfer is looked at too.
// The progress reports the body as the caller will hold it (unpacked) and its declared length,
// and may hold the transfer where it is (the connection's flow control holds the server back):
// that time is on no clock, so a picture held for its turn is not a stall. The whole transfer's
// bound is kept here, off the held time, rather than by curl.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(user);
    note_redirects(*transfer);
    const auto now = elapsed(*transfer);
    if (now > transfer->longest) {
        transfer->too_long = true;
        return 1;
    }
    transfer->ended_by =
        transfer->pace.update(now, {static_cast<std::uint64_t>(sent),
                                    unacknowledged_bytes(*transfer->sockets), transfer->received});
    if (transfer->ended_by != TransferPace::Verdict::Running)
        return 1;
    if (!transfer->options->progress)
        return 0;
    const auto asked = std::chrono::steady_clock::now();
    const bool go_on = transfer->options->progress(transfer->response.body.size(),
                                                   declared_body_length(transfer->response));
    transfer->held += std::chrono::steady_clock::now() - asked;
    if (!go_on) {
        transfer->cancelled = true;
        return 1;
    }
    return 0;
}

HttpResult failure(HttpClient::Code code, std::string message) {
    return HttpResult{std::nullopt, Error{HttpClient::error_domain, code, std::move(message)}};
}

HttpResult failure_for(const CurlLibrary& curl,
                       CURLcode result,
                       const Transfer& transfer,
                       const char* detail) {
    std::string message = *detail ? detail : curl.easy_strerror(result);
    if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED)
        return failure(HttpClient::TooLarge, "the reply is larger than the limit");
    if (transfer.ended_by == TransferPace::Verdict::NoReply)
        return failure(HttpClient::Timeout, "no reply within the time-out");
    if (transfer.ended_by == TransferPace::Verdict::RequestStalled)
        return failure(HttpClient::Timeout, "the request stalled");
    if (transfer.ended_by == TransferPace::Verdict::Stalled)
        return failure(HttpClient::Timeout, "the reply stalled");
    if (transfer.too_long)
        return failure(HttpClient::Timeout, "the transfer ran past its longest time");
    if (transfer.cancelled || result == CURLE_ABORTED_BY_CALLBACK)
        return failure(HttpClient::Cancelled, "cancelled");
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return failure(HttpClient::Timeout, message);
        case CURLE_TOO_MANY_REDIRECTS:
            return failure(HttpClient::TooManyRedirects, message);
        case CURLE_UNSUPPORTED_PROTOCOL:
            return failure(HttpClient::BadScheme, message);
        case CURLE_URL_MALFORMAT:
            return failure(HttpClient::InvalidUrl, message);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return failure(HttpClient::ConnectFailed, message);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return failure(HttpClient::TlsFailed, message);
        default:
            return failure(HttpClient::TransferFailed, message);
    }
}

// A server or proxy that takes no expectations answers 417 to the 100 Continue curl asks for
// before a large body, unless the caller asked for one itself.
bool expectation_refused(const HttpResult& result, const HttpOptions& options) {
    return result.ok() && result.response->status == 417 &&
           std::none_of(options.headers.begin(), options.headers.end(), [](const auto& header) {
               return equal_ignoring_case(header.first, "Expect");
           });
}

}  // namespace

std::chrono::milliseconds HttpOptions::longest_transfer(std::size_t request_bytes) const {
    const auto bytes = static_cast<double>(max_body_bytes) + static_cast<double>(request_bytes);
    const double pace = static_cast<double>(std::max<std::size_t>(steady_bytes_per_second, 1));
    return timeout + std::chrono::milliseconds(static_cast<std::int64_t>(bytes / pace * 1000));
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equal_ignoring_case(key, name))
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> HttpResult::body_if_ok() const& {
    if (!response || response->status != 200)
        return std::nullopt;
    return response->body;
}

std::optional<std::string> HttpResult::body_if_ok() && {
    if (!response || response->status != 200)
        return std::nullopt;
    return std::move(response->body);
}

HttpResult HttpClient::get(std::string_view url, const HttpOptions& options) {
    return perform(url, std::nullopt, options);
}

HttpResult HttpClient::post(std::string_view url,
                            std::string_view body,
                            const HttpOptions& options) {
    HttpResult result = perform(url, body, options);
    if (!expectation_refused(result, options))
        return result;
    // As HTTP asks of a client whose expectation failed: the request again, without it (an
    // empty value keeps curl from adding its own).
    HttpOptions without = options;
    without.headers.emplace_back("Expect", "");
    return perform(url, body, without);
}

HttpResult HttpClient::perform(std::string_view url_text,
                               std::optional<std::string_view> body,
                               const HttpOptions& options) {
    auto url = Url::parse(url_text);
    if (!url)
        return failure(InvalidUrl, "not a valid URL");
    if (url->scheme() != "http" && url->scheme() != "https")
        return failure(BadScheme, "only http and https are fetched");
    if (url->host().empty())
        return failure(InvalidUrl, "the URL has no host");

    std::string missing;
    const CurlLibrary* curl = CurlLibrary::load(&missing);
    if (!curl)
        return failure(TransferFailed, "no network library: " + missing);
    // Curl may close the transfer's sockets as long as its handles live.
    OpenSockets sockets;
    sockets.receive_buffer = static_cast<int>(
        std::min<std::size_t>(options.receive_buffer_bytes, std::numeric_limits<int>::max()));
    std::unique_ptr<CURL, decltype(curl->easy_cleanup)> transfer_handle(curl->easy_init(),
                                                                        curl->easy_cleanup);
    if (!transfer_handle)
        return failure(TransferFailed, "could not start a transfer");

    CURL* handle = transfer_handle.get();
    Transfer transfer(*curl, handle, sockets, options);
    char error_text[CURL_ERROR_SIZE] = {};
    std::string text(url_text);

    curl->easy_setopt(handle, CURLOPT_URL, text.c_str());
    curl->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(handle, CURLOPT_FOLLOWLOCATION, options.follow_redirects ? 1L : 0L);
    curl->easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(options.max_redirects));
    curl->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                      static_cast<long>(options.timeout.count()));
    transfer.longest = options.longest_transfer(body ? body->size() : 0);
    curl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A proxy from the environment is used for the outside world, never for this machine.
    curl->easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl->easy_setopt(handle, CURLOPT_USERAGENT, "Lingxi/1.0");
    curl->easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl->easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                      static_cast<curl_off_t>(options.max_body_bytes));
    curl->easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    curl->easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl->easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl->easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
    curl->easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl->easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, on_socket_opened);
    curl->easy_setopt(handle, CURLOPT_SOCKOPTDATA, &sockets);
    curl->easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, on_socket_closing);
    curl->easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, &sockets);

    if (body) {
        curl->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(body->size()));
        // An empty view may hold no pointer, which curl would take for "no POST".
        curl->easy_setopt(handle, CURLOPT_POSTFIELDS, body->empty() ? "" : body->data());
    }

    curl_slist* list = nullptr;
    for (const auto& [name, value] : options.headers) {
        // A line break would let a value smuggle in headers of its own.
        if ((name + value).find_first_of("\r\n") != std::string::npos)
            continue;
        std::string line = name + ": " + value;
        if (auto* appended = curl->slist_append(list, line.c_str()))
            list = appended;
    }
    std::unique_ptr<curl_slist, decltype(curl->slist_free_all)> headers(list, curl->slist_free_all);
    if (headers)
        curl->easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode result = NetworkTransfers::perform(*curl, handle);
    if (result != CURLE_OK)
        return failure_for(*curl, result, transfer, error_text);

    curl->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &transfer.response.status);
    char* effective = nullptr;
    curl->easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
    transfer.response.url = effective ? effective : text;
    return HttpResult{std::move(transfer.response), {}};
}

}  // namespace lx
