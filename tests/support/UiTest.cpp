#include "tests/support/UiTest.h"

namespace lx::test {

void UiTest::SetUp() {
    ui_ = std::make_unique<UiHarness>();
}

void UiTest::TearDown() {
    ui_.reset();
}

}  // namespace lx::test
