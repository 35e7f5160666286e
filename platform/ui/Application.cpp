/*
 * Keeps one replaceable process-wide Application, made lazily, and forwards host lifecycle events,
 * incoming URLs and fired notifications to its delegate through tell_delegate. Outgoing URLs must
 * pass can_open_url, then are recorded and handed to the host's handler; scheduled notifications
 * are only stored.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

std::shared_ptr<Application>& installed_application() {
    static std::shared_ptr<Application> application;
    return application;
}

bool starts_with_ignoring_case(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // The casts to unsigned char keep std::tolower defined for bytes above 0x7f.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

std::shared_ptr<Application> Application::shared() {
    auto& application = installed_application();
    // After set_shared(nullptr), the next call builds a new instance.
    if (!application)
        application = std::make_shared<Application>();
    return application;
}

void Application::set_shared(std::shared_ptr<Application> application) {
    installed_application() = std::move(application);
}

template <class Event>
void Application::tell_delegate(Event event) {
    // Hold the delegate while it runs: it may install another one.
    if (auto delegate = delegate_)
        event(*delegate);
}

bool Application::launch() {
    // A second launch returns true and tells the delegate nothing, even if the first answer was
    // false.
    if (launched_)
        return true;
    launched_ = true;
    // With no delegate the launch answers true.
    bool answer = true;
    tell_delegate([&](ApplicationDelegate& d) { answer = d.did_finish_launching(*this); });
    // did_become_active follows did_finish_launching within the same call.
    become_active();
    return answer;
}

void Application::resign_active() {
    tell_delegate([&](ApplicationDelegate& d) { d.will_resign_active(*this); });
}

void Application::enter_background() {
    tell_delegate([&](ApplicationDelegate& d) { d.did_enter_background(*this); });
}

void Application::enter_foreground() {
    tell_delegate([&](ApplicationDelegate& d) { d.will_enter_foreground(*this); });
    // Posted after the delegate returns, and whether or not there is a delegate.
    NotificationCenter::default_center().post(kWillEnterForegroundNotification);
}

void Application::become_active() {
    tell_delegate([&](ApplicationDelegate& d) { d.did_become_active(*this); });
}

void Application::terminate() {
    tell_delegate([&](ApplicationDelegate& d) { d.will_terminate(*this); });
}

bool Application::handle_open_url(const std::string& url, const std::string& source_application) {
    // Without a delegate no URL is handled.
    bool handled = false;
    tell_delegate(
        [&](ApplicationDelegate& d) { handled = d.open_url(*this, url, source_application); });
    return handled;
}

void Application::receive_local_notification(const LocalNotification& notification) {
    tell_delegate(
        [&](ApplicationDelegate& d) { d.did_receive_local_notification(*this, notification); });
}

void Application::schedule_local_notification(LocalNotification notification) {
    scheduled_notifications_.push_back(std::move(notification));
}

bool Application::can_open_url(const std::string& url) {
    std::string_view rest;
    if (starts_with_ignoring_case(url, "https://"))
        rest = std::string_view(url).substr(8);
    else if (starts_with_ignoring_case(url, "http://"))
        rest = std::string_view(url).substr(7);
    else
        return false;
    // A host is required, and the URL goes to another program as one argument: no spaces or
    // control characters.
    if (rest.empty() || rest.front() == '/')
        return false;
    // Checks the whole URL: space, tab and any other byte up to 0x20, or DEL, refuses it, while
    // bytes from 0x80, as in UTF-8 text, pass.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

bool Application::open_url(const std::string& url) {
    if (!can_open_url(url))
        return false;
    // Recorded even when no handler is set, so opened_urls lists every accepted URL.
    opened_urls_.push_back(url);
    if (open_url_handler_)
        open_url_handler_(url);
    return true;
}

}  // namespace lx
