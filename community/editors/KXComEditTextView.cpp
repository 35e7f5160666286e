/*
 * Implements the editor's text view. The factory compiles the patterns case-insensitively and
 * makes the view its own text-view delegate, passing events on to the weakly held editDelegate.
 * Every change goes through textViewDidChange, which recolours the check words, updates the
 * placeholder and, once no composition is open, cuts the text to maxTextLenght. Incoming edits are
 * screened in text_view_should_change_text. Going over the limit shows a notice label that a main
 * run-loop timer hides after kNoticeSeconds. getRealTextLength reports the trimmed length less the
 * registered words that the patterns match.
 */
#include "community/editors/KXComEditTextView.h"

#include <algorithm>
#include <set>

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "services/community/common/CommunityTextLimit.h"

namespace {

constexpr lx::Color kSystemBlue = lx::Color::rgb255(0, 122, 255);

std::int64_t length_of(const std::string& text) {
    return KXComTools::getStringLengthWithString(text);
}

// A text past the limit in characters, or past the other bounds of a community text.
bool over(const std::string& text, double limit, std::int64_t not_counted = 0) {
    // The limit is clamped into 0 to 1e9 before the cast, so a negative or huge double cannot wrap
    // the size_t. not_counted takes away text still being composed. For example, with a limit of
    // 10, a candidate of length 12 with 3 composing is 9 and passes.
    const auto characters = static_cast<std::size_t>(std::clamp(limit, 0.0, 1e9));
    return !CommunityTextLimit::holds(text, characters) ||
           double(length_of(text) - not_counted) > limit;
}

}  // namespace

std::shared_ptr<KXComEditTextView> KXComEditTextView::initWithFrame_checkWords_regularExStrArray(
    lx::Rect frame,
    std::vector<std::string> checkWords,
    const std::vector<std::string>& patterns) {
    auto view = lx::View::make<KXComEditTextView>(frame);
    for (const auto& pattern : patterns) {
        // A pattern that does not compile is left out.
        if (auto regex = lx::Regex::compile(pattern, {.case_insensitive = true}))
            view->regularExpressionArray_.push_back(std::move(*regex));
    }
    view->checkWords = std::move(checkWords);
    // The view is its own delegate, so its handlers below receive every edit and pass what is
    // needed on to editDelegate.
    view->set_delegate(std::static_pointer_cast<lx::TextViewDelegate>(view));
    return view;
}

std::shared_ptr<KXComEditTextView> KXComEditTextView::initWithFrame(lx::Rect frame) {
    return initWithFrame_checkWords_regularExStrArray(frame, {}, {});
}

KXComEditTextView::KXComEditTextView(lx::Rect frame) : lx::TextView(frame) {
    set_text_color(lx::Color::black());
    set_font(lx::Font::system(20));

    noticeLabel_ = lx::View::make<lx::Label>(bounds());
    noticeLabel_->set_font(KXComResources::font(14));
    noticeLabel_->set_text(KXComResources::string("kx_com_contentTooLong", "抱歉，内容过长"));
    noticeLabel_->set_text_alignment(lx::TextAlignment::Center);
    noticeLabel_->set_text_color(kSystemBlue);
    noticeLabel_->set_background_color(lx::Color::light_gray());
    noticeLabel_->set_hidden(true);
    noticeLabel_->set_user_interaction_enabled(false);
    add_subview(noticeLabel_);

    // The placeholder sits 5 points above the top so that its 40-point height centers on the first
    // line.
    placeholderLabel_ = lx::View::make<lx::Label>(lx::Rect(5, -5, frame.width(), 40));
    placeholderLabel_->set_font(KXComResources::font(15));
    placeholderLabel_->set_background_color(lx::Color::clear());
    placeholderLabel_->set_text_color(lx::Color::gray());
    // Touches reach the text under it.
    placeholderLabel_->set_user_interaction_enabled(false);
    add_subview(placeholderLabel_);
}

KXComEditTextView::~KXComEditTextView() {
    // A pending notice timer is cancelled so it does not fire after the view is gone.
    if (noticeTimer_)
        lx::RunLoop::main().cancel_timer(*noticeTimer_);
}

