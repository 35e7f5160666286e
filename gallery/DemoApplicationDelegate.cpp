/*
 * On launch, fills the screen bounds with a white window whose root is a navigation stack starting
 * at the control gallery, makes it visible and reports success.
 */
#include "gallery/DemoApplicationDelegate.h"

#include "gallery/DemoGalleryController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace lx {

bool DemoApplicationDelegate::did_finish_launching(Application&) {
    window_ = View::make<Window>(Screen::bounds());
    window_->set_background_color(Color::white());
    window_->set_root_view_controller(
        ViewController::make<NavigationController>(ViewController::make<DemoGalleryController>()));
    window_->make_key_and_visible();
    return true;
}

}  // namespace lx
