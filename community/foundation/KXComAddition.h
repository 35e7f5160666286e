#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace lx {
class Label;
class ViewController;
}  // namespace lx

// What every view controller of the community UI does for its bar buttons, title, sliding tip
// and child transitions. Operations take the controller they work on; bar actions hold it
// weakly. Main thread only.
class KXComAddition {
public:
    KXComAddition() = delete;

    using Action = std::function<void()>;

    // The community back button; its tap goes back (`goBack`) unless an action is given.
    static void setForumUIBackButton(lx::ViewController& controller, Action action = {});
    static void setLeftButtonWithImageName_action(lx::ViewController& controller,
                                                  const std::string& name);
    // The grey back picture as the left item; its tap runs the action, or goes back
    // (`goBack`) without one.
    static void setBackButtonWithImageName_buttonSize_action(lx::ViewController& controller,
                                                             const std::string& name,
                                                             double width,
                                                             double height,
                                                             Action action = {});
    // Pops the controller, or dismisses it when it is the root of its stack.
    static void goBack(lx::ViewController& controller);

    static void setTitleViewWithTitle(lx::ViewController& controller, const std::string& title);
    static void setForumUITitle(lx::ViewController& controller, const std::string& title);
    static void setTitle_font_titleColor(lx::ViewController& controller,
                                         const std::string& title,
                                         const lx::Font& font,
                                         lx::Color color);

    static void setRightButtonWithTitle_action(lx::ViewController& controller,
                                               const std::string& title,
                                               Action action);

    // Nothing in the application calls the four below yet; kept for community screens that
    // want a picture on the right, a title on the left, or a back item of their own.
    static void setRightButtonWithImageName_action(lx::ViewController& controller,
                                                   const std::string& name,
                                                   Action action);
    static void setLeftButtonWithTitle_action(lx::ViewController& controller,
                                              const std::string& title,
                                              Action action);
    // The title as a back item (`goBack`), only while the controller is alone on its stack; the
    // navigation controller's own left item is cleared.
    static void setBackButtonWithTitle(lx::ViewController& controller, const std::string& title);
    // The picture "Backx" as a back item (`goBack`), only while fewer than two controllers are
    // on the stack; the navigation controller's own left item is cleared.
    static void setBackButtonWithImage(lx::ViewController& controller);

    // A blue strip with the title slides down from the top of the view, stays a second and
    // slides back up.
    static void showTipLableFromTopWithTitle(lx::ViewController& controller,
                                             const std::string& title);
    static std::shared_ptr<lx::Label> creatTipLabel(lx::ViewController& controller);

    // Moves from child `from` to child `to`; the completion always hears YES, at once when an
    // index is out of range or both are the same.
    static void
    transitionFromViewControllerAtIndex_toViewControllerAtIndex_duration_options_animations_completion(
        lx::ViewController& controller,
        std::size_t from,
        std::size_t to,
        double duration,
        std::function<void()> animations,
        std::function<void(bool)> completion);
    static void transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
        lx::ViewController& controller,
        std::size_t from,
        std::size_t to,
        std::function<void()> animations,
        std::function<void(bool)> completion);

    // The tag the tip label carries in its controller's view.
    static constexpr int tipLabelTag = 0x4b58;
    static constexpr double tipHeight = 40;
};
