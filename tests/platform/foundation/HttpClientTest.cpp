#include "platform/foundation/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/SerialProbe.h"
#include "tests/support/SharedLink.h"

namespace lx {
namespace {

using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
protected:
    test::FixtureServer server;
};

TEST_F(HttpClientTest, AnswersStatusHeadersAndBody) {
    server.serve("/data.json", "[1,2]", 200, "application/json");
    server.serve("/missing", "gone", 404);

    auto ok = HttpClient::get(server.url("/data.json?x=1"));
    ASSERT_TRUE(ok.ok()) << ok.error.message;
    EXPECT_EQ(ok.response->status, 200);
    EXPECT_EQ(ok.response->body, "[1,2]");
    EXPECT_EQ(ok.response->header("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(ok.body_if_ok(), "[1,2]");

    auto missing = HttpClient::get(server.url("/missing"));
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.response->status, 404);
    EXPECT_EQ(missing.response->body, "gone");
    EXPECT_FALSE(missing.body_if_ok());

    EXPECT_EQ(server.request_count("/data.json"), 1);
    EXPECT_EQ(server.request_count("/missing"), 1);
}

TEST_F(HttpClientTest, SendsRequestHeadersWithoutInjection) {
    server.handle("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(
            request.get_header_value("X-Token") + "|" + request.get_header_value("X-Evil"),
            "text/plain");
    });
    HttpOptions options;
    options.headers = {{"X-Token", "abc"}, {"X-Bad", "v\r\nX-Evil: yes"}};
    auto result = HttpClient::get(server.url("/echo"), options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->body, "abc|");
}

TEST_F(HttpClientTest, GetSendsNoBodyAndPostSendsItsBody) {
    server.handle("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.method + " " + request.body, "text/plain");
    });
    HttpOptions options;
    options.headers = {{"Content-Type", "text/plain"}};
    struct Case {
        std::optional<std::string> body;
        std::string echoed;
    };
    const Case cases[] = {{std::nullopt, "GET "}, {"a=1&b=", "POST a=1&b="}, {"", "POST "}};
    for (const Case& c : cases) {
        auto result = c.body ? HttpClient::post(server.url("/echo"), *c.body, options)
                             : HttpClient::get(server.url("/echo"), options);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.response->body, c.echoed);
    }
}

TEST_F(HttpClientTest, TimesOut) {
    server.serve_slow("/slow", "late", 3s);
    HttpOptions options;
    options.timeout = 500ms;
    auto result = HttpClient::get(server.url("/slow"), options);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.domain, HttpClient::error_domain);
    EXPECT_EQ(result.error.code, HttpClient::Timeout);
}

