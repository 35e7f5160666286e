#include "community/feeds/KXComMutiStyleTextView.h"

#include "community/feeds/KXComMutiTextRunURL.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// The test point sits this far above the finger, as the hit areas start at the baseline.
constexpr double kTapLift = 2.0;

}  // namespace

KXComMutiStyleTextView::KXComMutiStyleTextView(lx::Rect frame) : lx::View(frame) {
    // The recogniser lives in this view, so it never outlives what it points at.
    add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer& tap) { tapInCerrentView(tap.location_in(this)); }));
}

void KXComMutiStyleTextView::setMutiStyleTextViewWithMutiText(const KXComMutiText& text) {
    framesetter_ = text.framesetterRef();
    frame_.reset();
    runs_ = text.runs();
    font_ = text.font();
    lineSpace_ = text.lineSpace();
    textColor_ = text.textColor();
    runRectDictionary_.clear();
    setText(text.text());
}

void KXComMutiStyleTextView::setText(const std::string& text) {
    set_needs_display();
    text_ = text;
}

void KXComMutiStyleTextView::setPointOffset(lx::Point offset) {
    if (pointOffset_ == offset)
        return;
    pointOffset_ = offset;
    set_needs_display();
}

void KXComMutiStyleTextView::draw(lx::Painter& painter) {
    if (!framesetter_ || framesetter_->empty())
        return;
    if (!frame_ || frameSize_ != bounds().size) {
        frame_ = std::make_unique<lx::TextFrame>(*framesetter_, bounds().size);
        frameSize_ = bounds().size;
        setRunsKeysToRunRectWithFrameRef(*frame_);
    }
    frame_->draw(painter, pointOffset_);
    for (const auto& [rect, run] : runRectDictionary_) {
        if (run->isDrawSelf())
            run->drawRunWithRect(painter, rect.translated(pointOffset_.x, pointOffset_.y));
    }
}

void KXComMutiStyleTextView::setRunsKeysToRunRectWithFrameRef(const lx::TextFrame& frame) {
    runRectDictionary_.clear();
    for (const lx::TextFrameLine& line : frame.lines()) {
        double line_height = line.ascent + line.descent;
        for (const lx::TextGlyphRun& glyphs : line.runs) {
            auto run = std::dynamic_pointer_cast<KXComMutiTextRun>(glyphs.object);
            if (!run)
                continue;
            double x = line.origin.x + glyphs.offset;
            double height = run->isDrawSelf() ? line_height : glyphs.ascent + glyphs.descent;
            record(lx::Rect(x, line.origin.y - height, glyphs.width, height), run);
        }
    }
}

void KXComMutiStyleTextView::record(lx::Rect rect, const std::shared_ptr<KXComMutiTextRun>& run) {
    for (auto& entry : runRectDictionary_) {
        if (entry.first == rect) {
            entry.second = run;
            return;
        }
    }
    runRectDictionary_.emplace_back(rect, run);
}

void KXComMutiStyleTextView::tapInCerrentView(lx::Point location) {
    if (!clickOnlinkText_)
        return;
    // A view not drawn yet (a tap in its first frame, or a host that draws only on demand) lays
    // its runs out here, as drawing would.
    if (runRectDictionary_.empty() && framesetter_ && !framesetter_->empty())
        setRunsKeysToRunRectWithFrameRef(lx::TextFrame(*framesetter_, bounds().size));
    lx::Point point{location.x - pointOffset_.x, location.y - pointOffset_.y - kTapLift};
    std::shared_ptr<KXComMutiTextRun> hit;
    for (const auto& [rect, run] : runRectDictionary_) {
        if (rect.contains(point)) {
            hit = run;
            break;
        }
    }
    if (hit) {
        touchRun_ = hit;
        // An address found without a scheme ("www.") is reported, and kept, with "http://" in
        // front; one with another scheme keeps it, so that openers can refuse it.
        if (dynamic_cast<KXComMutiTextRunURL*>(hit.get()) &&
            hit->text().find("://") == std::string::npos)
            hit->setText("http://" + hit->text());
    }
    // The block may replace this view's model; it gets its own reference to the run.
    ClickBlock block = clickOnlinkText_;
    block(*this, hit);
}
