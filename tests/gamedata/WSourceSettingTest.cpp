/*
 * Checks how a configured source address is read back: a setting counts as set only when it is an
 * http or https address outside reserved example and test names, and trailing slashes are cut from
 * what is returned.
 */
#include "gamedata/WSourceSetting.h"

#include <gtest/gtest.h>

#include "platform/foundation/Settings.h"

namespace {

class WSourceSettingTest : public ::testing::Test {
protected:
    // Resets the shared settings so that a value set in one case cannot leak into other tests.
    void TearDown() override { lx::Settings::shared().reset(); }
};

TEST_F(WSourceSettingTest, EmptyOrExampleAddressesCountAsNotSet) {
    struct Case {
        const char* value;
        const char* address;  // null: not set
    };
    // Reserved names count whole and ignore case, so look-alike hosts that only contain them stay
    // set; a bare host or any other scheme is refused.
    const Case cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"news.site.cn", nullptr},
        {"ftp://news.site.cn", nullptr},
        {"http://news.lingxi.example", nullptr},
        {"https://VIDEO-API.LINGXI.EXAMPLE/", nullptr},
        {"http://res.lingxi.invalid", nullptr},
        {"http://content.test:8080", nullptr},
        {"http://example.com", nullptr},
        {"https://www.example.org/x", nullptr},
        {"http://example.invalid.", nullptr},
        {"http://pvp.qq.com", "http://pvp.qq.com"},
        {"http://127.0.0.1:8080//", "http://127.0.0.1:8080"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"https://myexample.com", "https://myexample.com"},
        {"https://example.community", "https://example.community"},
        {"http://test.cn", "http://test.cn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        lx::Settings::shared().set(WSourceSetting::kNewsSite, c.value);
        auto address = WSourceSetting::address(WSourceSetting::kNewsSite);
        if (c.address)
            EXPECT_EQ(address, c.address);
        else
            EXPECT_FALSE(address);
    }
}

}  // namespace
