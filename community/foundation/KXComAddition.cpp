/*
 * Holds the bar, title, tip and child-transition helpers of the community controllers. Bar items
 * come from KXComBarButtonItem and are set on the controller's navigation item. When no action is
 * given, the back action is goBack, wrapped so it holds the controller only weakly. The tip label
 * is found by its tag in the controller's view and is made on first use; two chained animations
 * slide it down and back up. Child transitions check the indices, run the caller's animations
 * alongside, and always report true.
 */
#include "community/foundation/KXComAddition.h"

#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

// Title items are resized to this size, in place of the 65 x 35 that the item maker gives them.
constexpr double kButtonWidth = 40;
constexpr double kButtonHeight = 35;

// The action of a bar item: runs `fn` on the controller while it is still there.
KXComAddition::Action on(lx::ViewController& controller,
                         std::function<void(lx::ViewController&)> fn) {
    // shared_from_this requires the controller to be owned by a shared_ptr already. The weak
    // reference stops the bar button from keeping its controller alive; once the controller is
    // gone, a tap does nothing.
    std::weak_ptr<lx::ViewController> weak = controller.shared_from_this();
    return [weak, fn = std::move(fn)] {
        if (auto strong = weak.lock())
            fn(*strong);
    };
}

KXComAddition::Action go_back(lx::ViewController& controller) {
    return on(controller, [](lx::ViewController& c) { KXComAddition::goBack(c); });
}

// A title item with its button at the bar buttons' size; nothing for an empty title.
std::shared_ptr<KXComBarButtonItem> title_item(const std::string& title,
                                               KXComAddition::Action action) {
    // The maker answers null for an empty title; that null passes through, and callers then set no
    // item.
    auto item = KXComBarButtonItem::initWithTitle_target_action(title, std::move(action));
    if (item)
        item->customButtonView()->set_frame({0, 0, kButtonWidth, kButtonHeight});
    return item;
}

// Answers 0 when the controller has no navigation controller. setBackButtonWithTitle then does
// nothing, and setBackButtonWithImage goes ahead.
size_t stack_size(lx::ViewController& controller) {
    auto navigation = controller.navigation_controller();
    return navigation ? navigation->view_controllers().size() : 0;
}

void set_left_back_item(lx::ViewController& controller,
                        const std::shared_ptr<KXComBarButtonItem>& item) {
    if (!item)
        return;
    if (auto navigation = controller.navigation_controller())
        navigation->navigation_item().set_left_item(nullptr);
    controller.navigation_item().set_left_item(item);
}

}  // namespace

// The picture is 10 x 19, so after the 10-point widening below, the tap area is 20 x 19.
void KXComAddition::setForumUIBackButton(lx::ViewController& controller, Action action) {
    setBackButtonWithImageName_buttonSize_action(controller, "kx_forum_back_gray", 10, 19,
                                                 std::move(action));
}

void KXComAddition::setLeftButtonWithImageName_action(lx::ViewController& controller,
                                                      const std::string& name) {
    // No action is passed here, so a tap goes back through goBack.
    setBackButtonWithImageName_buttonSize_action(controller, name, 20, 20);
}

void KXComAddition::setBackButtonWithImageName_buttonSize_action(lx::ViewController& controller,
                                                                 const std::string& name,
                                                                 double width,
                                                                 double height,
                                                                 Action action) {
    // An empty action falls back to goBack. The given action is moved only when it is present.
    auto item = KXComBarButtonItem::initWithNormalImageNameWithBackItem_target_action(
        name, action ? std::move(action) : go_back(controller));
    if (!item)
        return;
    // The tap area is 10 points wider than the picture, which sits at its left edge.
    item->custom_view()->set_frame({0, 0, width + 10, height});
    // The picture button keeps the picture's own size at the area's left edge, so the extra 10
    // points lie to its right.
    item->customButtonView()->set_frame({0, 0, width, height});
    controller.navigation_item().set_left_item(item);
}

void KXComAddition::goBack(lx::ViewController& controller) {
    auto navigation = controller.navigation_controller();
    // A stack of one or none means the controller is a root, so it is dismissed; with two or more
    // controllers it is popped.
    if (!navigation || navigation->view_controllers().size() < 2)
        controller.dismiss(true);
    else
        navigation->pop(true);
}

void KXComAddition::setTitleViewWithTitle(lx::ViewController& controller,
                                          const std::string& title) {
    setForumUITitle(controller, title);
}

void KXComAddition::setForumUITitle(lx::ViewController& controller, const std::string& title) {
    // The community title style: font size 20 in grey "#666666".
    setTitle_font_titleColor(controller, title, KXComResources::font(20),
                             KXComTools::colorWithHexString("#666666"));
}

void KXComAddition::setTitle_font_titleColor(lx::ViewController& controller,
                                             const std::string& title,
                                             const lx::Font& font,
                                             lx::Color color) {
    // The label leaves 100 points on each side for the bar buttons; on a 375-wide view it starts
    // at x 100 and is 175 wide.
    double width = controller.view()->bounds().width() - 200;
    auto label = lx::View::make<lx::Label>(lx::Rect(100, 0, width, 100));
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(font);
    label->set_text(title);
    label->set_text_color(color);
    controller.navigation_item().set_title_view(label);
}