const std::vector<std::string>& KXComEditTextView::postPatterns() {
    static const std::vector<std::string> patterns = {
        "(@[^ ]+)", "(#([^*]+)#)",
        "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?"
        "(/[a-zA-Z0-9\\,\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
        "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?"
        "(/[a-zA-Z0-9\\,\\.\\-~!@#$%^&*+?:_/=<>]*)?)"};
    return patterns;
}

void KXComEditTextView::updateEditTextView() {
    textViewDidChange();
    matchWordsWithTextColor();
}

// Highlighting ------------------------------------------------------------------------------

void KXComEditTextView::matchWordsWithTextColor() {
    // An empty text is not restyled: units_ keeps its earlier value and the owner is not told.
    if (text().empty())
        return;
    // When getCheckWords is set, it replaces the stored list before every recolouring.
    if (getCheckWords)
        checkWords = getCheckWords();
    updateiOS7AndLaterTextWithColor_checkWords_completion(
        KXComTools::colorWithHexString(kHighlightColor), checkWords,
        [this](std::vector<KXComHighLightTextUnit> units) {
            units_ = std::move(units);
            auto owner = editDelegate.lock();
            if (!owner)
                return;
            std::vector<std::string> matched;
            for (const auto& unit : units_)
                matched.push_back(unit.text);
            // The owner may return a new list of words; returning nothing keeps the current one.
            if (auto words = owner->editTextViewDidUpdate_matchWords(*this, matched))
                checkWords = std::move(*words);
        });
}

void KXComEditTextView::updateiOS7AndLaterTextWithColor_checkWords_completion(
    lx::Color color,
    const std::vector<std::string>& words,
    const std::function<void(std::vector<KXComHighLightTextUnit>)>& completion) {
    const std::string current = text();
    // The whole text is first restyled black in the current font, so highlights from an earlier
    // pass never linger.
    lx::AttributedText styled(current, font(), lx::Color::black());
    std::vector<KXComHighLightTextUnit> units;
    for (const auto& word : words) {
        if (word.empty())
            continue;
        // Literal, case-sensitive matching: the words are other users' names.
        bool first = true;
        // The search resumes after each match's end, so overlapping occurrences are skipped. For
        // example, "aa" in "aaa" matches only at 0.
        for (auto at = current.find(word); at != std::string::npos;
             at = current.find(word, at + word.size())) {
            const lx::TextRange range =
                lx::Text::utf16_range_for_bytes(current, lx::ByteRange{at, word.size()});
            styled.set_color(range, color);
            // One unit is kept per distinct word, at its first occurrence, even when the list
            // repeats a word.
            const bool known = std::any_of(units.begin(), units.end(),
                                           [&](const auto& unit) { return unit.text == word; });
            if (first && !known)
                units.push_back(KXComHighLightTextUnit::textUnitWithText_font_textColor_range(
                    word, font(), color, range));
            first = false;
        }
    }
    set_attributed_text(std::move(styled));
    // The words may be this view's own list, which the completion may replace.
    if (completion)
        completion(std::move(units));
}

// Editing -----------------------------------------------------------------------------------

bool KXComEditTextView::text_view_should_change_text(lx::TextView&,
                                                     lx::TextRange range,
                                                     const std::string& replacement) {
    // With no positive limit, every change is refused, deletions included, because this test comes
    // before the empty-replacement one.
    if (maxTextLenght <= 0)
        return false;
    // A deletion only shortens the text, so it passes without the length check.
    if (replacement.empty())
        return true;
    // The text as it would be, less what the input method is still composing elsewhere.
    std::string candidate = text();
    const lx::ByteRange bytes = lx::Text::byte_range_for_utf16(candidate, range);
    std::int64_t composing = 0;
    // Composing text counts only when it lies wholly outside the range being replaced; otherwise
    // the replacement itself covers it.
    if (auto marked = marked_range();
        marked && (marked->end() <= range.location || marked->location >= range.end()))
        composing = length_of(lx::Text::substring(candidate, *marked));
    candidate.replace(bytes.offset, bytes.length, replacement);
    if (over(candidate, maxTextLenght, composing)) {
        doShowPlaceHolderLabel();
        return false;
    }
    // An accepted edit hides any notice at once.
    hiddenTextView();
    auto owner = editDelegate.lock();
    if (!owner)
        return true;
    std::weak_ptr<KXComEditTextView> weak =
        std::static_pointer_cast<KXComEditTextView>(shared_from_this());
    // The owner has the final say. Its completion runs the change handling again through a weak
    // pointer, which a destroyed view skips.
    return owner->editTextView_shouldChangeTextInRange_replacementText_complection(
        *this, range, replacement, [weak] {
            if (auto self = weak.lock())
                self->textViewDidChange();
        });
}

