/*
 * Forwards each window move to its controller after View's own handling; a weak reference means a
 * destroyed controller is simply skipped.
 */
#include "platform/ui/ControllerView.h"

#include "platform/ui/ViewController.h"

namespace lx {

ControllerView::ControllerView(std::weak_ptr<ViewController> controller, Rect frame)
    : View(frame), controller_(std::move(controller)) {}

void ControllerView::did_move_to_window() {
    View::did_move_to_window();
    if (auto controller = controller_.lock())
        controller->view_did_move_to_window();
}

}  // namespace lx
