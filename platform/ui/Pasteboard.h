#pragma once

#include <functional>
#include <string>

namespace lx {

// The general pasteboard: one text shared with other programs. The window host hands it the
// system clipboard; without one (headless, tests) the text stays in memory. Main thread.
class Pasteboard {
public:
    struct Backend {
        std::function<void(const std::string&)> set_string;
        std::function<std::string()> string;
    };

    static Pasteboard& general();

    void set_string(const std::string& text);
    std::string string() const;

    // The system clipboard, or none to keep the text in memory again.
    void set_backend(Backend backend);

private:
    Backend backend_;
    std::string memory_;
};

}  // namespace lx