void KXComEditTextView::text_view_did_change(lx::TextView&) {
    textViewDidChange();
}

void KXComEditTextView::textViewDidChange() {
    matchWordsWithTextColor();
    showPlaceHolderLabelWithTextView();
    // While the input method is composing, the cut waits, so it never splits characters that are
    // not yet final.
    if (has_marked_text())
        return;
    // For example, with a limit of 10 and a text of length 12, the notice shows and the text keeps
    // only the whole characters that composed_prefix allows for 10.
    if (maxTextLenght > 0 && double(length_of(text())) > maxTextLenght) {
        doShowPlaceHolderLabel();
        // Cut after the last whole character within the limit, never inside one.
        set_text(lx::Text::composed_prefix(text(), std::size_t(maxTextLenght)));
        // The shortened text is recoloured, since units_ and the highlights were built from the
        // longer one.
        matchWordsWithTextColor();
    }
}

void KXComEditTextView::text_view_did_change_selection(lx::TextView&) {
    showPlaceHolderLabelWithTextView();
    if (auto owner = editDelegate.lock())
        owner->editTextViewDidChangeSelection(*this);
}

void KXComEditTextView::text_view_did_end_editing(lx::TextView&) {
    if (text().empty())
        placeholderLabel_->set_hidden(false);
    if (auto owner = editDelegate.lock())
        owner->editTextViewDidEndEditing(*this);
}

void KXComEditTextView::press_return() {
    // Without an action, or while not editing, the return key keeps the text view's own behaviour.
    if (!returnKeyAction || !is_editing()) {
        lx::TextView::press_return();
        return;
    }
    // A copy: the action may clear the text, or the block itself.
    auto action = returnKeyAction;
    action();
}

void KXComEditTextView::showPlaceHolderLabelWithTextView() {
    // A text of a single space still shows the placeholder.
    placeholderLabel_->set_hidden(!text().empty() && text() != " ");
}

// Too-long notice ---------------------------------------------------------------------------

bool KXComEditTextView::checkMaxLength(const std::string& candidate) {
    // An empty candidate never counts as too long.
    if (candidate.empty() || !over(candidate, maxTextLenght))
        return false;
    doShowPlaceHolderLabel();
    return true;
}

void KXComEditTextView::doShowPlaceHolderLabel() {
    // Subviews do not move with the content offset here, so the bounds' origin is the part of
    // the text in view.
    noticeLabel_->set_frame(lx::Rect(0, 0, bounds().width(), bounds().height()));
    noticeLabel_->set_hidden(false);
    // A notice shown again stays its full time.
    if (noticeTimer_)
        lx::RunLoop::main().cancel_timer(*noticeTimer_);
    std::weak_ptr<KXComEditTextView> weak =
        std::static_pointer_cast<KXComEditTextView>(shared_from_this());
    // The handle is cleared before hiding, so a later notice does not try to cancel a timer that
    // has already fired.
    noticeTimer_ = lx::RunLoop::main().add_timer(kNoticeSeconds, [weak] {
        if (auto self = weak.lock()) {
            self->noticeTimer_.reset();
            self->hiddenTextView();
        }
    });
}

void KXComEditTextView::hiddenTextView() {
    noticeLabel_->set_hidden(true);
}

// Real length -------------------------------------------------------------------------------

std::int64_t KXComEditTextView::getRealTextLength() const {
    const std::string& current = text();
    // Each registered word counts once, however often the owner listed it.
    const std::set<std::string> words(checkWords.begin(), checkWords.end());
    std::int64_t deduction = 0;
    for (const auto& regex : regularExpressionArray_) {
        // For example, with checkWords {"@amy"}, the text "@amy hi" matches "(@[^ ]+)" as "@amy",
        // which is registered, so its length is deducted. The matches are searched in the
        // untrimmed text.
        for (const auto& match : regex.all_matches(current)) {
            if (words.contains(match.text()))
                deduction += length_of(match.text());
        }
    }
    // The result is floored at 0, so deductions can never make the length negative.
    return std::max<std::int64_t>(0, length_of(lx::Text::trim(current)) - deduction);
}
