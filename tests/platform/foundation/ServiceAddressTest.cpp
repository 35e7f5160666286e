/*
 * Checks that ServiceAddress treats blank, scheme-less, host-less and reserved-domain addresses as
 * naming no service. from_setting returns a setting's value unchanged only when it names a
 * service. The fixture resets the shared Settings after each test, so values set here do not leak
 * into other tests.
 */
#include "platform/foundation/ServiceAddress.h"

#include <gtest/gtest.h>

#include "platform/foundation/Settings.h"

namespace {

class ServiceAddressTest : public ::testing::Test {
protected:
    void TearDown() override { lx::Settings::shared().reset(); }
};

TEST_F(ServiceAddressTest, EmptyHostlessOrReservedAddressesNameNoService) {
    struct Case {
        const char* value;
        bool names_service;
    };
    // Reserved names are caught regardless of letter case or a trailing dot, but only as whole
    // labels: myexample.com and example.community still count. Loopback and localhost are
    // accepted.
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"community.lingxi.cn", false},  // no scheme
        {"mailto:someone", false},       // no host
        {"http://community.lingxi.example", false},
        {"https://CONFIG.LINGXI.EXAMPLE/config?x=1", false},
        {"smtp://mail.lingxi.invalid:25", false},
        {"http://verify.test:8080/verify", false},
        {"http://example.com", false},
        {"https://www.example.net/x", false},
        {"http://ads.example.org.", false},
        {"http://example.invalid.", false},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost:8080", true},
        {"smtps://smtp.lingxi.cn:465", true},
        {"https://apps.apple.com/app/id1", true},
        {"https://myexample.com", true},
        {"https://example.community", true},
        {"http://test.cn", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // names_none must be the exact inverse of names_service for every case.
        EXPECT_EQ(lx::ServiceAddress::names_none(c.value), !c.names_service);
        lx::Settings::shared().set("some_service_url", c.value);
        auto address = lx::ServiceAddress::from_setting("some_service_url");
        if (c.names_service)
            EXPECT_EQ(address, c.value);  // as written
        else
            EXPECT_FALSE(address);
    }
}

}  // namespace
