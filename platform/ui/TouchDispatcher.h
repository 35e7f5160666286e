#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Touch.h"

namespace lx {

class GestureRecognizer;
class View;

// Routes one touch sequence (began ... ended or cancelled) from a root view: hit-tests on
// began, offers the touches to the gesture recognisers of the hit view and its ancestors, and
// sends touches_* to the hit view unless a recogniser took the sequence.
class TouchDispatcher {
public:
    void dispatch(View& root, const Touch& touch);

private:
    std::shared_ptr<View> target_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool cancelled_for_gesture_ = false;
};

}  // namespace lx
