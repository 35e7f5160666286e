#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace lx {

class Animation;
class GestureRecognizer;
class Painter;
class Window;
struct Touch;

// How a view fits its content (an image view's image) into its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

// A rectangle on screen with subviews, the unit of layout, drawing and touch handling.
// Views are shared: a superview owns its subviews, the superview link is weak.
// All view work happens on the main thread.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    template <class T = View, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    // Animates the frame, bounds, centre, alpha and background colour changes made inside
    // `changes` over `duration` seconds of the current Clock (ease in and out). The new values
    // hold at once; only the drawing moves. `completion` runs on the main run loop when the
    // animation ends, with false when a later animation of the same property took it over.
    static void animate(double duration,
                        const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});

    // Type name for tree dumps and the test driver ("Label", "Button", ...).
    virtual const char* class_name() const { return "View"; }

    // Geometry. The frame is in the superview's coordinates; the bounds origin is the
    // scroll offset of the content.
    Rect frame() const { return frame_; }
    void set_frame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void set_bounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void set_center(Point center);

    // Hierarchy.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that already has a superview moves it; adding this view or one of its
    // ancestors is ignored.
    void add_subview(std::shared_ptr<View> view);
    void insert_subview_at(std::shared_ptr<View> view, size_t index);
    void insert_subview_below(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insert_subview_above(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void bring_subview_to_front(const std::shared_ptr<View>& view);
    void send_subview_to_back(const std::shared_ptr<View>& view);
    void remove_from_superview();
    bool is_descendant_of(const View& ancestor) const;
    // The window this view is in, or nothing.
    std::shared_ptr<Window> window() const;

    // Tags. view_with_tag searches this view and its descendants, depth first.
    int tag() const { return tag_; }
    void set_tag(int tag) { tag_ = tag; }
    std::shared_ptr<View> view_with_tag(int tag);

    // Appearance.
    bool is_hidden() const { return hidden_; }
    void set_hidden(bool hidden);
    double alpha() const { return alpha_; }
    void set_alpha(double alpha);
    Color background_color() const { return background_color_; }
    void set_background_color(Color color);
    bool clips_to_bounds() const { return clips_to_bounds_; }
    void set_clips_to_bounds(bool clips);
    double corner_radius() const { return corner_radius_; }
    void set_corner_radius(double radius);
    double border_width() const { return border_width_; }
    void set_border_width(double width);
    Color border_color() const { return border_color_; }
    void set_border_color(Color color);
    ContentMode content_mode() const { return content_mode_; }
    void set_content_mode(ContentMode mode);
    bool is_user_interaction_enabled() const { return user_interaction_enabled_; }
    void set_user_interaction_enabled(bool enabled) { user_interaction_enabled_ = enabled; }
    unsigned autoresizing_mask() const { return autoresizing_mask_; }
    void set_autoresizing_mask(unsigned mask) { autoresizing_mask_ = mask; }
    bool autoresizes_subviews() const { return autoresizes_subviews_; }
    void set_autoresizes_subviews(bool autoresizes) { autoresizes_subviews_ = autoresizes; }
    const std::string& accessibility_label() const { return accessibility_label_; }
    void set_accessibility_label(std::string label) { accessibility_label_ = std::move(label); }

    // What is drawn while an animation runs; the model values above otherwise.
    Rect presentation_frame() const;
    // The bounds as drawn mid-animation: the presented origin, the presented frame's size.
    Rect presentation_bounds() const;
    double presentation_alpha() const;
    Color presentation_background_color() const;

    // Layout. layout_if_needed lays out this view and then its descendants, each whose
    // layout was marked (views start marked; a size change or a new subview marks again).
    void set_needs_layout();
    void layout_if_needed();
    virtual void layout_subviews() {}
    virtual Size size_that_fits(Size size) const { return size; }
    void size_to_fit();

    // Drawing: marks where this view and its subviews draw for the window's next redraw.
    // draw() paints this view's own content in its bounds coordinates; background, border and
    // corner clipping are drawn around it.
    void set_needs_display();
    virtual void draw(Painter&) {}
    // Lays out, then paints this view and its visible subviews; the painter's origin is this
    // view's frame origin.
    void render(Painter& painter);

    // Coordinates.
    Point convert_to(Point point, const View* view) const;    // nullptr: window coordinates
    Point convert_from(Point point, const View* view) const;  // nullptr: window coordinates
    Rect convert_rect_to(const Rect& rect, const View* view) const;

    // Touches. hit_test answers the deepest visible, interactive view under the point
    // (in this view's bounds coordinates), or nothing. Points outside a view's bounds never
    // reach its subviews, as on the platform. The touches_* defaults pass the touch on to the
    // superview (the next responder).
    virtual std::shared_ptr<View> hit_test(Point point);
    virtual bool point_inside(Point point) const;
    virtual void touches_began(const Touch& touch);
    virtual void touches_moved(const Touch& touch);
    virtual void touches_ended(const Touch& touch);
    virtual void touches_cancelled(const Touch& touch);

    void add_gesture_recognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void remove_gesture_recognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gesture_recognizers() const {
        return gesture_recognizers_;
    }
    // Whether a recogniser of this view or of an ancestor may take a touch sequence that
    // began on this view. Controls refuse single taps of their ancestors, so a button inside
    // a view with a tap recogniser still gets its taps.
    virtual bool gesture_recognizer_should_begin(const GestureRecognizer&) const { return true; }

    // The first responder receives keyboard text (see TextInput). One view at most holds it.
    virtual bool can_become_first_responder() const { return false; }
    bool become_first_responder();
    bool resign_first_responder();
    bool is_first_responder() const;
    static std::shared_ptr<View> first_responder();
    // Resigns the first responder when it is this view or one of its descendants.
    bool end_editing();

    // The text a person sees on this view (labels, button titles, text fields); empty otherwise.
    // The test driver finds views by it.
    virtual std::string visible_text() const { return {}; }

protected:
    virtual void did_move_to_superview() {}
    virtual void did_move_to_window() {}
    virtual void frame_did_change(const Rect& /*old_frame*/) {}
    // The bounds origin moved (a scroll view scrolled).
    virtual void bounds_origin_did_change() {}
    // Asked when becoming or resigning; false keeps things as they are.
    virtual bool should_become_first_responder() { return true; }
    virtual bool should_resign_first_responder() { return true; }
    // Where draw() may paint, in bounds coordinates: the bounds, unless the view draws past them.
    virtual Rect drawing_rect() const { return bounds(); }
    // True when draw() keeps to the bounds' rounded corners by itself, so a clipping view
    // without subviews need not clip (a round icon draws one pre-clipped picture).
    virtual bool draws_within_corners() const { return false; }
    virtual void did_become_first_responder() {}
    virtual void did_resign_first_responder() {}

private:
    friend class Animation;
    friend class TouchDispatcher;

    // What an animation draws in place of the model values.
    struct Presentation {
        std::optional<Rect> frame;
        std::optional<Rect> bounds;
        std::optional<double> alpha;
        std::optional<Color> background_color;
        bool empty() const { return !frame && !bounds && !alpha && !background_color; }
    };

    void resize_subviews(Size old_size);
    void set_window_recursive();
    void attach_subview(std::shared_ptr<View> view, size_t index);
    // At the sibling's index plus the offset (0 below it, 1 above it); at the top when the
    // sibling is not a subview.
    void insert_subview_next_to(std::shared_ptr<View> view,
                                const std::shared_ptr<View>& sibling,
                                size_t offset);
    // Subviews and recognisers added before this view was owned by a shared_ptr (in a
    // constructor) could not link back to it; they are linked once it is shared: when it joins
    // a superview, is laid out or is hit-tested.
    void adopt_children();
    void adopt_subtree();
    void paint(Painter& painter);
    // Where this view and its shown subviews draw, in its bounds coordinates.
    Rect drawn_area() const;
    // Where this view and its shown subviews draw as presented, in `bounds` (its presented
    // bounds) coordinates.
    Rect painted_area(const Rect& bounds) const;
    // Gives up first responder status without asking (the view left the tree or was hidden).
    void drop_first_responder();
    Presentation& presentation();
    void drop_presentation_if_empty();

    Rect frame_;
    Rect bounds_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gesture_recognizers_;
    std::unique_ptr<Presentation> presentation_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    Color background_color_ = Color::clear();
    bool clips_to_bounds_ = false;
    double corner_radius_ = 0;
    double border_width_ = 0;
    Color border_color_ = Color::black();
    ContentMode content_mode_ = ContentMode::ScaleToFill;
    bool user_interaction_enabled_ = true;
    bool autoresizes_subviews_ = true;
    unsigned autoresizing_mask_ = AutoresizingNone;
    bool needs_layout_ = true;
    std::string accessibility_label_;
};

using ViewRef = std::shared_ptr<View>;

}  // namespace lx
