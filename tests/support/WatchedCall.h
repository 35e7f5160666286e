#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace lx::test {

// Runs `call` on a thread of its own and answers what it answered, or nothing when it did not
// end within 20 seconds of real time. One still running then is offered a writer at the FIFO,
// which frees an open waiting for one, and is left behind on its thread if it waits on, so
// that the test fails instead of hanging. `call` must hold its own copies of what it uses:
// it may outlive the test.
std::optional<bool> answer_within_time(std::function<bool()> call,
                                       const std::filesystem::path& fifo);

}  // namespace lx::test
