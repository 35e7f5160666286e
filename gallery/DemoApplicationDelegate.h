#pragma once

#include <memory>

#include "platform/ui/ApplicationDelegate.h"

namespace lx {

class Window;

// `lingxi --demo`: a gallery of the platform's views and controls, with no application screen,
// for looking at how the layer draws and behaves in a window or a PNG.
class DemoApplicationDelegate : public ApplicationDelegate {
public:
    bool did_finish_launching(Application& application) override;

private:
    std::shared_ptr<Window> window_;
};

}  // namespace lx
