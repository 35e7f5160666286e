#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include "platform/host/Script.h"

namespace lx {

class Driver;

// Runs a host script with a driver, one command after the other, stopping at the first that
// fails. Taps, drags, pinches and typing are followed by the animations they start running to their
// end, so the next command sees the screen at rest. Main thread only.
class ScriptRunner {
public:
    // What the host does for the commands that depend on it: `pass_time` lets time pass for
    // `wait`, `screenshot` writes a PNG of what the window shows (false on failure) and
    // `color_at` reads the pixel shown at a point (nothing outside the window).
    struct Host {
        std::function<void(double seconds)> pass_time;
        std::function<bool(const std::string& path)> screenshot;
        std::function<std::optional<Color>(Point point)> color_at;
    };

    ScriptRunner(Driver& driver, Host host);

    static constexpr double kDefaultPixelTolerance = 24;

    // Ends the run before the next command once `stopped` answers true (an interrupted host).
    void stop_when(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

    // False at the first failing command, with `failure` reading "line N: what went wrong", or
    // when stopped.
    bool run(const Script& script, std::string* failure);

private:
    // Nothing when the command did its work, else why not.
    std::string perform(const ScriptCommand& command);

    // Types into the text input that has the keyboard; false when none has it.
    static bool type(const std::string& text);
    std::string expect_pixel(const ScriptCommand& command);

    Driver& driver_;
    Host host_;
    std::function<bool()> stopped_;
};

}  // namespace lx
