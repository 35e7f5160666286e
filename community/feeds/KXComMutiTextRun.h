#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/RichText.h"

namespace lx {
class Painter;
}

// A tappable piece of a rich text (an address, a topic, a user mention, an inline image). It
// marks its range in the text as the range's run object, so a view finds it again under a
// finger. Runs are shared by the model and the views that show it; main thread.
class KXComMutiTextRun : public lx::TextRunObject,
                         public std::enable_shared_from_this<KXComMutiTextRun> {
public:
    KXComMutiTextRun() = default;
    // initWithText_font_textColor_range.
    KXComMutiTextRun(std::string text, lx::Font font, lx::Color color, lx::TextRange range);
    ~KXComMutiTextRun() override = default;

    virtual const char* class_name() const { return "KXComMutiTextRun"; }

    // Marks the range as this run's, in its colour and font.
    virtual void decorateToAttributedString_range(lx::RichText& text, lx::TextRange range);
    // Runs that draw their own content (inline images) draw it here.
    virtual void drawRunWithRect(lx::Painter& painter, lx::Rect rect);

    bool isDrawSelf() const { return drawSelf_; }
    void setDrawSelf(bool draw_self) { drawSelf_ = draw_self; }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const lx::Font& font() const { return font_; }
    void setFont(lx::Font font) { font_ = std::move(font); }
    lx::Color textColor() const { return textColor_; }
    void setTextColor(lx::Color color) { textColor_ = color; }
    lx::TextRange range() const { return range_; }
    void setRange(lx::TextRange range) { range_ = range; }

protected:
    // The ranges where the word stands in the text, left to right and not overlapping. Words
    // are users' and topics' names: they are matched as they are written, never as patterns.
    static std::vector<lx::TextRange> literal_ranges(const lx::RichText& text,
                                                     std::string_view word);

    // One decorated run of kind Run for each place of each check word that passes the filter
    // (a word listed twice gives its runs twice); the run's text is the check word.
    template <class Run, class Filter>
    static std::vector<std::shared_ptr<KXComMutiTextRun>> check_word_runs(
        lx::RichText& text,
        const lx::Font& font,
        lx::Color color,
        const std::vector<std::string>& words,
        Filter passes) {
        std::vector<std::shared_ptr<KXComMutiTextRun>> runs;
        for (const std::string& word : words) {
            if (!passes(word))
                continue;
            for (lx::TextRange range : literal_ranges(text, word)) {
                auto run = std::make_shared<Run>(word, font, color, range);
                run->decorateToAttributedString_range(text, range);
                runs.push_back(std::move(run));
            }
        }
        return runs;
    }

private:
    bool drawSelf_ = false;
    std::string text_;
    lx::Font font_ = lx::Font::system(15);
    lx::Color textColor_ = lx::Color::rgb(0, 0, 1);
    lx::TextRange range_;
};

using KXComMutiTextRuns = std::vector<std::shared_ptr<KXComMutiTextRun>>;
