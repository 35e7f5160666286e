#pragma once

#include <string>

#include "platform/ui/LocalNotification.h"

namespace lx {

class Application;

// What the application tells its delegate. Every operation has a default that does nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // Called once by the host, on the main thread, before the run loop turns.
    virtual bool did_finish_launching(Application&) { return true; }

    // The application was asked to open a URL from outside; answers whether it handled it.
    virtual bool open_url(Application&,
                          const std::string& /*url*/,
                          const std::string& /*source_application*/) {
        return false;
    }

    virtual void did_receive_local_notification(Application&, const LocalNotification&) {}

    virtual void will_resign_active(Application&) {}
    virtual void did_enter_background(Application&) {}
    virtual void will_enter_foreground(Application&) {}
    virtual void did_become_active(Application&) {}
    virtual void will_terminate(Application&) {}
};

}  // namespace lx
