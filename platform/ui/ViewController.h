#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"

namespace lx {

class NavigationController;
class View;
class Window;

// Where a controller stands in the appear / disappear cycle.
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// How a presented controller's view comes and goes when animated: sliding up from the bottom
// and back down, or fading in over the screen it covers and out again.
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

// Owns one screen's view, loaded lazily on first access, and hears when it appears and
// disappears. Controllers nest (child controllers, navigation stacks) and present others
// modally over the whole window.
//
// Appearance: containers call will/did-appear and will/did-disappear in pairs
// (begin_appearance_transition, end_appearance_transition); a controller forwards them to its
// children whose views are inside its own. A controller without a parent whose view enters or
// leaves a window by hand (add_subview, remove_from_superview) receives will and did at once;
// this holds for views made by the default load_view (ControllerView) and by the navigation
// controller. See docs/ui.md, "Controllers and appearance".
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();

    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    template <class T = ViewController, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    virtual const char* class_name() const { return "ViewController"; }

    // The view: the first access runs load_view, then view_did_load.
    std::shared_ptr<View> view();
    bool is_view_loaded() const { return view_ != nullptr; }
    // Replaces the view (load_view overrides call it). Does not run view_did_load.
    void set_view(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void set_title(std::string title);

    // What a navigation bar shows while this controller is on top of a navigation stack.
    NavigationItem& navigation_item() { return navigation_item_; }
    const NavigationItem& navigation_item() const { return navigation_item_; }

    // Stored answers: the host draws no status bar and never rotates.
    bool prefers_status_bar_hidden() const { return prefers_status_bar_hidden_; }
    void set_prefers_status_bar_hidden(bool hidden) { prefers_status_bar_hidden_ = hidden; }
    bool is_portrait_only() const { return portrait_only_; }
    void set_portrait_only(bool portrait_only) { portrait_only_ = portrait_only; }

    // Containment. add_child calls will_move_to_parent(this); the container adds the child's
    // view and then calls did_move_to_parent(this). Before removing, the container calls
    // will_move_to_parent(nullptr); remove_from_parent calls did_move_to_parent(nullptr).
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void add_child(const std::shared_ptr<ViewController>& child);
    void remove_from_parent();
    virtual void will_move_to_parent(const std::shared_ptr<ViewController>& /*parent*/) {}
    virtual void did_move_to_parent(const std::shared_ptr<ViewController>& /*parent*/) {}

    // Swaps two children's views in place (`to` takes `from`'s frame) with a cross-fade of
    // `duration` seconds (none when zero), sending both their appearance calls when this
    // controller is on screen. Both must be children of this controller.
    void transition(const std::shared_ptr<ViewController>& from,
                    const std::shared_ptr<ViewController>& to,
                    double duration,
                    std::function<void()> completion = {});

    // The nearest navigation controller among this controller and its ancestors.
    std::shared_ptr<NavigationController> navigation_controller() const;

    // Modal presentation. The presented controller's view covers the window (when animated,
    // coming and going in its own modal_transition_style); once it is up, the covered view
    // leaves the window until the dismissal begins. A controller presents one controller at a time:
    // a second present is refused (false, no completion). The completion runs once the presented
    // controller has appeared.
    bool present(const std::shared_ptr<ViewController>& controller,
                 bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller presents (with everything that presents in turn); on a
    // controller that presents nothing, dismisses the presented controller it belongs to.
    // The completion runs once the presenting side has appeared again.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presented_view_controller() const { return presented_; }
    // The controller that presented this one or its nearest presented ancestor.
    std::shared_ptr<ViewController> presenting_view_controller() const;

    // How this controller's view comes and goes when it is presented and dismissed, animated.
    ModalTransitionStyle modal_transition_style() const { return modal_transition_style_; }
    void set_modal_transition_style(ModalTransitionStyle style) { modal_transition_style_ = style; }

    AppearanceState appearance_state() const { return appearance_state_; }
    bool is_on_screen() const {
        return appearance_state_ == AppearanceState::Appeared ||
               appearance_state_ == AppearanceState::Appearing;
    }
    // Starts an appear (true) or disappear (false): will-appear / will-disappear here, then in
    // the children whose views are inside this one. Ignored when already moving that way.
    void begin_appearance_transition(bool appearing, bool animated);
    // Ends the transition begun: did-appear / did-disappear, here first, then in the children.
    void end_appearance_transition();

    // How long presenting and dismissing animate, in seconds.
    static constexpr double kModalTransitionDuration = 0.4;

protected:
    // Makes the view. The default makes a ControllerView the size of the screen.
    virtual void load_view();
    virtual void view_did_load() {}
    virtual void view_will_appear(bool /*animated*/) {}
    virtual void view_did_appear(bool /*animated*/) {}
    virtual void view_will_disappear(bool /*animated*/) {}
    virtual void view_did_disappear(bool /*animated*/) {}

    // Called when a navigation item or title changes; the navigation controller redraws its bar.
    virtual void navigation_item_did_change(ViewController& /*owner*/) {}

private:
    friend class ControllerView;

    void view_did_move_to_window();
    void notify_navigation_item_changed();
    std::vector<std::shared_ptr<ViewController>> children_in_view() const;
    std::shared_ptr<ViewController> outermost_ancestor();
    void finish_modal_operation();
    void run_when_modal_idle(std::function<void()> operation);
    void dismiss_presented(bool animated, std::function<void()> completion);
    void take_covered_view_off_window(const std::shared_ptr<View>& anchor);
    bool covered_view_can_return() const;
    void put_covered_view_back(const std::shared_ptr<View>& presented_view);

    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigation_item_;
    bool prefers_status_bar_hidden_ = false;
    bool portrait_only_ = false;
    ModalTransitionStyle modal_transition_style_ = ModalTransitionStyle::CoverVertical;

    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // The window-level view that a presentation over this controller took off the window,
    // and that window, until the presentation goes.
    std::shared_ptr<View> view_off_window_;
    std::weak_ptr<Window> window_left_;

    // Presenting and dismissing animate over the outermost ancestor of the presenter; calls that
    // arrive meanwhile wait here and run in order once it is done.
    bool modal_busy_ = false;
    std::vector<std::function<void()>> modal_waiting_;

    AppearanceState appearance_state_ = AppearanceState::Disappeared;
    bool appearance_animated_ = false;
    // The children told of the transition begun, so that they are the ones told of its end.
    std::vector<std::weak_ptr<ViewController>> forwarded_children_;
    bool loading_view_ = false;
};

using ViewControllerRef = std::shared_ptr<ViewController>;

}  // namespace lx
