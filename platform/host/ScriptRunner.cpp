/*
 * Carries out a parsed Script against a Driver and the host callbacks. run steps through the
 * commands, checking the stop callback before each one, and turns the first problem perform
 * reports into "line N: ...". perform maps each kind onto the driver or the host. Commands that
 * feed input fall through to driver_.settle(), so later commands see the animations finished,
 * while waits, file writes and checks return at once.
 */
#include "platform/host/ScriptRunner.h"

#include <cmath>
#include <fstream>

#include "platform/host/Driver.h"
#include "platform/ui/TextInput.h"

namespace lx {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A number as a whole, for messages: a colour channel, a point's coordinate.
std::string channel(double value) {
    // Rounds to the nearest whole number for messages, so 127.6 prints as 128.
    return std::to_string(static_cast<long>(std::lround(value)));
}

}  // namespace

ScriptRunner::ScriptRunner(Driver& driver, Host host) : driver_(driver), host_(std::move(host)) {}

bool ScriptRunner::run(const Script& script, std::string* failure) {
    for (const auto& command : script.commands()) {
        // The stop callback is optional; an empty one never stops the run.
        if (stopped_ && stopped_()) {
            if (failure)
                *failure = "line " + std::to_string(command.line) + ": stopped before it ran";
            return false;
        }
        std::string problem = perform(command);
        if (!problem.empty()) {
            if (failure)
                *failure = "line " + std::to_string(command.line) + ": " + problem;
            return false;
        }
    }
    return true;
}

std::string ScriptRunner::perform(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    // numbers holds as many values as the grammar allowed, so the fixed indexes stay in range; the
    // optional last value is checked by size.
    const auto& n = command.numbers;
    switch (command.kind) {
        case Kind::Tap:
            if (!driver_.tap_text(command.text))
                return "tap " + quoted(command.text) + ": no visible view shows this text";
            break;
        case Kind::TapAt:
            driver_.tap_at({n[0], n[1]});
            break;
        case Kind::Drag:
            // Without a seconds value a drag takes 0.3 seconds, as does a pinch below.
            driver_.drag({n[0], n[1]}, {n[2], n[3]}, n.size() > 4 ? n[4] : 0.3);
            break;
        case Kind::Flick:
            driver_.flick({n[0], n[1]}, {n[2], n[3]});
            break;
        case Kind::Type:
            if (!type(command.text))
                return "type " + quoted(command.text) + ": no text field has the keyboard";
            break;
        case Kind::Wait:
            host_.pass_time(n[0]);
            return {};
        case Kind::Screenshot:
            if (!host_.screenshot(command.text))
                return "screenshot: cannot write " + command.text;
            return {};
        case Kind::Dump: {
            // trunc replaces an existing file. The flush result catches both a file that failed to
            // open and a write that failed, since either leaves the stream failed.
            std::ofstream file(command.text, std::ios::binary | std::ios::trunc);
            file << driver_.dump_tree();
            if (!file.flush())
                return "dump: cannot write " + command.text;
            return {};
        }
        case Kind::Expect:
            if (!driver_.find_text(command.text))
                return "expect " + quoted(command.text) + ": no visible view shows this text";
            return {};
        case Kind::ExpectPixel:
            return expect_pixel(command);
        case Kind::Pinch:
            if (!driver_.pinch({n[0], n[1]}, n[2], n.size() > 3 ? n[3] : 0.3))
                return "pinch " + channel(n[0]) + " " + channel(n[1]) +
                       ": no view there takes a pinch";
            break;
    }
    driver_.settle();
    return {};
}

bool ScriptRunner::type(const std::string& text) {
    // A line break presses the return key, as a person types it.
    std::size_t start = 0;
    // Each piece before a '\n' is inserted and then return is pressed; empty pieces skip the
    // insert, so "a\n\nb" gives insert a, return, return, insert b.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end > start && !TextInput::insert_text(text.substr(start, end - start)))
            return false;
        if (!TextInput::press_return())
            return false;
    }
    // A trailing '\n' leaves nothing to insert and answers true; an empty text also answers true
    // without touching any field.
    return start == text.size() || TextInput::insert_text(text.substr(start));
}

std::string ScriptRunner::expect_pixel(const ScriptCommand& command) {
    const auto& n = command.numbers;
    const double tolerance = n.size() > 5 ? n[5] : kDefaultPixelTolerance;
    const std::string where = "expect-pixel " + channel(n[0]) + " " + channel(n[1]);
    const auto shown = host_.color_at({n[0], n[1]});
    if (!shown)
        return where + ": the point is outside the window";
    // Colour components come scaled 0 to 1 and are brought to 0-255 to compare with the script's
    // channels, each within the tolerance on its own: with tolerance 24, 200 passes for an
    // expected 180 but 210 fails.
    const double got[] = {shown->r * 255, shown->g * 255, shown->b * 255};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - n[2 + static_cast<size_t>(i)]) > tolerance)
            return where + ": the screen shows " + channel(got[0]) + " " + channel(got[1]) + " " +
                   channel(got[2]) + ", not " + channel(n[2]) + " " + channel(n[3]) + " " +
                   channel(n[4]);
    }
    return {};
}

}  // namespace lx