// A reply is cut for its silence or its stall, never for its length: a photo on a slow link
// comes whole, however long it takes, up to a bound that grows with what it may bring. Here at
// a tenth of the time: the first bytes within half a second, 1 KB a second over each second.
TEST_F(HttpClientTest, AReplyThatKeepsComingRunsOnAndOneThatStallsEnds) {
    struct Case {
        const char* link;
        std::size_t bytes;
        std::size_t chunk;
        std::chrono::milliseconds interval;
        std::size_t max_body_bytes;
        bool arrives;
    };
    const Case cases[] = {
        // 1.2 seconds at 20 KB a second.
        {"steady", 24 * 1024, 2048, 100ms, 4 * 1024 * 1024, true},
        // 160 bytes a second would take 25 seconds.
        {"drip", 4096, 16, 100ms, 4 * 1024 * 1024, false},
        // 4 KB a second, two seconds: past a bound of 8 KB at 8 KB a second (1.5 seconds), within
        // that of 64 KB (8.5 seconds).
        {"steady past the bound", 8 * 1024, 1024, 250ms, 8 * 1024, false},
        {"steady within the bound", 8 * 1024, 1024, 250ms, 64 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string path = "/" + std::to_string(&c - cases);
        server.serve_paced(path, std::string(c.bytes, 'x'), c.chunk, c.interval);
        HttpOptions options;
        options.timeout = 500ms;
        options.stall_time = 1s;
        options.stall_bytes_per_second = 1024;
        options.steady_bytes_per_second = 8 * 1024;
        options.max_body_bytes = c.max_body_bytes;
        const auto result = HttpClient::get(server.url(path), options);
        if (c.arrives) {
            ASSERT_TRUE(result.ok()) << result.error.message;
            EXPECT_EQ(result.response->body.size(), c.bytes);
        } else {
            EXPECT_EQ(result.error.code, HttpClient::Timeout) << result.error.message;
        }
    }
}

// A body that keeps going up is progress, also once the socket buffers have taken its tail and
// the server is still reading it: the server acknowledges what it reads, and the wait for the
// reply starts when it has acknowledged every byte. Over 1 MiB curl asks for a 100 Continue
// first, which is not the reply. Read at 150 KB a second, the bodies take ten and two seconds,
// well past the time-outs.
TEST_F(HttpClientTest, ABodyStillGoingUpIsNotCut) {
    struct Case {
        const char* body;
        std::size_t bytes;
        std::chrono::milliseconds timeout;
    };
    const Case cases[] = {
        {"a photo's post, after a 100 Continue", 1'500'000, 3s},
        {"a body the buffers take at once", 300'000, 1s},
    };
    server.take_paced("/post", 15'000, 100ms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        HttpOptions options;
        options.timeout = c.timeout;
        options.stall_time = c.timeout;
        options.headers = {{"Content-Type", "application/json"}};
        const auto result =
            HttpClient::post(server.url("/post"), std::string(c.bytes, 'x'), options);
        ASSERT_TRUE(result.ok()) << result.error.message;
        EXPECT_EQ(result.response->body, std::to_string(c.bytes));
    }
}

// The wait for the reply starts once the server has acknowledged every byte of the body, and a
// body whose acknowledged bytes stop moving has stalled: a server that reads a post whole and
// never answers, or that stops reading it, ends within seconds of it, whatever the body's size
// and the slow pace a reader is allowed, not at the outer bound (here 26 s for 1.5 MB).
TEST_F(HttpClientTest, AServerThatStopsReadingOrNeverAnswersEnds) {
    server.take_paced("/stops", 64 * 1024, 10ms, 64 * 1024);
    server.serve_held("/silent", "late");
    struct Case {
        const char* path;
        std::size_t bytes;
        const char* message;
    };
    const Case cases[] = {
        {"/silent", 100'000, "no reply within the time-out"},
        {"/silent", 1'500'000, "no reply within the time-out"},
        {"/stops", 1'500'000, "the request stalled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.bytes));
        HttpOptions options;
        options.timeout = 2s;
        options.stall_time = 2s;
        options.max_body_bytes = 64 * 1024;
        options.steady_bytes_per_second = 64 * 1024;
        const auto started = std::chrono::steady_clock::now();
        const auto result =
            HttpClient::post(server.url(c.path), std::string(c.bytes, 'x'), options);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error.code, HttpClient::Timeout);
        EXPECT_EQ(result.error.message, c.message);
    }
}

// A server or proxy that takes no expectations answers 417 to the 100 Continue curl asks for
// before a body over 1 MiB: the post goes again without asking, once.
TEST_F(HttpClientTest, APostWhoseExpectationIsRefusedGoesAgainWithoutIt) {
    server.refuse_expectations("/post");
    HttpOptions options;
    options.headers = {{"Content-Type", "application/json"}};
    const auto result = HttpClient::post(server.url("/post"), std::string(1'500'000, 'x'), options);
    ASSERT_TRUE(result.ok()) << result.error.message;
    EXPECT_EQ(result.response->status, 200);
    EXPECT_EQ(result.response->body, "1500000");
    EXPECT_EQ(server.request_count("/post"), 2);
}

// A body grown by doubling would hold up to twice its bytes: one whose length is declared gets
// its room once (a picture's body is counted by its declared length).
TEST_F(HttpClientTest, ADeclaredBodyGetsItsRoomAtOnce) {
    constexpr size_t kSize = 1024 * 1024 + 1;  // just past a doubling
    server.serve_bytes("/declared", kSize, /*chunked=*/false);
    auto result = HttpClient::get(server.url("/declared"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->body.size(), kSize);
    EXPECT_LT(result.response->body.capacity(), kSize + kSize / 4);
}

// A reply held where it is, in its progress callback, takes no more of the link than its
// receive buffer: while it is held the server sends only what that window lets in past what the
// client took, not the megabytes the system's own buffer grows to over a fast start.
TEST_F(HttpClientTest, AHeldReplyTakesNoMoreThanItsWindow) {
    const std::string body(32 * 1024 * 1024, 'x');
    server.serve_on_link("/held", body, std::make_shared<test::SharedLink>(512 * 1024 * 1024));
    HttpOptions options;
    options.max_body_bytes = body.size();
    options.receive_buffer_bytes = 64 * 1024;
    std::optional<std::size_t> ahead_when_held;
    options.progress = [&](std::uint64_t received, std::uint64_t) {
        if (received >= 8 * 1024 * 1024 && !ahead_when_held) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ahead_when_held = server.bytes_sent("/held") - received;
        }
        return true;
    };
    auto result = HttpClient::get(server.url("/held"), options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->body.size(), body.size());
    ASSERT_TRUE(ahead_when_held);
    EXPECT_LT(*ahead_when_held, 512u * 1024);
}

TEST_F(HttpClientTest, CapsTheBodySize) {
    server.serve_bytes("/declared", 200000, /*chunked=*/false);
    server.serve_bytes("/streamed", 5 * 1024 * 1024, /*chunked=*/true);
    server.serve_bytes("/fits", 1000, /*chunked=*/true);
    HttpOptions options;
    options.max_body_bytes = 100000;

    for (const char* path : {"/declared", "/streamed"}) {
        auto result = HttpClient::get(server.url(path), options);
        EXPECT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error.code, HttpClient::TooLarge) << path;
    }
    auto fits = HttpClient::get(server.url("/fits"), options);
    ASSERT_TRUE(fits.ok());
    EXPECT_EQ(fits.response->body.size(), 1000u);
}

TEST_F(HttpClientTest, RefusesOtherSchemesAlsoOnRedirect) {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://h/"}) {
        auto result = HttpClient::get(url);
        EXPECT_EQ(result.error.code, HttpClient::BadScheme) << url;
    }
    EXPECT_EQ(HttpClient::get("not a url").error.code, HttpClient::InvalidUrl);

    server.redirect("/to-file", "file:///etc/passwd");
    auto redirected = HttpClient::get(server.url("/to-file"));
    EXPECT_FALSE(redirected.ok());
    EXPECT_EQ(redirected.error.code, HttpClient::BadScheme);
}

TEST_F(HttpClientTest, FollowsRedirectsUpToTheCap) {
    server.serve("/end", "arrived");
    server.redirect("/hop2", "/end");
    server.redirect("/hop1", server.url("/hop2"));
    server.redirect("/loop", "/loop");

    auto followed = HttpClient::get(server.url("/hop1"));
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(followed.response->body, "arrived");
    EXPECT_EQ(followed.response->url, server.url("/end"));

    HttpOptions options;
    options.max_redirects = 3;
    auto looped = HttpClient::get(server.url("/loop"), options);
    EXPECT_EQ(looped.error.code, HttpClient::TooManyRedirects);
    EXPECT_EQ(server.request_count("/loop"), 4);

    options.follow_redirects = false;
    auto first = HttpClient::get(server.url("/hop1"), options);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.response->status, 302);
}

