#include "tests/support/UiTest.h"

#include <chrono>
#include <thread>

#include "tests/support/BackgroundWork.h"

namespace lx::test {

void UiTest::SetUp() {
    ui_ = std::make_unique<UiHarness>();
}

void UiTest::TearDown() {
    // Work the test started (icons decoded, lists rebuilt) ends, and lands, in its own world.
    EXPECT_TRUE(await_background_work()) << "work the test started is still running";
    ui_.reset();
}

bool UiTest::wait_until(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        driver().drain();
        // As a frame would: a view that asked for layout (a page whose pictures landed) has it.
        window().layout_if_needed();
    }
    return true;
}

}  // namespace lx::test
