#include "services/community/CommunityImageBody.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/Image.h"
#include "services/community/CommunityImageCache.h"
#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PictureBomb.h"

namespace {

class CommunityImageBodyTest : public lx::test::CommunityTest {
protected:
    // The body fetched on the blocking lane, as the picture viewer's save fetches it.
    static std::optional<std::string> fetch(const std::string& url) {
        // Shared with the fetch, which may outlive a wait that gave up.
        struct Answer {
            bool done = false;
            std::optional<std::string> bytes;
        };
        auto answer = std::make_shared<Answer>();
        lx::DispatchQueue::blocking()->async([answer, url] {
            auto fetched = CommunityImageBody::fetch(url);
            lx::main_async([answer, fetched = std::move(fetched)] {
                answer->bytes = fetched;
                answer->done = true;
            });
        });
        EXPECT_TRUE(wait_for([&] { return answer->done; })) << url;
        return answer->bytes;
    }
};

// A body comes as the cache fetches it: from the server within the cache's cap, or from the
// backend for its own addresses; nothing for one that has none.
TEST_F(CommunityImageBodyTest, ABodyComesFromItsServerOrTheBackend) {
    lx::test::FixtureServer server;
    const std::string jpeg = lx::test::PictureBomb::jpeg(1080, 8000);
    server.serve("/long.jpg", jpeg, 200, "image/jpeg");
    server.serve("/gone.jpg", "gone", 404);
    server.serve("/huge.jpg", std::string(CommunityImageCache::max_download_bytes + 1, 'x'), 200,
                 "image/jpeg");
    EXPECT_TRUE(fetch(server.url("/long.jpg")) == jpeg);
    EXPECT_FALSE(fetch(server.url("/gone.jpg")));
    EXPECT_FALSE(fetch(server.url("/huge.jpg")));

    login_guest("作者");
    std::optional<CommunityImageUrl> urls;
    EXPECT_FALSE(wait_done([&](auto done) {
        CommunityWriteRequests::updateUserIcon(lx::Image::solid(lx::Color{1, 0, 0, 1}),
                                               [&, done](auto made, auto error) {
                                                   urls = made;
                                                   done(error);
                                               });
    }));
    ASSERT_TRUE(urls);
    ASSERT_EQ(urls->large_url_string.rfind("community-image://", 0), 0u);
    const auto icon = fetch(urls->large_url_string);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(lx::Image::pixel_size(
        std::span(reinterpret_cast<const std::uint8_t*>(icon->data()), icon->size())));
    EXPECT_FALSE(fetch("community-image://0123456789abcdef01234567/l"));
}

}  // namespace
