/*
 * Checks how View picks the view under a point, orders and moves subviews, finds tags, converts
 * points, resizes subviews and runs layout. Each test builds a small tree with View::make and
 * add_subview, changes it, then checks what hit_test, subviews, convert_to, frame or a layout
 * counter give back. A subview's frame is in its superview's bounds coordinates, so a bounds
 * origin other than zero shifts everything under it. The hit cases share one tree shape and one
 * probe, and differ only in what each case's setup changes.
 */
#include <gtest/gtest.h>

#include "platform/ui/View.h"

namespace lx {
namespace {

// One hit case: setup changes the parent or the child before the probe. child_hit and parent_hit
// give the expected winner, and when both are false the root itself is expected.
struct HitCase {
    const char* name;
    void (*setup)(View& parent, View& child);
    bool child_hit;
    bool parent_hit;
};

// A 100 x 100 root holding a 50 x 50 parent at (10, 10) with a child at (20, 20) of 20 x 20;
// a probe in the child's middle, window point (40, 40).
const HitCase kHitCases[] = {
    {"plain", [](View&, View&) {}, true, true},
    {"hidden child", [](View&, View& c) { c.set_hidden(true); }, false, true},
    {"hidden parent", [](View& p, View&) { p.set_hidden(true); }, false, false},
    {"transparent child", [](View&, View& c) { c.set_alpha(0.005); }, false, true},
    {"faint child still hit", [](View&, View& c) { c.set_alpha(0.02); }, true, true},
    {"child without interaction", [](View&, View& c) { c.set_user_interaction_enabled(false); },
     false, true},
    {"parent without interaction", [](View& p, View&) { p.set_user_interaction_enabled(false); },
     false, false},
    {"child outside a clipping parent",
     [](View& p, View& c) {
         p.set_clips_to_bounds(true);
         // The child now spans 45 to 65 in the parent's coordinates, past the parent's 50 x 50.
         c.set_frame(Rect(45, 45, 20, 20));
     },
     false, false},
    {"child outside a parent that does not clip",
     [](View&, View& c) { c.set_frame(Rect(45, 45, 20, 20)); }, false, false},
    {"parent scrolled", [](View& p, View&) { p.set_bounds(Rect(0, 20, 50, 50)); }, false, true},
};

TEST(ViewTest, HitTestingRespectsHiddenAlphaInteractionAndBounds) {
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, so one case's hidden flag or alpha cannot carry into the
        // next.
        auto root = View::make(Rect(0, 0, 100, 100));
        auto parent = View::make(Rect(10, 10, 50, 50));
        auto child = View::make(Rect(20, 20, 20, 20));
        root->add_subview(parent);
        parent->add_subview(child);
        c.setup(*parent, *child);
        Point probe{40, 40};
        // (70, 70) is (60, 60) in the parent: outside its 50 x 50, inside the child's 45 to 65.
        // Both outside cases expect the root, whether or not the parent clips.
        if (std::string(c.name).find("outside") != std::string::npos)
            probe = {70, 70};  // in the child, which lies past the parent's bounds
        // For parent scrolled, (40, 40) becomes (30, 50) under the parent's bounds origin of (0,
        // 20). That misses the child's 20 to 40 but lies in the parent's 20 to 70.
        auto hit = root->hit_test(probe);
        EXPECT_EQ(hit == child, c.child_hit);
        // The deepest view takes the hit, so the parent counts only when the child does not.
        EXPECT_EQ(hit == parent, c.parent_hit && !c.child_hit);
        if (!c.child_hit && !c.parent_hit) {
            EXPECT_EQ(hit, root);
        }
    }
}

// A later subview lies above an earlier one. bring_subview_to_front reverses which one is on top.
TEST(ViewTest, TopmostSiblingWins) {
    auto root = View::make(Rect(0, 0, 100, 100));
    auto below = View::make(Rect(0, 0, 50, 50));
    auto above = View::make(Rect(0, 0, 50, 50));
    root->add_subview(below);
    root->add_subview(above);
    EXPECT_EQ(root->hit_test({10, 10}), above);
    root->bring_subview_to_front(below);
    EXPECT_EQ(root->hit_test({10, 10}), below);
}

// The search takes subviews in order and goes deep first, so deep, under a, is found before later.
// The view itself is checked too: root's tag 0 matches 0.
TEST(ViewTest, ViewWithTagSearchesDescendantsDepthFirst) {
    auto root = View::make(Rect(0, 0, 100, 100));
    auto a = View::make();
    auto b = View::make();
    auto deep = View::make();
    auto later = View::make();
    a->set_tag(1);
    deep->set_tag(7);
    later->set_tag(7);
    root->add_subview(a);
    a->add_subview(b);
    b->add_subview(deep);
    root->add_subview(later);
    EXPECT_EQ(root->view_with_tag(7), deep);
    EXPECT_EQ(root->view_with_tag(1), a);
    EXPECT_EQ(root->view_with_tag(0), root);
    EXPECT_EQ(b->view_with_tag(1), nullptr);  // ancestors are not searched
}

TEST(ViewTest, SubviewOrderingAndMoves) {
    auto root = View::make();
    auto a = View::make();
    auto b = View::make();
    auto c = View::make();
    root->add_subview(a);
    root->add_subview(b);
    // c is not yet a subview and goes below a. In the steps after, c is already present, and the
    // expected lists show it moved, never duplicated.
    root->insert_subview_below(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<ViewRef>{c, a, b}));
    root->insert_subview_above(c, b);
    EXPECT_EQ(root->subviews(), (std::vector<ViewRef>{a, b, c}));
    root->send_subview_to_back(c);
    EXPECT_EQ(root->subviews(), (std::vector<ViewRef>{c, a, b}));

