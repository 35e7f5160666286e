#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace lx {

class ViewController;

// The view a controller makes for itself by default. It tells its controller when it enters or
// leaves a window, so a controller whose view is placed by hand still hears that it appeared or
// disappeared. A load_view override may use it (or a subclass) to keep that.
class ControllerView : public View {
public:
    explicit ControllerView(std::weak_ptr<ViewController> controller, Rect frame = {});

    std::shared_ptr<ViewController> controller() const { return controller_.lock(); }

protected:
    void did_move_to_window() override;

private:
    std::weak_ptr<ViewController> controller_;
};

}  // namespace lx
