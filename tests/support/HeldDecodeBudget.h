#pragma once

#include <functional>

namespace lx::test {

// Runs `work` on a thread of its own while the shared decode budget (DecodeBudget::shared()) is
// held whole, and answers whether it asked the budget for room before it ended: every decode of
// an outside picture within the budget does, so work that decodes around the budget ends
// without waiting. Once it waits the budget is let go and the work runs to its end before this
// returns. No other decode may be under way.
bool waits_for_decode_budget(const std::function<void()>& work);

}  // namespace lx::test
