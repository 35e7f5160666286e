#pragma once

#include <string>

namespace lx {

// A failure as a value: the domain names the layer that failed ("lx.http"), the code is that
// domain's own number, the message is for logs and developers, not for users.
struct Error {
    std::string domain;
    int code = 0;
    std::string message;
};

}  // namespace lx
