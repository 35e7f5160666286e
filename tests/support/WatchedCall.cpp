#include "tests/support/WatchedCall.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace lx::test {

std::optional<bool> answer_within_time(std::function<bool()> call,
                                       const std::filesystem::path& fifo) {
    constexpr auto limit = std::chrono::seconds(20);
    auto answer = std::make_shared<std::promise<bool>>();
    auto answered = answer->get_future();
    std::thread([call = std::move(call), answer] { answer->set_value(call()); }).detach();
    if (answered.wait_for(limit) == std::future_status::ready)
        return answered.get();
    // A writer that comes and goes ends an open waiting for one, and the reads after it find
    // the end of the FIFO.
    if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0)
        ::close(writer);
    answered.wait_for(limit);
    return std::nullopt;
}

}  // namespace lx::test
