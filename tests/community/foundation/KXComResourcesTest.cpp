/*
 * Checks that KXComResources::image returns one shared decoded picture per name, a different one
 * for another name, and nothing for an unknown name or a name with a relative path part.
 */
#include "community/foundation/KXComResources.h"

#include <gtest/gtest.h>

#include "tests/support/AppHomeTest.h"

namespace {

class KXComResourcesTest : public lx::test::AppHomeTest {};

TEST_F(KXComResourcesTest, EveryRowSharesOneDecodeOfAPicture) {
    const auto portrait = KXComResources::image("male");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(KXComResources::image("male"), portrait);
    EXPECT_NE(KXComResources::image("female"), portrait);
    EXPECT_FALSE(KXComResources::image("no_such_picture"));
    EXPECT_FALSE(KXComResources::image("../images/male"));
}

}  // namespace
