#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/host/Script.h"

// A host script as a user writes it: parsed, or refused with the line at fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = lx::Script::parse(std::string(lx::fuzz::as_text(data, size)), &error);
    LX_FUZZ_CHECK(script.has_value() == error.empty());
    if (!script)
        return 0;
    for (const auto& command : script->commands()) {
        LX_FUZZ_CHECK(command.line > 0);
        if (command.kind == lx::ScriptCommand::Kind::Wait)
            LX_FUZZ_CHECK(command.numbers.size() == 1 && command.numbers[0] >= 0 &&
                          command.numbers[0] <= 3600);
    }
    return 0;
}
