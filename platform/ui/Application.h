#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Device.h"
#include "platform/ui/LocalNotification.h"

namespace lx {

class Window;

// The running application: its delegate, its key window, the process-wide answers of the phone
// platform (device idiom, screen size, status bar) and the requests that leave the application
// (URLs opened outside it). Main thread only.
class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The process-wide instance, made on first use. Hosts and tests install a fresh one.
    static std::shared_ptr<Application> shared();
    static void set_shared(std::shared_ptr<Application> application);

    // The application keeps its delegate for the whole run, as the platform's entry point does.
    void set_delegate(std::shared_ptr<ApplicationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    // Driven by the host: launch (did-finish-launching, then did-become-active), the lifecycle
    // events, URLs the application is asked to open, and local notifications that fire.
    bool launch();
    // Posted on the default notification centre by enter_foreground, after the delegate heard
    // of it, for screens that refresh when the application comes back.
    static constexpr const char* kWillEnterForegroundNotification =
        "UIApplicationWillEnterForegroundNotification";
    bool is_launched() const { return launched_; }
    void resign_active();
    void enter_background();
    void enter_foreground();
    void become_active();
    void terminate();
    bool handle_open_url(const std::string& url, const std::string& source_application = {});
    void receive_local_notification(const LocalNotification& notification);

    void schedule_local_notification(LocalNotification notification);
    void cancel_all_local_notifications() { scheduled_notifications_.clear(); }
    const std::vector<LocalNotification>& scheduled_local_notifications() const {
        return scheduled_notifications_;
    }

    // Opening a URL outside the application (the browser). Only http and https URLs are
    // opened: each is recorded and handed to the host's handler. Anything else is refused.
    static bool can_open_url(const std::string& url);
    bool open_url(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    void set_open_url_handler(std::function<void(const std::string&)> handler) {
        open_url_handler_ = std::move(handler);
    }

    // The window that receives input; set by Window::make_key_and_visible.
    std::shared_ptr<Window> key_window() const { return key_window_; }
    void set_key_window(std::shared_ptr<Window> window) { key_window_ = std::move(window); }

    UserInterfaceIdiom idiom() const { return Device::current().idiom(); }
    Size screen_size() const { return Device::current().screen_size(); }

    // The host draws no status bar; the flag is kept for the screens that ask.
    bool is_status_bar_hidden() const { return status_bar_hidden_; }
    void set_status_bar_hidden(bool hidden, bool /*animated*/ = false) {
        status_bar_hidden_ = hidden;
    }

private:
    template <class Event>
    void tell_delegate(Event event);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::shared_ptr<Window> key_window_;
    std::vector<LocalNotification> scheduled_notifications_;
    std::vector<std::string> opened_urls_;
    std::function<void(const std::string&)> open_url_handler_;
    bool launched_ = false;
    bool status_bar_hidden_ = false;
};

}  // namespace lx
