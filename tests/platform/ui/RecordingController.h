/*
 * Provides the event log the navigation tests read. An EventLog is a shared vector of strings, so
 * several controllers and the test can append to and read one ordered sequence. Recording wraps
 * any ViewController base, so controller subclasses can be recorded as well as the plain
 * ViewController that RecordingController uses.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace lx::test {

using EventLog = std::shared_ptr<std::vector<std::string>>;

inline EventLog make_log() {
    return std::make_shared<std::vector<std::string>>();
}

// A controller that writes "<name> <event>" into a shared log for every load, appearance and
// parent-move call it receives.
template <class Base = ViewController>
class Recording : public Base {
public:
    // The name and the log come first, and any further arguments are forwarded to the base
    // constructor.
    template <class... Args>
    Recording(std::string name, EventLog log, Args&&... args)
        : Base(std::forward<Args>(args)...), name_(std::move(name)), log_(std::move(log)) {}

    // A null parent means removal, so this one override logs both joining and leaving.
    void will_move_to_parent(const std::shared_ptr<ViewController>& parent) override {
        record(parent ? "will-move" : "will-move-away");
    }
    void did_move_to_parent(const std::shared_ptr<ViewController>& parent) override {
        record(parent ? "did-move" : "did-move-away");
    }

protected:
    void view_did_load() override { record("load"); }
    void view_will_appear(bool animated) override { record("will-appear", animated); }
    void view_did_appear(bool animated) override { record("did-appear", animated); }
    void view_will_disappear(bool animated) override { record("will-disappear", animated); }
    void view_did_disappear(bool animated) override { record("did-disappear", animated); }

private:
    // Only the appearance calls pass an animated flag. Load and parent moves use the default
    // false, so they never carry " animated".
    void record(const std::string& event, bool animated = false) {
        log_->push_back(name_ + " " + event + (animated ? " animated" : ""));
    }

    std::string name_;
    EventLog log_;
};

using RecordingController = Recording<ViewController>;

}  // namespace lx::test
