#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "community/feeds/KXComMutiText.h"
#include "platform/graphics/TextFrame.h"
#include "platform/ui/View.h"

// Shows one KXComMutiText and reports taps: the run under the finger, or none. It draws the
// model's text from its top-left corner and remembers where each run was drawn; its owner
// sizes it from the model's textSize. There is no pressed highlight. Main thread.
class KXComMutiStyleTextView : public lx::View {
public:
    // Called on every tap with the view and the tapped run (null when none was hit).
    using ClickBlock =
        std::function<void(KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>&)>;

    explicit KXComMutiStyleTextView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComMutiStyleTextView"; }

    // Takes the model's text, runs, font, spacing and colour, and redraws.
    void setMutiStyleTextViewWithMutiText(const KXComMutiText& text);
    void setText(const std::string& text);
    void setClickOnlinkText(ClickBlock block) { clickOnlinkText_ = std::move(block); }
    // Moves the drawn text by the offset (right and down) and the taps with it, so a run is hit
    // where it shows. Nothing in the application moves a text yet; kept for an owner that
    // indents its text without laying it out again.
    lx::Point pointOffset() const { return pointOffset_; }
    void setPointOffset(lx::Point offset);

    const std::string& text() const { return text_; }
    const KXComMutiTextRuns& runs() const { return runs_; }
    const std::shared_ptr<KXComMutiTextRun>& touchRun() const { return touchRun_; }
    // Where each run was laid out last, in record order: each rectangle reaches from a glyph
    // run's baseline up by its ascent plus descent. The rectangles leave out `pointOffset`.
    const std::vector<std::pair<lx::Rect, std::shared_ptr<KXComMutiTextRun>>>& runRects() const {
        return runRectDictionary_;
    }

    // Records the runs' hit areas in `frame`, the layout the view draws (runRects), in place of
    // those of the last drawing.
    void setRunsKeysToRunRectWithFrameRef(const lx::TextFrame& frame);
    // The hit test and report of a tap at a point of the view.
    void tapInCerrentView(lx::Point location);

    void draw(lx::Painter& painter) override;
    std::string visible_text() const override { return text_; }

private:
    void record(lx::Rect rect, const std::shared_ptr<KXComMutiTextRun>& run);

    ClickBlock clickOnlinkText_;
    std::string text_;
    std::shared_ptr<const lx::RichText> framesetter_;
    // The text laid out for the size it was drawn at, kept until the text or the size changes.
    std::unique_ptr<lx::TextFrame> frame_;
    lx::Size frameSize_;
    lx::Font font_ = lx::Font::system(13);
    lx::Color textColor_ = lx::Color::black();
    double lineSpace_ = 2.0;
    lx::Point pointOffset_;
    KXComMutiTextRuns runs_;
    std::vector<std::pair<lx::Rect, std::shared_ptr<KXComMutiTextRun>>> runRectDictionary_;
    std::shared_ptr<KXComMutiTextRun> touchRun_;
};
