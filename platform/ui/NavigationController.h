#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"

namespace lx {

class NavigationBar;

// A stack of controllers, the top one's view shown below an optional navigation bar. Pushing
// slides the new view in from the right, popping slides it back out; either runs on the run
// loop clock when animated and the navigation controller is on screen.
//
// Appearance order of a push (pop alike, with the roles swapped): old will-disappear,
// new will-appear, old did-disappear, new did-appear. A pushed controller hears
// will_move_to_parent(this) at the push and did_move_to_parent(this) once it is shown; a popped
// one will_move_to_parent(nullptr) at the pop and did_move_to_parent(nullptr) once it is gone,
// so it still finds its navigation controller while it disappears.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    const char* class_name() const override { return "NavigationController"; }

    // Bottom to top.
    std::vector<std::shared_ptr<ViewController>> view_controllers();
    std::shared_ptr<ViewController> top_view_controller();
    // What is shown: a controller presented over the stack, else the top one.
    std::shared_ptr<ViewController> visible_view_controller();

    // A controller already on a stack, or with another parent, is not pushed.
    void push(std::shared_ptr<ViewController> controller, bool animated);
    // Nothing when only the root is left.
    std::shared_ptr<ViewController> pop(bool animated);
    // The popped controllers, bottom to top.
    std::vector<std::shared_ptr<ViewController>> pop_to_root(bool animated);
    std::vector<std::shared_ptr<ViewController>> pop_to(
        const std::shared_ptr<ViewController>& target,
        bool animated);

    std::shared_ptr<NavigationBar> navigation_bar();
    bool is_navigation_bar_hidden() const { return bar_hidden_; }
    // The bar shows or hides at once; the animated flag is accepted for the callers' sake.
    void set_navigation_bar_hidden(bool hidden, bool animated = false);

    static constexpr double kPushDuration = 0.35;
    static constexpr double kBarHeight = 44;

protected:
    void load_view() override;
    void navigation_item_did_change(ViewController& owner) override;

private:
    void adopt_pending_root();
    void show_top(bool animated);
    void finish_transition(const std::shared_ptr<ViewController>& from,
                           const std::shared_ptr<View>& from_view,
                           bool visible);
    void settle_children();
    void update_bar();
    Rect content_frame();
    bool is_on_stack(const ViewController* controller) const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<ViewController> pending_root_;
    // The controller whose view is (or is becoming) shown; trails the stack's top while a
    // transition runs, and catches up when it ends.
    std::shared_ptr<ViewController> displayed_;
    bool transitioning_ = false;
    bool animate_next_ = false;
    // Pushed controllers not yet told did_move_to_parent(this).
    std::vector<std::weak_ptr<ViewController>> arriving_;
    std::shared_ptr<NavigationBar> bar_;
    bool bar_hidden_ = false;
};

}  // namespace lx
