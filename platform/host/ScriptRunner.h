#pragma once

#include <functional>
#include <string>

#include "platform/host/Script.h"

namespace lx {

class Driver;

// Runs a host script with a driver, one command after the other, stopping at the first that
// fails. Taps, drags and typing are followed by the animations they start running to their
// end, so the next command sees the screen at rest. Main thread only.
class ScriptRunner {
public:
    // `pass_time` moves the clock for `wait`; `screenshot` writes a PNG (false on failure).
    ScriptRunner(Driver& driver,
                 std::function<void(double seconds)> pass_time,
                 std::function<bool(const std::string& path)> screenshot);

    // False at the first failing command, with `failure` reading "line N: what went wrong".
    bool run(const Script& script, std::string* failure);

private:
    // Nothing when the command did its work, else why not.
    std::string perform(const ScriptCommand& command);

    Driver& driver_;
    std::function<void(double)> pass_time_;
    std::function<bool(const std::string&)> screenshot_;
};

}  // namespace lx
