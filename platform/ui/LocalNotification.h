#pragma once

#include <string>

namespace lx {

// A notification the application schedules for itself; delivered to the application delegate
// when it fires while the application runs.
struct LocalNotification {
    std::string alert_body;
    double fire_seconds = 0;  // on the current Clock
};

}  // namespace lx
