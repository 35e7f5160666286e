/*
 * Keeps one main-thread count of live holds and filters touches by sequence: whether a hold exists
 * at a Began decides whether that whole sequence, its Ended or Cancelled included, is dropped.
 */
#include "platform/ui/TouchHold.h"

#include "platform/ui/Touch.h"

namespace lx {

namespace {

// Main thread only, like the touches.
int holds = 0;
bool dropping_sequence = false;

}  // namespace

TouchHold::TouchHold() {
    ++holds;
}

TouchHold::~TouchHold() {
    --holds;
}

bool TouchHold::is_holding() {
    return holds > 0;
}

bool TouchHold::admits(const Touch& touch) {
    if (touch.phase == TouchPhase::Began)
        dropping_sequence = is_holding();
    if (!dropping_sequence)
        return true;
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled)
        dropping_sequence = false;
    return false;
}

}  // namespace lx
