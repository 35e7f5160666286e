/*
 * Holds the authorisation in one process-wide main-thread state and turns starts, stops and
 * answers into delegate calls made on a later main-queue turn. A start queues a Denied failure
 * when services are off or access is refused, locates when allowed, and otherwise waits for
 * answer_question. Locating parses the position setting on the global queue and hops back to the
 * main queue. Each queued report carries the run counter of the start that sent it, and is dropped
 * when the manager is gone, stopped or restarted since.
 */
#include "platform/location/LocationManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Settings.h"

namespace lx {

namespace {

// The user's privacy settings; touched on the main thread only.
struct Authorization {
    // status is what callers read, answer is what the next question turns into, and question_open
    // keeps a second request from queueing another question before the first is answered.
    LocationAuthorization status = LocationAuthorization::NotDetermined;
    LocationAuthorization answer = LocationAuthorization::WhenInUse;
    bool question_open = false;
    bool services_enabled = true;
};

Authorization& authorization() {
    static Authorization state;
    return state;
}

bool allowed(LocationAuthorization status) {
    return status == LocationAuthorization::WhenInUse;
}

bool refused(LocationAuthorization status) {
    return status == LocationAuthorization::Denied || status == LocationAuthorization::Restricted;
}

std::optional<double> number(std::string_view text) {
    // strtod needs a terminated string, which a slice of a string_view does not give.
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The whole text must be consumed and the value finite: " 12.5" passes since strtod skips
    // leading spaces, while "12.5 ", "abc", "inf" and "nan" all fail.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

LocationAuthorization LocationManager::authorization_status() {
    return authorization().status;
}

void LocationManager::set_authorization_status(LocationAuthorization status) {
    authorization().status = status;
}

bool LocationManager::location_services_enabled() {
    return authorization().services_enabled;
}

void LocationManager::set_location_services_enabled(bool enabled) {
    authorization().services_enabled = enabled;
}

void LocationManager::set_authorization_answer(LocationAuthorization answer) {
    authorization().answer = answer;
}

std::optional<Location> LocationManager::parse_position(std::string_view text) {
    // Splits at the first comma: "31.2,121.5" gives latitude 31.2 and longitude 121.5, while
    // "1,2,3" fails because "2,3" is not one number.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto latitude = number(text.substr(0, comma));
    const auto longitude = number(text.substr(comma + 1));
    // The bounds are inclusive: -90 and 180 pass, 90.1 and -180.5 do not.
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    return Location{*latitude, *longitude};
}

void LocationManager::request_when_in_use_authorization() {
    auto& state = authorization();
    if (state.status != LocationAuthorization::NotDetermined || state.question_open)
        return;
    state.question_open = true;
    std::weak_ptr<LocationManager> weak = shared_from_this();
    // If the manager is gone when the answer arrives, the status is still set, only with no
    // delegate to tell.
    main_async([weak] {
        authorization().question_open = false;
        if (auto self = weak.lock())
            self->answer_question();
        else
            authorization().status = authorization().answer;
    });
}

void LocationManager::answer_question() {
    auto& state = authorization();
    state.status = state.answer;
    if (auto listener = delegate())
        listener->location_manager_did_change_authorization(*this, state.status);
    // The delegate may have stopped, or started again, meanwhile.
    if (!updating_)
        return;
    // An answer that is neither allowed nor refused, such as NotDetermined, leaves the start
    // waiting.
    if (allowed(state.status))
        locate();
    else if (refused(state.status))
        fail(Denied);
}

void LocationManager::start_updating_location() {
    updating_ = true;
    // Bumping run_ makes every report queued by an earlier start drop itself on arrival.
    ++run_;
    const auto status = authorization_status();
    // Services being off wins over any status; NotDetermined queues nothing until a question is
    // answered.
    if (!location_services_enabled())
        fail(Denied);
    else if (allowed(status))
        locate();
    else if (refused(status))
        fail(Denied);
}

void LocationManager::stop_updating_location() {
    updating_ = false;
    // No report is cancelled here; the bump makes each one find a different run_ and return.
    ++run_;
}

void LocationManager::locate() {
    std::weak_ptr<LocationManager> weak = shared_from_this();
    // Captured now so the reply can tell whether this start is still the current one when it
    // arrives.
    const uint64_t run = run_;
    // The settings file may have to be read: never on the main thread.
    DispatchQueue::global()->async([weak, run] {
        // A setting text that does not parse gives no position, and the reply then fails with
        // LocationUnknown.
        auto position = parse_position(Settings::shared().string(positionSetting));
        main_async([weak, run, position] {
            auto self = weak.lock();
            if (!self || !self->updating_ || self->run_ != run)
                return;
            if (!position) {
                self->fail(LocationUnknown);
                return;
            }
            // The fix stays in location_ after a stop.
            self->location_ = position;
            if (auto listener = self->delegate())
                listener->location_manager_did_update_locations(*self, {*position});
        });
    });
}

void LocationManager::fail(ErrorCode code) {
    std::weak_ptr<LocationManager> weak = shared_from_this();
    const uint64_t run = run_;
    main_async([weak, run, code] {
        auto self = weak.lock();
        if (!self || !self->updating_ || self->run_ != run)
            return;
        // Only the two codes exist, so anything but Denied reads as "no position".
        const Error error{errorDomain, code,
                          code == Denied ? "location not allowed" : "no position"};
        if (auto listener = self->delegate())
            listener->location_manager_did_fail_with_error(*self, error);
    });
}

}  // namespace lx
