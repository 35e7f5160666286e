#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/feeds/KXComMutiTextRun.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/RichText.h"

// The rich text of a post or comment: the text in a font, colour and line spacing, its
// tappable runs (addresses, and the topics and users named by the caller's check words) and the
// size it needs within a constraint. Built once by a class-level constructor, then only read;
// main thread. Positions count UTF-16 units.
class KXComMutiText {
public:
    using CheckWords = std::vector<std::string>;

    static std::shared_ptr<KXComMutiText> mutiTextWithSize_font_string_lineSpace_checkWords(
        lx::Size size,
        const lx::Font& font,
        const std::string& string,
        double line_space,
        const CheckWords& check_words);
    static std::shared_ptr<KXComMutiText>
    mutiTextWithSize_font_string_lineSpace_checkWords_textColor(lx::Size size,
                                                                const lx::Font& font,
                                                                const std::string& string,
                                                                double line_space,
                                                                const CheckWords& check_words,
                                                                lx::Color text_color);
    static std::shared_ptr<KXComMutiText>
    mutiTextWithSize_font_string_lineSpace_checkWords_textColor_highLightColor(
        lx::Size size,
        const lx::Font& font,
        const std::string& string,
        double line_space,
        const CheckWords& check_words,
        lx::Color text_color,
        lx::Color high_light_color);

    KXComMutiText() = default;
    // initWithString: no attributed text for an empty string.
    explicit KXComMutiText(const std::string& string);
    // A model of text already styled: the defaults, then that text (none when it is empty).
    // The set-up then lays it out: it sets the font over the whole and the runs over theirs,
    // and leaves the colours it was given. The plain `text` stays the caller's to set. Nothing
    // in the application builds one yet; kept for texts that arrive styled.
    static std::shared_ptr<KXComMutiText> initWithAttributedString(lx::RichText attributed);

    // The set-up: font, line breaks, line spacing, paragraph style, then runs and measure.
    // The string is not read: the text is already in the model.
    void setMutiTextWithSize_font_string_lineSpace_checkWords(lx::Size size,
                                                              const lx::Font& font,
                                                              const std::string& string,
                                                              double line_space,
                                                              const CheckWords& check_words);

    void setFont(const lx::Font& font);
    void setTextColor(lx::Color color);
    void setTextFont_forRange(const lx::Font& font, lx::TextRange range);
    void setTextColor_forRange(lx::Color color, lx::TextRange range);
    void setTextHighLightColor(lx::Color color) { textHighLightColor_ = color; }
    void setLineSpace(double line_space) { lineSpace_ = line_space; }
    void setLineBreakMode(int mode) { lineBreakMode_ = mode; }
    void setText(const std::string& text) { text_ = text; }
    // Owners that want room below the text (a whole long post in the detail screen) raise it.
    void setTextSize(lx::Size size) { textSize_ = size; }
    // Applies the paragraph style (line spacing) to the text.
    void reloadTextDataforRange(lx::TextRange range);
    // Makes the runs, the framesetter and the measure.
    void setHightLightAttributedTextWithSize_checkWords(lx::Size size,
                                                        const CheckWords& check_words);

    // The address runs, then the topic runs, then the user runs; a later run wins the
    // attributes where ranges overlap.
    static KXComMutiTextRuns createTextRunsWithAttString_font_highLightColor_checkWords(
        lx::RichText& text,
        const lx::Font& font,
        lx::Color high_light_color,
        const CheckWords& check_words);

    const std::string& text() const { return text_; }
    const lx::Font& font() const { return font_; }
    lx::Color textColor() const { return textColor_; }
    std::optional<lx::Color> textHighLightColor() const { return textHighLightColor_; }
    double lineSpace() const { return lineSpace_; }
    int lineBreakMode() const { return lineBreakMode_; }
    // Absent for an empty text.
    const std::optional<lx::RichText>& attributedText() const { return attributedText_; }
    // The finished text that views lay out and draw; absent until the set-up ran on a text.
    std::shared_ptr<const lx::RichText> framesetterRef() const { return framesetter_; }
    const KXComMutiTextRuns& runs() const { return runs_; }
    lx::Size textSize() const { return textSize_; }

private:
    // Every constructor: the model of the string, its colours set (the run colour first), then
    // the set-up, then the text.
    static std::shared_ptr<KXComMutiText> make(lx::Size size,
                                               const lx::Font& font,
                                               const std::string& string,
                                               double line_space,
                                               const CheckWords& check_words,
                                               std::optional<lx::Color> text_color,
                                               std::optional<lx::Color> high_light_color);

    std::string text_;
    lx::Font font_ = lx::Font::system(13);
    lx::Color textColor_ = lx::Color::black();
    std::optional<lx::Color> textHighLightColor_;
    double lineSpace_ = 2.0;
    int lineBreakMode_ = 0;
    std::optional<lx::RichText> attributedText_;
    std::shared_ptr<const lx::RichText> framesetter_;
    KXComMutiTextRuns runs_;
    lx::Size textSize_;
};