    auto other = View::make();
    other->add_subview(a);  // moving takes it out of its old superview
    EXPECT_EQ(root->subviews(), (std::vector<ViewRef>{c, b}));
    EXPECT_EQ(a->superview(), other);

    // other is a's superview, so adding it under a is refused and a stays without subviews.
    a->add_subview(other);  // an ancestor cannot become a subview
    EXPECT_TRUE(a->subviews().empty());
    a->remove_from_superview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
}

// Adds its subview while being constructed, before any shared pointer to it exists. The test
// checks that inner's superview link is set once the view is shared.
class Composite : public View {
public:
    Composite() : View(Rect(0, 0, 40, 40)), inner(View::make(Rect(5, 5, 10, 10))) {
        add_subview(inner);  // made before this view is shared
    }
    ViewRef inner;
};

TEST(ViewTest, SubviewsAddedInAConstructorLinkBackOnceShared) {
    auto root = View::make(Rect(0, 0, 100, 100));
    auto composite = View::make<Composite>();
    root->add_subview(composite);
    EXPECT_EQ(composite->inner->superview(), composite);
    composite->set_frame(Rect(20, 20, 40, 40));
    // inner at (5, 5) in composite at (20, 20), under a root at the origin, gives (25, 25).
    EXPECT_EQ(composite->inner->convert_to({0, 0}, nullptr), (Point{25, 25}));
}

TEST(ViewTest, ConvertsBetweenViewsThroughScrolledBounds) {
    auto root = View::make(Rect(0, 0, 320, 480));
    auto scroller = View::make(Rect(0, 100, 320, 200));
    scroller->set_bounds(Rect(0, 50, 320, 200));
    auto item = View::make(Rect(10, 60, 100, 40));
    root->add_subview(scroller);
    scroller->add_subview(item);
    // Worked: x is 0 + 10 = 10, and y is 100 + 60 − 50 = 110, since the scroller's bounds origin
    // subtracts 50.
    EXPECT_EQ(item->convert_to({0, 0}, nullptr), (Point{10, 110}));
    EXPECT_EQ(item->convert_from({10, 110}, nullptr), (Point{0, 0}));
    EXPECT_EQ(item->convert_to({5, 5}, root.get()), (Point{15, 115}));
    EXPECT_EQ(root->convert_to({15, 115}, item.get()), (Point{5, 5}));
}

