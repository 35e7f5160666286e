#pragma once

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace lx {

// Recognises one or more taps: each a touch that ends within 10 points of where it began, the
// next beginning within 0.35 seconds (on the clock) and 40 points of the first.
class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(Action action = {});
    ~TapGestureRecognizer() override;

    const char* class_name() const override { return "TapGestureRecognizer"; }

    int number_of_taps_required() const { return taps_required_; }
    void set_number_of_taps_required(int taps) { taps_required_ = taps < 1 ? 1 : taps; }

    void touches_began(const Touch& touch) override;
    void touches_moved(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;
    void reset() override;
    bool is_waiting_for_next_sequence() const override { return waiting_; }
    bool is_single_tap() const override { return taps_required_ == 1; }

    static constexpr double kMaxMovement = 10;
    static constexpr double kMaxInterval = 0.35;
    static constexpr double kMaxTapDistance = 40;

private:
    void cancel_timer();

    int taps_required_ = 1;
    int taps_ = 0;
    Point first_location_;
    Point tap_start_;
    bool waiting_ = false;
    TimerId timer_ = 0;
};

}  // namespace lx
