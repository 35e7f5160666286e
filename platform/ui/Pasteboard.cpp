/*
 * Routes text to the backend's setter and getter, each checked on its own, or else to a member
 * string.
 */
#include "platform/ui/Pasteboard.h"

namespace lx {

Pasteboard& Pasteboard::general() {
    // Built on first use.
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::set_string(const std::string& text) {
    if (backend_.set_string)
        backend_.set_string(text);
    else
        memory_ = text;
}

std::string Pasteboard::string() const {
    return backend_.string ? backend_.string() : memory_;
}

void Pasteboard::set_backend(Backend backend) {
    backend_ = std::move(backend);
}

}  // namespace lx
