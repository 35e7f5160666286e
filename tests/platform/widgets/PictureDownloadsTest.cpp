#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HttpClient.h"
#include "platform/widgets/PictureDownloads.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrickledBody.h"

namespace lx {
namespace {

using PictureDownloadsTest = test::AppHomeTest;

// A body whose first request sends its length and first bytes and keeps the rest until the test
// lets it go; every later request gets it whole at once.
class FirstRequestHeld {
public:
    explicit FirstRequestHeld(std::string body) : body_(std::move(body)) {}

    void handle(const httplib::Request&, httplib::Response& response) {
        if (requests_++ > 0) {
            response.set_content(body_, "image/jpeg");
            return;
        }
        response.set_content_provider(
            body_.size(), "image/jpeg",
            [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    return sink.write(body_.data(), kFirstBytes);
                std::unique_lock lock(mutex_);
                released_cv_.wait(lock, [this] { return released_; });
                return sink.write(body_.data() + offset, body_.size() - offset);
            });
    }

    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released_cv_.notify_all();
    }

private:
    static constexpr std::size_t kFirstBytes = 1024;
    const std::string body_;
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable released_cv_;
    bool released_ = false;
};

// Thirty photos asked at once wait for each other's bodies to be decoded: a transfer waiting for
// room must not run out its time-out meanwhile. Here the wait lasts longer than the whole
// time-out (a request sent once the transfer waits, with the same time-out, has timed out
// before the room comes), and the transfer still brings its body, holding its room, on the
// request it was waiting in.
TEST_F(PictureDownloadsTest, AWaitForRoomIsNoPartOfTheTransfersTimeOut) {
    const std::string body(64 * 1024, 'x');
    FirstRequestHeld photo(body);
    test::FixtureServer server;
    server.handle("/photo.jpg",
                  [&photo](const httplib::Request& request, httplib::Response& response) {
                      photo.handle(request, response);
                  });
    // Let go before the server stops, however the test ends.
    struct Release {
        FirstRequestHeld& held;
        ~Release() { held.release(); }
    } release{photo};
    test::SilentListener silent;
    HttpOptions options;
    options.timeout = std::chrono::seconds(3);
    auto& bodies = PictureDownloads::body_budget();
    auto held = std::make_optional(*bodies.take(bodies.capacity()));

    std::optional<PictureDownloads::Download> download;
    std::thread loader(
        [&] { download.emplace(PictureDownloads::get(server.url("/photo.jpg"), options)); });
    ASSERT_TRUE(RunLoop::main().run_until([&] { return bodies.waiting() == 1; }, 30));
    EXPECT_EQ(HttpClient::get(silent.url(), options).error.code, HttpClient::Timeout);
    held.reset();
    photo.release();
    loader.join();
    // Held where it was, with its first bytes: never sent again.
    EXPECT_EQ(server.request_count("/photo.jpg"), 1);

    ASSERT_TRUE(download->result.ok()) << download->result.error.message;
    EXPECT_EQ(download->result.response->body, body);
    ASSERT_TRUE(download->grant);
    EXPECT_EQ(download->grant->bytes(), static_cast<std::int64_t>(body.size()));
}

// A download that goes on in the background until the test lets it go.
class BackgroundDownload {
public:
    explicit BackgroundDownload(std::string url) {
        HttpOptions options;
        options.max_body_bytes = 16 * 1024 * 1024;
        options.progress = [this](std::uint64_t received, std::uint64_t) {
            received_ = received;
            return !stopped_;
        };
        thread_ = std::thread([this, url = std::move(url), options] {
            result_ = PictureDownloads::get(url, options).result;
        });
    }
    ~BackgroundDownload() {
        stopped_ = true;
        thread_.join();
    }
    std::uint64_t received() const { return received_; }
    const HttpResult& result() const { return result_; }

private:
    std::atomic<std::uint64_t> received_{0};
    std::atomic<bool> stopped_{false};
    HttpResult result_;
    std::thread thread_;
};

// Two pictures on a slow link: one declaring 16 MB holds its length from its first byte, so it
// never meets a full budget midway; one saying nothing of its length (up to the cap) holds what
// it has received, not the cap it might reach. A small picture asked meanwhile comes at once,
// and the slow ones go on.
TEST_F(PictureDownloadsTest, ASlowBodyHoldsWhatItReceivedNotItsCap) {
    constexpr std::size_t kLarge = 16 * 1024 * 1024;
    test::TrickledBody declared(kLarge, true, 4096, std::chrono::milliseconds(20));
    test::TrickledBody lengthless(kLarge, false, 4096, std::chrono::milliseconds(20));
    test::FixtureServer server;
    server.handle("/declared.jpg",
                  [&](const auto& request, auto& response) { declared.handle(request, response); });
    server.handle("/lengthless.jpg", [&](const auto& request, auto& response) {
        lengthless.handle(request, response);
    });
    const std::string small(64 * 1024, 's');
    server.serve("/small.jpg", small, 200, "image/jpeg");
    auto& bodies = PictureDownloads::body_budget();
    {
        BackgroundDownload first(server.url("/declared.jpg"));
        BackgroundDownload second(server.url("/lengthless.jpg"));
        ASSERT_TRUE(RunLoop::main().run_until(
            [&] { return first.received() > 0 && second.received() > 0; }, 30));
        EXPECT_LT(bodies.in_use(), static_cast<std::int64_t>(kLarge) + 4 * 1024 * 1024);

        std::atomic<bool> done{false};
        HttpResult result;
        std::thread third([&] {
            result = PictureDownloads::get(server.url("/small.jpg"), {}).result;
            done = true;
        });
        EXPECT_TRUE(RunLoop::main().run_until([&] { return done.load(); }, 10));
        declared.finish();
        lengthless.finish();
        third.join();
        ASSERT_TRUE(result.ok()) << result.error.message;
        EXPECT_EQ(result.response->body, small);
    }
    EXPECT_EQ(bodies.in_use(), 0);
}

// A picture on the disk is read whatever the downloads hold: they may be slow for minutes.
TEST_F(PictureDownloadsTest, AStoredBodyIsReadWhateverTheDownloadsHold) {
    const auto file = home() / "stored.jpg";
    ASSERT_TRUE(FileSystem::write_file_atomic(file, std::string(64 * 1024, 'x')));
    auto& bodies = PictureDownloads::body_budget();
    auto held = std::make_optional(*bodies.take(bodies.capacity()));
    std::atomic<bool> done{false};
    std::optional<std::size_t> stored;
    std::thread reader([&] {
        if (auto read = PictureDownloads::read(file, test::kMaxTestFileBytes))
            stored = read->bytes.size();
        done = true;
    });
    EXPECT_TRUE(RunLoop::main().run_until([&] { return done.load(); }, 10));
    held.reset();
    reader.join();
    EXPECT_EQ(stored, 64u * 1024);
}

// What a view says of a body that gave no picture follows why: one that costs more than a decode
// may, in its pixels, its bytes for the view or its work, is too large (图片过大), for the views
// of that size or, when no view may decode it, for every view; one that is no picture, or a
// broken one, is no picture (图片无法显示) for every view.
TEST_F(PictureDownloadsTest, ABodyIsRefusedAsTooLargeForItsCostAndAsNoPictureOtherwise) {
    using Refusal = PictureDownloads::Refusal;
    using test::PictureBomb;
    using test::ProgressiveJpeg;
    // A progression libjpeg warns of: a coefficient refined before it was first sent.
    std::string out_of_order = ProgressiveJpeg{.width = 64, .height = 64}.bytes();
    out_of_order[out_of_order.find("\xFF\xDA") + 4 + 9] = 0x10;
    const ShownPixels thumbnail{160, 160};
    const ShownPixels screen{750, 1334};
    const ShownPixels whole{4096, 8192};
    struct Case {
        const char* name;
        std::string body;
        ShownPixels shown;
        Refusal refusal;
        // Whether it is refused to a screen-sized view too.
        bool every_view;
    };
    for (const Case& c : {
             Case{"PNG 8192 x 8192", PictureBomb::png(8192, 8192), thumbnail, Refusal::TooLarge,
                  true},
             Case{"PNG 4096 x 8192 whole", PictureBomb::png(4096, 8192), whole, Refusal::TooLarge,
                  false},
             Case{"progressive JPEG 8192 x 8192",
                  ProgressiveJpeg{.width = 8192, .height = 8192, .cut_off = true}.bytes(),
                  thumbnail, Refusal::TooLarge, true},
             Case{"progressive JPEG of 704 scans",
                  ProgressiveJpeg{.width = 64, .height = 64, .scans = 704}.bytes(), thumbnail,
                  Refusal::TooLarge, true},
             Case{"progression out of order", out_of_order, thumbnail, Refusal::NotAPicture, true},
             Case{"web page", "<html>没有图片</html>", thumbnail, Refusal::NotAPicture, true},
         }) {
        SCOPED_TRACE(c.name);
        const std::string url = std::string("http://127.0.0.1:9/") + c.name;
        EXPECT_EQ(PictureDownloads::refuse(url, c.body, c.shown), c.refusal);
        EXPECT_EQ(PictureDownloads::refusal(url, c.shown), c.refusal);
        EXPECT_EQ(PictureDownloads::refusal(url, screen),
                  c.every_view ? std::optional(c.refusal) : std::nullopt);
    }
}

}  // namespace
}  // namespace lx
