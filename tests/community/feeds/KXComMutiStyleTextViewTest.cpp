/*
 * Tests a view that draws a KXComMutiText model and turns each tap into a report of the run under
 * the point, or of none. The fixture's show builds a model 286 points wide, puts it in a view as
 * tall as the model's text, installs a tap block that records the tapped run's text, and draws
 * once so the view has a rectangle for each run. Tests then tap at run centres or at chosen points
 * and compare the list of reports. A model must be set on a view before taps can find anything; a
 * draw, or a first tap on an undrawn view, fills runRects.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunURL.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "tests/support/UiTest.h"

namespace {

class KXComMutiStyleTextViewTest : public lx::test::UiTest {
protected:
    // A drawn view of the text, its taps recorded.
    std::shared_ptr<KXComMutiStyleTextView> show(const std::string& string,
                                                 const KXComMutiText::CheckWords& words = {}) {
        // model_ is replaced on every call, so run_center always looks at the latest model; a test
        // that shows two views taps the first before showing the second.
        model_ = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
            {286, FLT_MAX}, lx::Font::system(15), string, 4, words, lx::Color::black());
        // The height is at least 1 so that an empty model, whose text size is 0 by 0, still gets a
        // view with a non-empty frame.
        auto view = lx::View::make<KXComMutiStyleTextView>(
            lx::Rect(0, 0, 286, std::max(1.0, model_->textSize().height)));
        view->setMutiStyleTextViewWithMutiText(*model_);
        view->setClickOnlinkText(
            [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
                reports_.push_back(run ? run->text() : "<none>");
            });
        // Drawing here fills runRects, so a test can count or read the hit areas straight after
        // show.
        lx::ImageSurface surface({286, 200}, 2);
        view->draw(surface.painter());
        return view;
    }

    // The middle of the first rectangle recorded for the run.
    lx::Point run_center(const KXComMutiStyleTextView& view, std::size_t run) {
        // Runs are matched by pointer against the model's run list, so the index follows the
        // model's order: addresses come before users, which makes run 0 the address and run 1 the
        // mention in the first test.
        for (const auto& [rect, recorded] : view.runRects())
            if (recorded == model_->runs()[run])
                return rect.center();
        // A run with no rectangle fails the test but still returns the origin, so the taps that
        // follow run and report a miss.
        ADD_FAILURE() << "run not drawn";
        return {};
    }

    std::shared_ptr<KXComMutiText> model_;
    std::vector<std::string> reports_;
};

TEST_F(KXComMutiStyleTextViewTest, TapsReportTheRunOrNone) {
    auto view = show("你好 @小明 看 www.kx.cn 吧", {"@小明"});
    ASSERT_EQ(view->runRects().size(), 2u);
    view->tapInCerrentView(run_center(*view, 1));
    // This point lies on the plain text "你好" at the start, inside no run rectangle, so the block
    // gets null.
    view->tapInCerrentView({1, 5});
    view->tapInCerrentView(run_center(*view, 0));
    // A scheme-less address is reported, and kept, with "http://" in front.
    view->tapInCerrentView(run_center(*view, 0));
    EXPECT_EQ(reports_, (std::vector<std::string>{"@小明", "<none>", "http://www.kx.cn",
                                                  "http://www.kx.cn"}));
    EXPECT_EQ(model_->runs()[0]->text(), "http://www.kx.cn");
    // touchRun keeps the last run that was hit after the tap is over.
    EXPECT_EQ(view->touchRun(), model_->runs()[0]);
}

// A tap before the first frame (a host that draws on demand) finds the runs where drawing puts
// them; new text drops the old hit areas.
TEST_F(KXComMutiStyleTextViewTest, AViewNotDrawnYetFindsItsRunsWhereTheyWillBeDrawn) {
    auto drawn = show("#一起开黑# 求一个朋友", {"#一起开黑#"});
    const lx::Point topic = run_center(*drawn, 0);

    // Same frame and same model, but never drawn.
    auto fresh = lx::View::make<KXComMutiStyleTextView>(drawn->frame());
    fresh->setMutiStyleTextViewWithMutiText(*model_);
    fresh->setClickOnlinkText(
        [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
            reports_.push_back(run ? run->text() : "<none>");
        });
    fresh->tapInCerrentView(topic);
    // The tap works out the same rectangles that a draw would have recorded.
    EXPECT_EQ(fresh->runRects(), drawn->runRects());

    auto other = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
        {286, FLT_MAX}, lx::Font::system(15), "没有话题的文字", 4, {}, lx::Color::black());
    // A new model drops the old rectangles, so the topic's old point now misses.
    fresh->setMutiStyleTextViewWithMutiText(*other);
    fresh->tapInCerrentView(topic);
    EXPECT_EQ(reports_, (std::vector<std::string>{"#一起开黑#", "<none>"}));
}

TEST_F(KXComMutiStyleTextViewTest, SchemesStayAndTextWithoutRunsReportsNone) {
    auto view = show("HTTP://KX.COM 好");
    view->tapInCerrentView(run_center(*view, 0));
    // Another scheme is not turned into an http address.
    auto ftp = show("ftp://kx.com 好");
    ftp->tapInCerrentView(run_center(*ftp, 0));
    auto plain = show("只有文字");
    EXPECT_TRUE(plain->runRects().empty());
    plain->tapInCerrentView({5, 5});
    EXPECT_EQ(reports_, (std::vector<std::string>{"HTTP://KX.COM", "ftp://kx.com", "<none>"}));
}

TEST_F(KXComMutiStyleTextViewTest, HitAreaStartsTwoPointsBelowTheBaseline) {
    auto view = show("@小明", {"@小明"});
    ASSERT_EQ(view->runRects().size(), 1u);
    lx::Rect rect = view->runRects()[0].first;
    double baseline = rect.max_y();
    // The hit area is the recorded rectangle moved 2 points down: with top a and bottom b it
    // covers a+2 to b+2, so b+1.5 and a+2.5 hit, while b+2.5 and a+1.5 miss.
    view->tapInCerrentView({rect.mid_x(), baseline + 1.5});
    view->tapInCerrentView({rect.mid_x(), baseline + 2.5});
    view->tapInCerrentView({rect.mid_x(), rect.min_y() + 2.5});
    view->tapInCerrentView({rect.mid_x(), rect.min_y() + 1.5});
    EXPECT_EQ(reports_, (std::vector<std::string>{"@小明", "<none>", "@小明", "<none>"}));
}

TEST_F(KXComMutiStyleTextViewTest, TapThroughTheWindowAndNoBlockIgnoresTaps) {
    auto view = show("@小明 说", {"@小明"});
    window().add_subview(view);
    settle();
    lx::Point center = run_center(*view, 0);
    // This tap goes through the window's event handling, not through tapInCerrentView.
    driver().tap_at(center);
    settle();
    EXPECT_EQ(reports_, std::vector<std::string>{"@小明"});
    view->setClickOnlinkText({});
    view->tapInCerrentView(center);
    EXPECT_EQ(reports_.size(), 1u);
}

// The top-left corner of what a drawing of the view inked, in pixels.
std::pair<int, int> ink_origin(KXComMutiStyleTextView& view) {
    // At scale 1 a pixel is a point, so an offset of (10, 30) shows up as a shift of exactly 10
    // and 30 pixels.
    lx::ImageSurface surface({286, 200}, 1);
    view.draw(surface.painter());
    // Starting from the surface size lets the minimum find the first inked column and row; a
    // drawing that inks nothing returns the surface size.
    int left = surface.pixel_width(), top = surface.pixel_height();
    for (int y = 0; y < surface.pixel_height(); ++y)
        for (int x = 0; x < surface.pixel_width(); ++x)
            if (surface.pixel(x, y).a > 0.5) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    return {left, top};
}

TEST_F(KXComMutiStyleTextViewTest, PointOffsetMovesTheTextAndItsHitAreasTogether) {
    auto view = show("你好 @小明 说", {"@小明"});
    const auto plain = ink_origin(*view);
    const lx::Point user = run_center(*view, 0);
    const auto rects = view->runRects();

    // The offset moves both the drawing and the hit test, while the recorded rectangles stay where
    // they were.
    view->setPointOffset({10, 30});
    const auto moved = ink_origin(*view);
    EXPECT_EQ(moved.first - plain.first, 10);
    EXPECT_EQ(moved.second - plain.second, 30);
    EXPECT_EQ(view->runRects(), rects);  // recorded without the offset
    // The run is hit where it is drawn now, no longer where it was.
    view->tapInCerrentView({user.x + 10, user.y + 30});
    view->tapInCerrentView(user);
    EXPECT_EQ(reports_, (std::vector<std::string>{"@小明", "<none>"}));
}

TEST_F(KXComMutiStyleTextViewTest, EmptyModelDrawsNothing) {
    auto view = show("");
    EXPECT_TRUE(view->runRects().empty());
    // An empty model has no runs, so any tap reaches the block as a miss.
    view->tapInCerrentView({1, 1});
    EXPECT_EQ(reports_, std::vector<std::string>{"<none>"});
}

}  // namespace