// The parent grows from 200 to 300, so 100 points go to whichever of width, height or the margins
// the mask makes flexible. With two flexible parts on one axis, the 100 points split by their
// sizes before the change.
TEST(ViewTest, AutoresizingFollowsTheSuperviewsSize) {
    struct Case {
        unsigned mask;
        Rect expected;
    } cases[] = {
        {AutoresizingNone, Rect(10, 20, 100, 50)},
        {AutoresizingFlexibleWidth, Rect(10, 20, 200, 50)},
        {AutoresizingFlexibleHeight, Rect(10, 20, 100, 150)},
        {AutoresizingFlexibleLeftMargin, Rect(110, 20, 100, 50)},
        {AutoresizingFlexibleTopMargin, Rect(10, 120, 100, 50)},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, Rect(10, 20, 200, 150)},
        // Left margin 10 and right margin 90 share 100 points in proportion: 10 and 90.
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, Rect(20, 20, 100, 50)},
        // Width 100 and right margin 90: the width takes 100 * 100 / 190.
        {AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
         Rect(10, 20, 100 + 100 * 100.0 / 190, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = View::make(Rect(0, 0, 200, 200));
        auto child = View::make(Rect(10, 20, 100, 50));
        child->set_autoresizing_mask(c.mask);
        parent->add_subview(child);
        parent->set_frame(Rect(0, 0, 300, 300));
        EXPECT_DOUBLE_EQ(child->frame().x(), c.expected.x());
        EXPECT_DOUBLE_EQ(child->frame().y(), c.expected.y());
        EXPECT_DOUBLE_EQ(child->frame().width(), c.expected.width());
        EXPECT_DOUBLE_EQ(child->frame().height(), c.expected.height());
    }
}

// Shrinking by 100 would make the width 80 − 100 = −20; it stops at 0.
TEST(ViewTest, ShrinkingNeverMakesNegativeSizes) {
    auto parent = View::make(Rect(0, 0, 100, 100));
    auto child = View::make(Rect(0, 0, 80, 80));
    child->set_autoresizing_mask(AutoresizingFlexibleWidth);
    parent->add_subview(child);
    parent->set_frame(Rect(0, 0, 0, 100));
    EXPECT_EQ(child->frame().width(), 0);
}

// Counts each layout_subviews call, to see when layout_if_needed actually lays a view out.
class CountingLayout : public View {
public:
    using View::View;
    void layout_subviews() override { ++layouts; }
    int layouts = 0;
};

// The first pass lays out a view just added. Later passes lay it out again only after a size
// change or set_needs_layout.
TEST(ViewTest, LayoutRunsOncePerMarkAndAfterSizeChanges) {
    auto root = View::make(Rect(0, 0, 100, 100));
    auto view = View::make<CountingLayout>(Rect(0, 0, 10, 10));
    root->add_subview(view);
    root->layout_if_needed();
    EXPECT_EQ(view->layouts, 1);
    root->layout_if_needed();
    EXPECT_EQ(view->layouts, 1);
    view->set_frame(Rect(5, 5, 10, 10));  // a move alone does not lay out again
    root->layout_if_needed();
    EXPECT_EQ(view->layouts, 1);
    view->set_frame(Rect(5, 5, 20, 10));
    root->layout_if_needed();
    EXPECT_EQ(view->layouts, 2);
    view->set_needs_layout();
    root->layout_if_needed();
    EXPECT_EQ(view->layouts, 3);
}

// The centre of (10, 10, 100, 100) is (60, 60). A 50 x 50 around it starts at 60 − 25 = 35.
TEST(ViewTest, SetBoundsSizeKeepsTheCentre) {
    auto view = View::make(Rect(10, 10, 100, 100));
    view->set_bounds(Rect(0, 0, 50, 50));
    EXPECT_EQ(view->frame(), Rect(35, 35, 50, 50));
    EXPECT_EQ(view->center(), (Point{60, 60}));
}

}  // namespace
}  // namespace lx
