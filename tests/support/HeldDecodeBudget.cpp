#include "tests/support/HeldDecodeBudget.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/graphics/DecodeBudget.h"

namespace lx::test {

bool waits_for_decode_budget(const std::function<void()>& work) {
    auto& budget = DecodeBudget::shared();
    std::optional<DecodeBudget::Grant> held = budget.take(budget.capacity());
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        work();
        ended = true;
    });
    // Either the work waits for the budget (it never gets it while held) or it ends without.
    while (!ended && budget.waiting() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool waited = budget.waiting() > 0;
    held.reset();
    worker.join();
    return waited;
}

}  // namespace lx::test
