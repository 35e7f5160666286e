/*
 * Checks that the backend config read from the shared settings keeps a token verifier URL and mail
 * URL only when they name usable hosts, and comes back empty for empty input or reserved and
 * example names such as .example and .test.
 */
#include "services/community/backend/CommunityBackendConfig.h"

#include <gtest/gtest.h>

#include "platform/foundation/Settings.h"
#include "tests/support/AppHomeTest.h"

namespace {

class CommunityBackendConfigTest : public lx::test::AppHomeTest {};

TEST_F(CommunityBackendConfigTest, VerifierAndMailServerUnderReservedNamesAreNotSet) {
    struct Case {
        const char* verifier;
        const char* mail;
        bool set;
    };
    const Case cases[] = {
        {"", "", false},
        {"https://verify.lingxi.example/verify", "smtp://mail.lingxi.example:25", false},
        {"http://verify.test/verify", "smtps://smtp.example.com:465", false},
        {"http://127.0.0.1:8080/verify", "smtps://smtp.lingxi.cn:465", true},
    };
    // Each case writes both settings before from_settings, so no value from an earlier case
    // carries into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verifier);
        lx::Settings::shared().set("community_token_verify_url", c.verifier);
        lx::Settings::shared().set("community_mail_url", c.mail);
        const auto config = CommunityBackendConfig::from_settings();
        // A refused URL yields the empty string, the same as leaving the setting empty.
        EXPECT_EQ(config.token_verify_url, c.set ? c.verifier : "");
        EXPECT_EQ(config.mail_url, c.set ? c.mail : "");
    }
}

}  // namespace
