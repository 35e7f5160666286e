#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Touch.h"

namespace lx {

class GestureRecognizer;
class View;

// Routes one touch sequence (began ... ended or cancelled) from a root view: lays the tree out
// and hit-tests on began, offers the touches to the gesture recognisers of the hit view and its
// ancestors (deepest first), and sends touches_* to the hit view unless a recogniser took the
// sequence. A began while a sequence is open cancels that sequence first (one finger at a
// time).
class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();

    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void dispatch(View& root, const Touch& touch);

    // The hit view of the open sequence, or nothing between sequences.
    std::shared_ptr<View> target() const { return target_; }

private:
    friend class GestureRecognizer;

    // A recogniser recognised: the others of the sequence fail and the hit view's touches are
    // cancelled.
    void recognizer_did_recognize(GestureRecognizer& recognizer);
    void begin_sequence(View& root, Touch& touch);
    void deliver(const Touch& touch);
    void finish_sequence();

    std::shared_ptr<View> target_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool cancelled_for_gesture_ = false;
    Touch last_touch_;
};

}  // namespace lx
