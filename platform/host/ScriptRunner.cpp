#include "platform/host/ScriptRunner.h"

#include <fstream>

#include "platform/host/Driver.h"
#include "platform/ui/TextInput.h"

namespace lx {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

ScriptRunner::ScriptRunner(Driver& driver,
                           std::function<void(double)> pass_time,
                           std::function<bool(const std::string&)> screenshot)
    : driver_(driver), pass_time_(std::move(pass_time)), screenshot_(std::move(screenshot)) {}

bool ScriptRunner::run(const Script& script, std::string* failure) {
    for (const auto& command : script.commands()) {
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
            driver_.drag({n[0], n[1]}, {n[2], n[3]}, n.size() > 4 ? n[4] : 0.3);
            break;
        case Kind::Type:
            if (!TextInput::insert_text(command.text))
                return "type " + quoted(command.text) + ": no text field has the keyboard";
            break;
        case Kind::Wait:
            pass_time_(n[0]);
            return {};
        case Kind::Screenshot:
            if (!screenshot_(command.text))
                return "screenshot: cannot write " + command.text;
            return {};
        case Kind::Dump: {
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
    }
    driver_.settle();
    return {};
}

}  // namespace lx