// Each request of a redirect chain waits for its own reply: three hops of two seconds each
// outlast one stall_time of three seconds after the first reply, but none outlasts its own
// time-out.
TEST_F(HttpClientTest, EachRedirectWaitsForItsOwnReply) {
    const auto slowly = [](std::string location) {
        return [location](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(2s);
            response.status = 302;
            response.set_header("Location", location);
        };
    };
    server.handle("/hop1", slowly("/hop2"));
    server.handle("/hop2", slowly("/end"));
    server.serve_slow("/end", "arrived", 2s);
    HttpOptions options;
    options.timeout = 3s;
    options.stall_time = 3s;
    const auto result = HttpClient::get(server.url("/hop1"), options);
    ASSERT_TRUE(result.ok()) << result.error.message;
    EXPECT_EQ(result.response->body, "arrived");
}

TEST_F(HttpClientTest, ReportsConnectFailuresAndCancellation) {
    int closed_port = 0;
    {
        test::FixtureServer gone;
        closed_port = gone.port();
    }
    HttpOptions quick;
    quick.timeout = 2s;
    auto refused = HttpClient::get("http://127.0.0.1:" + std::to_string(closed_port) + "/", quick);
    EXPECT_EQ(refused.error.code, HttpClient::ConnectFailed);

    server.serve_bytes("/big", 8 * 1024 * 1024, /*chunked=*/true);
    HttpOptions options;
    options.progress = [](uint64_t received, uint64_t) { return received == 0; };
    auto cancelled = HttpClient::get(server.url("/big"), options);
    EXPECT_EQ(cancelled.error.code, HttpClient::Cancelled);
}

TEST_F(HttpClientTest, ServesConcurrentCallers) {
    server.serve("/n", "ok");
    std::vector<std::thread> callers;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                ok += HttpClient::get(server.url("/n")).body_if_ok() == "ok";
        });
    }
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(ok.load(), 20);
    EXPECT_EQ(server.request_count("/n"), 20);
}

TEST_F(HttpClientTest, AFetchOnAPoolWorkerLetsThePoolRunOtherTasks) {
    // A list build that fetches inside its task (the free-week list) holds its worker, not
    // the pool: with every worker the pool may run at once fetching from a hanging host, a
    // serial queue's task still runs.
    server.serve_held("/hang", "late");
    HttpOptions options;
    options.timeout = 120s;  // the fetches hang for as long as the probe waits, and longer
    const std::size_t fetches = ThreadPool::shared().limits().parallel;
    for (std::size_t i = 0; i < fetches; ++i) {
        DispatchQueue::global()->async(
            [url = server.url("/hang"), options] { HttpClient::get(url, options); });
    }

    EXPECT_TRUE(test::serial_task_runs_within(30));

    server.release_held();
    EXPECT_TRUE(ThreadPool::shared().wait_until_idle(30));
}

}  // namespace
}  // namespace lx