void KXComAddition::setRightButtonWithTitle_action(lx::ViewController& controller,
                                                   const std::string& title,
                                                   Action action) {
    if (auto item = title_item(title, std::move(action)))
        controller.navigation_item().set_right_item(item);
}

void KXComAddition::setRightButtonWithImageName_action(lx::ViewController& controller,
                                                       const std::string& name,
                                                       Action action) {
    if (auto item =
            KXComBarButtonItem::initWithNormalImageName_target_action(name, std::move(action)))
        controller.navigation_item().set_right_item(item);
}

void KXComAddition::setLeftButtonWithTitle_action(lx::ViewController& controller,
                                                  const std::string& title,
                                                  Action action) {
    if (auto item = title_item(title, std::move(action)))
        controller.navigation_item().set_left_item(item);
}

void KXComAddition::setBackButtonWithTitle(lx::ViewController& controller,
                                           const std::string& title) {
    // Only a controller alone on its stack gets the title back item. Without a navigation
    // controller the size is 0, so nothing happens, and deeper stacks do nothing either.
    if (stack_size(controller) != 1)
        return;
    set_left_back_item(controller, title_item(title, go_back(controller)));
}

void KXComAddition::setBackButtonWithImage(lx::ViewController& controller) {
    // Goes ahead for a stack size of 0 or 1.
    if (stack_size(controller) >= 2)
        return;
    auto item =
        KXComBarButtonItem::initWithNormalImageName_target_action("Backx", go_back(controller));
    if (!item)
        return;
    // The item's custom view is the picture button itself, so the picture's frame is the item's.
    item->customButtonView()->set_frame({5, 0, 20, 20});
    set_left_back_item(controller, item);
}

std::shared_ptr<lx::Label> KXComAddition::creatTipLabel(lx::ViewController& controller) {
    auto view = controller.view();
    // The label starts one tip height above the top of the view at full width, so it stays out of
    // sight until it is moved to y 0.
    auto label =
        lx::View::make<lx::Label>(lx::Rect(0, -tipHeight, view->bounds().width(), tipHeight));
    label->set_tag(tipLabelTag);
    label->set_text_color(lx::Color::black().with_alpha(0.8));
    label->set_font(KXComResources::font(16));
    label->set_text_alignment(lx::TextAlignment::Center);
    view->add_subview(label);
    return label;
}

void KXComAddition::showTipLableFromTopWithTitle(lx::ViewController& controller,
                                                 const std::string& title) {
    // An existing tip label is reused by its tag, so repeated calls share one strip. Only a newly
    // made label gets the blue background and the white text, which replace creatTipLabel's dark
    // text.
    auto label =
        std::dynamic_pointer_cast<lx::Label>(controller.view()->view_with_tag(tipLabelTag));
    if (!label) {
        label = creatTipLabel(controller);
        label->set_background_color(KXComTools::colorWithHexString("#4A90E2"));
        label->set_text_color(lx::Color::white());
    }
    label->set_text(title);
    lx::Rect frame = label->frame();
    // The frame is reset to the hidden position first, so each call slides in from above.
    label->set_frame({frame.x(), -tipHeight, frame.width(), frame.height()});
    std::weak_ptr<lx::Label> weak = label;
    // The slide down takes 0.5 s with no delay. Its completion starts the slide up after a 1 s
    // delay, so the strip stays in view for about a second.
    lx::Animation::animate(
        0.5,
        [&] {
            label->set_frame({frame.x(), 0, frame.width(), frame.height()});
        },
        [weak, frame](bool) {
            lx::Animation::animate(
                0.5,
                [&] {
                    if (auto strong = weak.lock())
                        strong->set_frame({frame.x(), -tipHeight, frame.width(), frame.height()});
                },
                {}, {1.0, lx::AnimationCurve::EaseOut});
        },
        {0, lx::AnimationCurve::EaseIn});
}

void KXComAddition::
    transitionFromViewControllerAtIndex_toViewControllerAtIndex_duration_options_animations_completion(
        lx::ViewController& controller,
        std::size_t from,
        std::size_t to,
        double duration,
        std::function<void()> animations,
        std::function<void(bool)> completion) {
    const auto& children = controller.children();
    // Indices out of range or equal skip the transition but still report true at once, so the
    // caller's completion runs in every case.
    if (from >= children.size() || to >= children.size() || from == to) {
        if (completion)
            completion(true);
        return;
    }
    // The caller's animations run as their own animation, with the same duration as the
    // transition.
    if (animations)
        lx::Animation::animate(duration, animations);
    // The result from the platform transition is not passed on; the completion always receives
    // true.
    controller.transition(children[from], children[to], duration, [completion] {
        if (completion)
            completion(true);
    });
}

void KXComAddition::
    transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
        lx::ViewController& controller,
        std::size_t from,
        std::size_t to,
        std::function<void()> animations,
        std::function<void(bool)> completion) {
    // Uses a fixed duration of 0.1 s.
    transitionFromViewControllerAtIndex_toViewControllerAtIndex_duration_options_animations_completion(
        controller, from, to, 0.1, std::move(animations), std::move(completion));
}
