/*
 * Implements the view tree: views own their subviews through shared pointers and know their
 * superview weakly. The window, coordinate conversion and the responder chain all come from
 * walking those links up to a root, which counts as a window only when it is a Window. Animatable
 * setters tell Animation before changing the model value, and painting reads presentation
 * overrides that fall back to those values. Visible changes mark their area through
 * set_needs_display. One first responder is kept for all views.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Painter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

// Views below this alpha are neither drawn nor hit, as on the platform.
constexpr double kInvisibleAlpha = 0.01;

// Main thread only.
std::weak_ptr<View>& first_responder_slot() {
    // A weak slot: a destroyed first responder leaves it empty, so is_first_responder and
    // first_responder then find no one.
    static std::weak_ptr<View> slot;
    return slot;
}

// Shares a size change of the superview among the flexible parts of one axis (leading margin,
// size, trailing margin) in proportion to their current lengths, or evenly when all are zero.
void resize_axis(double& origin,
                 double& length,
                 double old_super,
                 double new_super,
                 bool flexible_lead,
                 bool flexible_size,
                 bool flexible_trail) {
    // No change or nothing flexible leaves the frame as it is, and guarantees count is not zero
    // where share divides by it.
    const double delta = new_super - old_super;
    if (delta == 0 || !(flexible_lead || flexible_size || flexible_trail))
        return;
    // Only origin and length are written back; the trailing margin is what remains of the new
    // superview length. Negative parts count as zero.
    const double lead = origin;
    const double trail = old_super - origin - length;
    double total = 0;
    int count = 0;
    if (flexible_lead) {
        total += std::max(lead, 0.0);
        ++count;
    }
    if (flexible_size) {
        total += std::max(length, 0.0);
        ++count;
    }
    if (flexible_trail) {
        total += std::max(trail, 0.0);
        ++count;
    }
    // Example: superview width 100 to 150, x 20, width 60, flexible left margin and width. The
    // total is 80, x grows by 50*20/80 = 12.5 to 32.5, width by 37.5 to 97.5, and the right margin
    // stays 20. With every flexible part at zero, each gets delta/count.
    auto share = [&](double part) {
        return total > 0 ? delta * std::max(part, 0.0) / total : delta / count;
    };
    if (flexible_lead)
        origin += share(lead);
    if (flexible_size)
        length = std::max(0.0, length + share(length));
}

}  // namespace

// Bounds start at origin zero with the frame's size; the setters keep the two sizes equal.
View::View(Rect frame) : frame_(frame), bounds_({0, 0}, frame.size) {}

View::~View() = default;

void View::animate(double duration,
                   const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    Animation::animate(duration, changes, std::move(completion));
}

// Geometry ----------------------------------------------------------------------------------

void View::set_frame(const Rect& frame) {
    // Equal frames return early, with no animation notice, redraw or frame_did_change.
    if (frame == frame_)
        return;
    Animation::will_change(*this, Animation::Property::Frame);
    // Where it was needs drawing again too.
    set_needs_display();
    const Rect old_frame = frame_;
    const Size old_size = bounds_.size;
    frame_ = frame;
    // Only a size change reaches the bounds and the subviews; the bounds keep their origin, and
    // resize_subviews works from the old size.
    if (frame.size != old_size) {
        bounds_.size = frame.size;
        resize_subviews(old_size);
        set_needs_layout();
    }
    frame_did_change(old_frame);
    set_needs_display();
}

void View::set_bounds(const Rect& bounds) {
    if (bounds == bounds_)
        return;
    Animation::will_change(*this, Animation::Property::Bounds);
    set_needs_display();
    const Size old_size = bounds_.size;
    const bool moved = bounds.origin != bounds_.origin;
    bounds_ = bounds;
    // A bounds size change moves the frame too, so Animation hears of both properties before
    // either is written.
    if (bounds.size != old_size) {
        // The frame keeps its centre when the bounds change size.
        const Point c = frame_.center();
        const Rect old_frame = frame_;
        Animation::will_change(*this, Animation::Property::Frame);
        // Example: frame (10, 10, 100, 50) has centre (60, 35); bounds of 40 by 20 give frame (40,
        // 25, 40, 20).
        frame_ = Rect(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width,
                      bounds.size.height);
        resize_subviews(old_size);
        set_needs_layout();
        frame_did_change(old_frame);
    }
    if (moved)
        bounds_origin_did_change();
    set_needs_display();
}

void View::set_center(Point center) {
    set_frame(Rect(center.x - frame_.width() / 2, center.y - frame_.height() / 2, frame_.width(),
                   frame_.height()));
}

void View::resize_subviews(Size old_size) {
    if (!autoresizes_subviews_)
        return;
    const Size new_size = bounds_.size;
    // Walks a copy, since set_frame runs each subview's hooks. Going through set_frame also
    // resizes deeper subviews in turn and reports the change to Animation.
    for (const auto& sub : std::vector(subviews_)) {
        const unsigned mask = sub->autoresizing_mask_;
        if (mask == AutoresizingNone)
            continue;
        Rect f = sub->frame_;
        double x = f.x(), y = f.y(), w = f.width(), h = f.height();
        resize_axis(x, w, old_size.width, new_size.width, mask & AutoresizingFlexibleLeftMargin,
                    mask & AutoresizingFlexibleWidth, mask & AutoresizingFlexibleRightMargin);
        resize_axis(y, h, old_size.height, new_size.height, mask & AutoresizingFlexibleTopMargin,
                    mask & AutoresizingFlexibleHeight, mask & AutoresizingFlexibleBottomMargin);
        sub->set_frame(Rect(x, y, w, h));
    }
}

// Hierarchy ---------------------------------------------------------------------------------

void View::add_subview(std::shared_ptr<View> view) {
    attach_subview(std::move(view), subviews_.size());
}

void View::insert_subview_at(std::shared_ptr<View> view, size_t index) {
    attach_subview(std::move(view), index);
}

void View::insert_subview_below(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    insert_subview_next_to(std::move(view), sibling, 0);
}

void View::insert_subview_above(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    insert_subview_next_to(std::move(view), sibling, 1);
}

void View::insert_subview_next_to(std::shared_ptr<View> view,
                                  const std::shared_ptr<View>& sibling,
                                  size_t offset) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview here, or the view itself, falls back to appending.
    if (it == subviews_.end() || view == sibling) {
        add_subview(std::move(view));
        return;
    }
    // Take the view out first so the sibling's index is the one after removal.
    if (view)
        view->remove_from_superview();
    // Example: with subviews [a, v, b], inserting v above b removes v, leaving b at index 1, so v
    // lands at 2.
    it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attach_subview(std::move(view), static_cast<size_t>(it - subviews_.begin()) + offset);
}

void View::attach_subview(std::shared_ptr<View> view, size_t index) {
    // Refuses a null view, this view, and any ancestor of this view, which would close a loop.
    if (!view || view.get() == this || is_descendant_of(*view))
        return;
    // The subtree hears of a window change only when the move actually changes its window.
    const auto old_window = view->window();
    if (view->superview().get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        // Moving within this view: the erase shifts later slots down. Example: in [a, b, c, d],
        // moving b to index 3 (before d) finds d at 2 after the erase, so b still lands before d.
        if (it != subviews_.end()) {
            const size_t old_index = static_cast<size_t>(it - subviews_.begin());
            subviews_.erase(it);
            if (index > old_index)
                --index;
        }
    } else {
        view->remove_from_superview();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // weak_from_this is empty while no shared pointer owns this view; adopt_children fills such
    // links in later.
    view->superview_ = weak_from_this();
    // Fills in links below the view left empty by subviews added before the view itself had an
    // owner.
    view->adopt_subtree();
    view->did_move_to_superview();
    if (view->window() != old_window)
        view->set_window_recursive();
    set_needs_layout();
    set_needs_display();
}

void View::bring_subview_to_front(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end() || it + 1 == subviews_.end())
        return;
    // Rotating one step moves the view to the end and keeps the others in order.
    std::rotate(it, it + 1, subviews_.end());
    set_needs_display();
}

void View::send_subview_to_back(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end() || it == subviews_.begin())
        return;
    std::rotate(subviews_.begin(), it, it + 1);
    set_needs_display();
}

void View::remove_from_superview() {
    auto parent = superview();
    if (!parent)
        return;
    // Keep this view alive until it has been told it moved.
    auto self = shared_from_this();
    const auto old_window = window();
    // Marked before leaving, while a window can still be found for the redraw.
    set_needs_display();
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    superview_.reset();
    parent->set_needs_display();
    // Focus inside the removed subtree is dropped without asking the responder.
    if (auto responder = first_responder(); responder && responder->is_descendant_of(*this))
        responder->drop_first_responder();
    did_move_to_superview();
    if (old_window)
        set_window_recursive();
}

bool View::is_descendant_of(const View& ancestor) const {
    // A view counts as its own descendant.
    for (const View* v = this; v;) {
        if (v == &ancestor)
            return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

std::shared_ptr<Window> View::window() const {
    std::shared_ptr<const View> root;
    for (auto v = superview(); v; v = v->superview())
        root = v;
    // With no superview the view is its own root, but only when a shared pointer owns it.
    if (!root) {
        auto self = weak_from_this().lock();
        if (!self)
            return nullptr;
        root = self;
    }
    return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(root));
}

void View::set_window_recursive() {
    did_move_to_window();
    // A text input focused before its screen was on the window gets its keyboard now.
    if (is_first_responder())
        Keyboard::shared().first_responder_did_change();
    for (const auto& sub : std::vector(subviews_))
        sub->set_window_recursive();
}

std::shared_ptr<View> View::view_with_tag(int tag) {
    // Depth first, this view before its subviews in list order; the first match in that order
    // wins.
    if (tag_ == tag)
        return shared_from_this();
    for (const auto& sub : subviews_)
        if (auto found = sub->view_with_tag(tag))
            return found;
    return nullptr;
}

// Appearance --------------------------------------------------------------------------------

void View::set_hidden(bool hidden) {
    if (hidden == hidden_)
        return;
    // Hiding marks the area before the flag is set, since set_needs_display does nothing for a
    // hidden view; the final call then only marks a view being shown.
    if (hidden)
        set_needs_display();
    hidden_ = hidden;
    // Hiding takes focus from any first responder inside without asking it.
    if (auto responder = first_responder();
        hidden && responder && responder->is_descendant_of(*this))
        responder->drop_first_responder();
    set_needs_display();
}

void View::set_alpha(double alpha) {
    // Clamped to 0..1, so 1.5 becomes 1 and matches an alpha already at 1.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_)
        return;
    Animation::will_change(*this, Animation::Property::Alpha);
    alpha_ = alpha;
    set_needs_display();
}

void View::set_background_color(Color color) {
    if (color == background_color_)
        return;
    Animation::will_change(*this, Animation::Property::BackgroundColor);
    background_color_ = color;
    set_needs_display();
}

void View::set_clips_to_bounds(bool clips) {
    set_needs_display();  // what spilled over the bounds goes
    clips_to_bounds_ = clips;
    set_needs_display();
}

void View::set_corner_radius(double radius) {
    corner_radius_ = std::max(0.0, radius);
    set_needs_display();
}

void View::set_border_width(double width) {
    border_width_ = std::max(0.0, width);
    set_needs_display();
}

void View::set_border_color(Color color) {
    border_color_ = color;
    set_needs_display();
}

void View::set_content_mode(ContentMode mode) {
    set_needs_display();  // content may spill elsewhere
    content_mode_ = mode;
    set_needs_display();
}

// Each presentation value is the animation's override while one is set, otherwise the model value.
Rect View::presentation_frame() const {
    return presentation_ && presentation_->frame ? *presentation_->frame : frame_;
}

double View::presentation_alpha() const {
    return presentation_ && presentation_->alpha ? *presentation_->alpha : alpha_;
}

Color View::presentation_background_color() const {
    return presentation_ && presentation_->background_color ? *presentation_->background_color
                                                            : background_color_;
}

View::Presentation& View::presentation() {
    if (!presentation_)
        presentation_ = std::make_unique<Presentation>();
    return *presentation_;
}

void View::drop_presentation_if_empty() {
    if (presentation_ && presentation_->empty())
        presentation_.reset();
}

// Layout ------------------------------------------------------------------------------------

void View::set_needs_layout() {
    needs_layout_ = true;
    set_needs_display();
}

void View::layout_if_needed() {
    // Subview links are filled in first, so views laid out below have their superviews.
    adopt_children();
    if (needs_layout_) {
        // Cleared before layout_subviews, so a layout that asks for another keeps the flag set for
        // the next pass.
        needs_layout_ = false;
        layout_subviews();
    }
    // Layout may add or remove subviews: walk a copy.
    for (const auto& sub : std::vector(subviews_))
        sub->layout_if_needed();
}

void View::size_to_fit() {
    const Size fit = size_that_fits(bounds_.size);
    set_frame(Rect(frame_.origin, fit));
}

// Drawing -----------------------------------------------------------------------------------

void View::set_needs_display() {
    auto w = window();
    if (!w)
        return;
    // A hidden view draws nothing, and neither does one inside a hidden ancestor.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->hidden_)
            return;
    }
    // The window gets the drawn area in window coordinates, from the model frame and bounds rather
    // than the presentation values.
    w->set_needs_redraw(convert_rect_to(drawn_area(), nullptr));
}

Rect View::drawn_area() const {
    // In bounds coordinates. A clipping view reaches no further than its bounds; otherwise each
    // shown subview's area is added, however far it spills.
    Rect area = drawing_rect();
    if (clips_to_bounds_)
        return area.intersection(bounds_);
    for (const auto& sub : subviews_) {
        if (sub->hidden_)
            continue;
        // From the subview's bounds coordinates to this view's.
        const Rect sub_area = sub->drawn_area();
        area = area.united(sub_area.translated(sub->frame_.x() - sub->bounds_.x(),
                                               sub->frame_.y() - sub->bounds_.y()));
    }
    return area;
}

void View::render(Painter& painter) {
    // Pending layout runs first, so painting sees the laid-out tree.
    layout_if_needed();
    paint(painter);
}

namespace {

// How deep below a see-through subview the search for opaque covers goes: far enough for a
// list's cells, whose content views are opaque, and cheap at every frame.
constexpr int kCoverSearchDepth = 3;
// Holes in one fill: a screen of list rows.
constexpr std::size_t kMaxCovers = 16;

// The part of a view's frame (in some ancestor's coordinates) that its background or its clip
// holds whole: the frame, or the band between the corners along the longer side.
Rect square_part(const Rect& frame, double corner_radius) {
    // The radius is capped at half the shorter side. Example: a 100 by 40 frame with radius 10
    // gives an 80 by 40 band, without the corners.
    const double r = std::min(corner_radius, std::min(frame.width(), frame.height()) / 2);
    if (r <= 0)
        return frame;
    return frame.width() >= frame.height() ? frame.inset_by(EdgeInsets{0, r, 0, r})
                                           : frame.inset_by(EdgeInsets{r, 0, r, 0});
}

// Adds the parts of `within` that opaque views of the subtree below `view` paint over with
// their backgrounds: opaque subviews, and opaque views inside see-through ones. `offset` takes
// the view's bounds coordinates to those of `within`.
void collect_opaque_covers(const View& view,
                           Point offset,
                           const Rect& within,
                           int depth,
                           std::vector<Rect>& covers) {
    for (const auto& sub : view.subviews()) {
        // A hidden or translucent subview covers nothing, and neither do its subviews.
        if (sub->is_hidden() || sub->presentation_alpha() < 1)
            continue;
        const Rect frame = sub->presentation_frame().translated(offset.x, offset.y);
        if (!frame.intersects(within))
            continue;
        // An opaque background hides everything below it within its square part; its own subviews
        // paint over it and are not searched.
        if (sub->presentation_background_color().a >= 1) {
            const Rect covered = square_part(frame, sub->corner_radius()).intersection(within);
            if (!covered.is_empty())
                covers.push_back(covered);
        } else if (depth > 0) {
            const Rect bounds = sub->presentation_bounds();
            const Rect inner = sub->clips_to_bounds()
                                   ? square_part(frame, sub->corner_radius()).intersection(within)
                                   : within;
            if (!inner.is_empty())
                collect_opaque_covers(*sub, {frame.x() - bounds.x(), frame.y() - bounds.y()}, inner,
                                      depth - 1, covers);
        }
    }
}

// Where the view's background need not be filled (in its own coordinates, within `shown`):
// the largest covers that do not overlap, since a fill leaves out each as a hole of its own.
// Filling there is wasted: a list's rows hide their part of the list's background, a card
// its row's.
std::vector<Rect> opaque_covers(const View& view, const Rect& shown, const Rect& bounds) {
    std::vector<Rect> found;
    collect_opaque_covers(view, {-bounds.x(), -bounds.y()}, shown, kCoverSearchDepth, found);
    const auto area = [](const Rect& r) { return r.width() * r.height(); };
    std::sort(found.begin(), found.end(),
              [&](const Rect& a, const Rect& b) { return area(a) > area(b); });
    std::vector<Rect> covers;
    // Greedy from the largest: a cover is kept when it overlaps none already kept. Example: A 100
    // by 50, B 100 by 40 overlapping A, C 20 by 20 apart keep A and C.
    for (const Rect& rect : found) {
        const bool overlaps = std::any_of(covers.begin(), covers.end(), [&](const Rect& kept) {
            return !rect.intersection(kept).is_empty();
        });
        if (!overlaps)
            covers.push_back(rect);
        if (covers.size() == kMaxCovers)
            break;
    }
    return covers;
}

bool contains(const Rect& outer, const Rect& inner) {
    return outer.min_x() <= inner.min_x() && outer.min_y() <= inner.min_y() &&
           outer.max_x() >= inner.max_x() && outer.max_y() >= inner.max_y();
}

}  // namespace

void View::paint(Painter& painter) {
    const double alpha = presentation_alpha();
    // A hidden or nearly transparent view skips its whole subtree.
    if (hidden_ || alpha < kInvisibleAlpha)
        return;
    const Rect frame = presentation_frame();
    const Rect bounds = presentation_bounds();
    const Rect local(0, 0, frame.width(), frame.height());

    const bool layer = alpha < 1;
    // The whole subtree, border included, goes into one layer begun with the view's alpha and
    // ended last.
    if (layer) {
        // The layer's surface is as large as the clip: bound it by what this subtree paints,
        // not the window. A point of margin keeps the clip's soft edge off the content.
        painter.save();
        painter.clip_rect(painted_area(bounds)
                              .translated(-bounds.x(), -bounds.y())
                              .inset_by(EdgeInsets{-1, -1, -1, -1}));
        painter.begin_layer(alpha);
    }

    const Color background = presentation_background_color();
    if (!background.is_clear()) {
        // Only the part of the view inside the current clip is considered.
        const Rect shown = local.intersection(painter.clip_bounds());
        const auto covers =
            shown.is_empty() ? std::vector<Rect>{} : opaque_covers(*this, shown, bounds);
        // The fill is skipped when the largest cover, first in the list, holds the whole shown
        // part, and is drawn around the covers when some exist.
        if (!shown.is_empty() && (covers.empty() || !contains(covers.front(), shown))) {
            if (covers.empty())
                painter.fill_rounded_rect(local, corner_radius_, background);
            else
                painter.fill_rounded_rect_around(local, corner_radius_, covers, background);
        }
    }

    painter.save();
    // A leaf that draws within its corners needs no rounded clip; a clipping view with subviews
    // always gets one, rounded when it has a radius.
    if (clips_to_bounds_ && !(subviews_.empty() && corner_radius_ > 0 && draws_within_corners())) {
        if (corner_radius_ > 0)
            painter.clip_rounded_rect(local, corner_radius_);
        else
            painter.clip_rect(local);
    }
    // From here drawing is in bounds coordinates, so a bounds origin shifts content and subviews
    // alike.
    painter.translate(-bounds.x(), -bounds.y());
    painter.save();
    draw(painter);
    painter.restore();
    for (const auto& sub : subviews_) {
        if (sub->hidden_)
            continue;
        const Rect sub_frame = sub->presentation_frame();
        // A clipping view skips subviews wholly outside its bounds; a non-clipping one paints
        // every shown subview.
        if (clips_to_bounds_ && !sub_frame.intersects(bounds))
            continue;
        painter.save();
        painter.translate(sub_frame.x(), sub_frame.y());
        sub->paint(painter);
        painter.restore();
    }
    painter.restore();

    // Stroked after the clip is restored, over content and subviews, on a line inset by half the
    // width. Example: width 2 on 100 by 50 strokes 98 by 48 at (1, 1), and radius 10 becomes 9.
    if (border_width_ > 0) {
        const double inset = border_width_ / 2;
        const Rect edge(inset, inset, local.width() - border_width_,
                        local.height() - border_width_);
        if (corner_radius_ > 0)
            painter.stroke_rounded_rect(edge, std::max(0.0, corner_radius_ - inset), border_color_,
                                        border_width_);
        else
            painter.stroke_rect(edge, border_color_, border_width_);
    }

    if (layer) {
        painter.end_layer();
        painter.restore();
    }
}

Rect View::presentation_bounds() const {
    Rect bounds = presentation_ && presentation_->bounds ? *presentation_->bounds : bounds_;
    // The size always follows the presentation frame, so bounds and frame stay the same size while
    // the frame animates.
    bounds.size = presentation_frame().size;
    return bounds;
}

Rect View::painted_area(const Rect& bounds) const {
    // Like drawn_area but with presentation values, and covering the bounds too, where the
    // background is filled.
    Rect area = drawing_rect().united(bounds);
    if (clips_to_bounds_)
        return area.intersection(bounds);
    for (const auto& sub : subviews_) {
        if (sub->hidden_)
            continue;
        const Rect sub_frame = sub->presentation_frame();
        const Rect sub_bounds = sub->presentation_bounds();
        area = area.united(
            sub->painted_area(sub_bounds)
                .translated(sub_frame.x() - sub_bounds.x(), sub_frame.y() - sub_bounds.y()));
    }
    return area;
}

// Coordinates -------------------------------------------------------------------------------

Point View::convert_to(Point point, const View* view) const {
    // Up to the root: the root's bounds coordinates are window coordinates.
    Point p = point;
    for (auto v = this; v;) {
        auto parent = v->superview_.lock();
        if (!parent)
            break;
        // One step up, from this view's bounds coordinates to its superview's. Example: frame
        // origin (10, 20) and bounds origin (0, 5) take (1, 1) to (11, 16). The root's own step is
        // never taken.
        p = p - v->bounds_.origin + v->frame_.origin;
        v = parent.get();
    }
    // A null view means window coordinates; another view is reached through them.
    if (!view)
        return p;
    return view->convert_from(p, nullptr);
}

Point View::convert_from(Point point, const View* view) const {
    const Point in_window = view ? view->convert_to(point, nullptr) : point;
    // Down from the root: collect the chain, then undo each step.
    std::vector<const View*> chain;
    for (auto v = this; v;) {
        auto parent = v->superview_.lock();
        if (!parent)
            break;
        chain.push_back(v);
        v = parent.get();
    }
    Point p = in_window;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = p - (*it)->frame_.origin + (*it)->bounds_.origin;
    return p;
}

Rect View::convert_rect_to(const Rect& rect, const View* view) const {
    // Only the origin is converted; no step scales, so the size carries over.
    return Rect(convert_to(rect.origin, view), rect.size);
}

// Touches -----------------------------------------------------------------------------------

std::shared_ptr<View> View::hit_test(Point point) {
    // A hidden, non-interactive or nearly transparent view hides its whole subtree from touches;
    // the model alpha counts here, not the presentation one.
    if (hidden_ || !user_interaction_enabled_ || alpha_ < kInvisibleAlpha)
        return nullptr;
    // point is in bounds coordinates, so a subview sticking out past its superview's bounds cannot
    // be hit there.
    if (!point_inside(point))
        return nullptr;
    // Frontmost (last) subview first, with the point carried into each one's bounds coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        const Point inner = point - sub->frame_.origin + sub->bounds_.origin;
        if (auto hit = sub->hit_test(inner))
            return hit;
    }
    return shared_from_this();
}

bool View::point_inside(Point point) const {
    return bounds_.contains(point);
}

void View::touches_began(const Touch& touch) {
    // By default touches climb the superview chain until a view handles them.
    if (auto parent = superview())
        parent->touches_began(touch);
}

void View::touches_moved(const Touch& touch) {
    if (auto parent = superview())
        parent->touches_moved(touch);
}

void View::touches_ended(const Touch& touch) {
    if (auto parent = superview())
        parent->touches_ended(touch);
}

void View::touches_cancelled(const Touch& touch) {
    if (auto parent = superview())
        parent->touches_cancelled(touch);
}

void View::add_gesture_recognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer)
        return;
    // A recogniser moves over from any other view; adding it twice to this one does nothing.
    if (auto old = recognizer->view(); old && old.get() != this)
        old->remove_gesture_recognizer(recognizer);
    if (std::find(gesture_recognizers_.begin(), gesture_recognizers_.end(), recognizer) !=
        gesture_recognizers_.end())
        return;
    recognizer->attach_to_view(weak_from_this());
    gesture_recognizers_.push_back(std::move(recognizer));
}

void View::adopt_children() {
    auto self = weak_from_this();
    if (self.expired())
        return;
    // Subviews attached before this view had an owner got an empty link, which is set now;
    // recognisers with no view are attached the same way.
    for (const auto& sub : subviews_)
        if (sub->superview_.expired())
            sub->superview_ = self;
    for (const auto& recognizer : gesture_recognizers_)
        if (!recognizer->view())
            recognizer->attach_to_view(self);
}

void View::adopt_subtree() {
    adopt_children();
    for (const auto& sub : subviews_)
        sub->adopt_subtree();
}

void View::remove_gesture_recognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gesture_recognizers_.begin(), gesture_recognizers_.end(), recognizer);
    if (it == gesture_recognizers_.end())
        return;
    (*it)->attach_to_view({});
    gesture_recognizers_.erase(it);
}

// First responder ---------------------------------------------------------------------------

bool View::become_first_responder() {
    // Fails for a view that cannot take focus or has no owning shared pointer; the current first
    // responder answers true without running the hooks again.
    if (!can_become_first_responder() || weak_from_this().expired())
        return false;
    if (is_first_responder())
        return true;
    if (!should_become_first_responder())
        return false;
    // A focus moving from one input to another keeps the keyboard up: it hears of the move
    // once, when it is done.
    Keyboard::shared().hold();
    // The current responder may refuse to resign; then focus stays where it is and the hold is
    // released.
    if (auto current = first_responder(); current && !current->resign_first_responder()) {
        Keyboard::shared().release();
        return false;
    }
    // The slot is set before the hooks, so did_become_first_responder already sees this view as
    // first responder.
    first_responder_slot() = weak_from_this();
    did_become_first_responder();
    set_needs_display();
    Keyboard::shared().release();
    return true;
}

bool View::resign_first_responder() {
    if (!is_first_responder())
        return true;
    if (!should_resign_first_responder())
        return false;
    first_responder_slot().reset();
    did_resign_first_responder();
    set_needs_display();
    Keyboard::shared().first_responder_did_change();
    return true;
}

// Like resign_first_responder but without asking should_resign_first_responder, as removal and
// hiding need.
void View::drop_first_responder() {
    if (!is_first_responder())
        return;
    first_responder_slot().reset();
    did_resign_first_responder();
    set_needs_display();
    Keyboard::shared().first_responder_did_change();
}

bool View::is_first_responder() const {
    return first_responder_slot().lock().get() == this;
}

std::shared_ptr<View> View::first_responder() {
    return first_responder_slot().lock();
}

bool View::end_editing() {
    // Only a first responder in this subtree, this view included, is asked to resign; false when
    // there is none, otherwise whether it agreed.
    auto current = first_responder();
    if (!current || !current->is_descendant_of(*this))
        return false;
    return current->resign_first_responder();
}

}  // namespace lx
