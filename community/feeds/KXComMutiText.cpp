/*
 * Builds the rich-text model of a post. The constructor styles the string with the default font
 * and black. `make` then sets the run and text colours, and the set-up applies font and line
 * spacing, decorates the address, topic and user runs into the attributed text, copies it as the
 * framesetter and measures it. Views read only that copy, the runs and `textSize`, so every change
 * to the attributed text has to come before the copy. An empty string leaves no attributed text,
 * and then no runs, no framesetter and a `textSize` at its default.
 */
#include "community/feeds/KXComMutiText.h"

#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunTopic.h"
#include "community/feeds/KXComMutiTextRunURL.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/TextFrame.h"

namespace {

// Run colour used when the caller gives no highlight colour.
constexpr const char* kRunColor = "#507DAF";
// Added to the width of a text that fits on one line.
constexpr double kOneLineWidthPad = 2.0;

lx::TextRange whole(const lx::RichText& text) {
    return {0, text.length()};
}

}  // namespace

std::shared_ptr<KXComMutiText> KXComMutiText::make(lx::Size size,
                                                   const lx::Font& font,
                                                   const std::string& string,
                                                   double line_space,
                                                   const CheckWords& check_words,
                                                   std::optional<lx::Color> text_color,
                                                   std::optional<lx::Color> high_light_color) {
    auto model = std::make_shared<KXComMutiText>(string);
    // Set before the set-up, which fills in `kRunColor` only when no highlight colour is present.
    if (high_light_color)
        model->setTextHighLightColor(*high_light_color);
    // Applied to the whole text before the runs are decorated, so each run's own colour overrides
    // it within its range.
    if (text_color)
        model->setTextColor(*text_color);
    model->setMutiTextWithSize_font_string_lineSpace_checkWords(size, font, string, line_space,
                                                                check_words);
    // The set-up never reads the string, so the plain text is stored only here.
    model->setText(string);
    return model;
}

std::shared_ptr<KXComMutiText> KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords(
    lx::Size size,
    const lx::Font& font,
    const std::string& string,
    double line_space,
    const CheckWords& check_words) {
    return make(size, font, string, line_space, check_words, std::nullopt, std::nullopt);
}

std::shared_ptr<KXComMutiText>
KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
    lx::Size size,
    const lx::Font& font,
    const std::string& string,
    double line_space,
    const CheckWords& check_words,
    lx::Color text_color) {
    return make(size, font, string, line_space, check_words, text_color, std::nullopt);
}

std::shared_ptr<KXComMutiText>
KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor_highLightColor(
    lx::Size size,
    const lx::Font& font,
    const std::string& string,
    double line_space,
    const CheckWords& check_words,
    lx::Color text_color,
    lx::Color high_light_color) {
    return make(size, font, string, line_space, check_words, text_color, high_light_color);
}

KXComMutiText::KXComMutiText(const std::string& string) {
    // An empty string leaves `attributedText_` absent, and every later setter and the set-up then
    // skip their work.
    if (!string.empty())
        attributedText_.emplace(string, font_, textColor_);
}

std::shared_ptr<KXComMutiText> KXComMutiText::initWithAttributedString(lx::RichText attributed) {
    auto model = std::make_shared<KXComMutiText>();
    if (!attributed.empty())
        model->attributedText_ = std::move(attributed);
    return model;
}

void KXComMutiText::setMutiTextWithSize_font_string_lineSpace_checkWords(
    lx::Size size,
    const lx::Font& font,
    const std::string& /*string*/,
    double line_space,
    const CheckWords& check_words) {
    setFont(font);
    // Only stored; nothing in this file reads the break mode.
    setLineBreakMode(0);
    setLineSpace(line_space);
    // The spacing has to be in the attributed text before measuring, because the measure reads it
    // back from there.
    if (attributedText_)
        reloadTextDataforRange(whole(*attributedText_));
    setHightLightAttributedTextWithSize_checkWords(size, check_words);
}

void KXComMutiText::setFont(const lx::Font& font) {
    font_ = font;
    if (attributedText_)
        setTextFont_forRange(font, whole(*attributedText_));
}

void KXComMutiText::setTextColor(lx::Color color) {
    textColor_ = color;
    if (attributedText_)
        setTextColor_forRange(color, whole(*attributedText_));
}

void KXComMutiText::setTextFont_forRange(const lx::Font& font, lx::TextRange range) {
    if (attributedText_ && !attributedText_->empty())
        attributedText_->set_font(range, font);
}

void KXComMutiText::setTextColor_forRange(lx::Color color, lx::TextRange range) {
    if (attributedText_ && !attributedText_->empty())
        attributedText_->set_color(range, color);
}

// The range is ignored; the spacing always covers the whole text.
void KXComMutiText::reloadTextDataforRange(lx::TextRange) {
    // The text is one paragraph: its style covers the whole. Words always wrap.
    if (attributedText_ && !attributedText_->empty())
        attributedText_->set_line_spacing(lineSpace_);
}

void KXComMutiText::setHightLightAttributedTextWithSize_checkWords(lx::Size size,
                                                                   const CheckWords& check_words) {
    if (!attributedText_ || attributedText_->empty())
        return;
    double line_spacing = attributedText_->line_spacing();
    if (!textHighLightColor_)
        textHighLightColor_ = KXComTools::colorWithHexString(kRunColor);
    // The run search decorates `attributedText_` in place, so it has to run before the copy below
    // for the copy to carry the run colours and run objects.
    runs_ = createTextRunsWithAttString_font_highLightColor_checkWords(
        *attributedText_, font_, *textHighLightColor_, check_words);
    // A const copy shared with the views; later edits to `attributedText_` do not reach it.
    framesetter_ = std::make_shared<const lx::RichText>(*attributedText_);

    lx::TextFrame frame(*framesetter_, size);
    lx::Size suggested = frame.suggested_size();
    // With no lines, the suggested size is used as it is, without the added spacing.
    if (frame.lines().empty()) {
        textSize_ = suggested;
        return;
    }
    double width =
        frame.lines().size() == 1 ? frame.lines()[0].width + kOneLineWidthPad : size.width;
    textSize_ = {width, suggested.height + line_spacing};
}

KXComMutiTextRuns KXComMutiText::createTextRunsWithAttString_font_highLightColor_checkWords(
    lx::RichText& text,
    const lx::Font& font,
    lx::Color high_light_color,
    const CheckWords& check_words) {
    KXComMutiTextRuns runs =
        KXComMutiTextRunURL::runsWithAttributedString_font_textColor(text, font, high_light_color);
    // A braced list is evaluated left to right, so the topic runs are decorated before the user
    // runs, and a user run wins where the two overlap.
    for (auto& group :
         {KXComMutiTextRunTopic::runsWithAttributedString_font_textColor_checkWords(
              text, font, high_light_color, check_words),
          KXComMutiTextRunClickUser::runsWithAttributedString_font_textColor_checkWords(
              text, font, high_light_color, check_words)})
        runs.insert(runs.end(), group.begin(), group.end());
    return runs;
}
