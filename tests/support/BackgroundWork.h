#pragma once

namespace lx::test {

// Lets the work a test started on the pools (behind the global and serial queues, and the
// blocking lane) end, and what it posts back to the main queue run, until both pools stay idle
// across a drain of the main loop; false when they did not within `seconds` of real time. A
// fixture calls it before it takes its world down, so no job of one test lands in the next.
bool await_background_work(double seconds = 10);

}  // namespace lx::test
