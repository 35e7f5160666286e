#pragma once

#include <any>
#include <string>

#include <nlohmann/json.hpp>

namespace lx {

// What NotificationCenter hands to its observers: the name, the object that was posted with it
// (often empty) and extra values.
struct Notification {
    std::string name;
    std::any object;
    nlohmann::json user_info;
};

}  // namespace lx
