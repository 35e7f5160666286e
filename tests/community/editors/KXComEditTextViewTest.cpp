/*
 * Exercises the highlighting text view in a window. Each test starts from one view with two
 * registered words, a mention pattern and a topic pattern, and an Owner delegate that records what
 * the view reports and asks. The view is then driven either by the program (set_text and
 * updateEditTextView) or by simulated typing through TextInput after a tap focuses it. The tests
 * cover how matches are coloured and reported, the placeholder, the composed-character limit and
 * its notice, input-method composing, the return key action and the real length.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComEditTextView.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// The topic pattern's [^*]+ is greedy, so on a line with two topics it runs from the first hash to
// the last: in "#a# and #b#" it matches the whole string, which the real-length cases rely on.
const std::vector<std::string> kPatterns = {"(@[^ ]+)", "(#([^*]+)#)"};

// Answers like the post editor: the matched words stay, the rest go.
struct Owner : KXComEditTextViewDelegate {
    // Every matching pass is logged, so tests read the latest with reported.back(); handing the
    // list back unchanged is what lets checkWords shrink once a word stops matching.
    std::optional<std::vector<std::string>> editTextViewDidUpdate_matchWords(
        KXComEditTextView&,
        const std::vector<std::string>& matched) override {
        reported.push_back(matched);
        return matched;
    }
    // Logs each replacement the view asks about and keeps the completion for a test to call later;
    // only the literal "refused" is turned down.
    bool editTextView_shouldChangeTextInRange_replacementText_complection(
        KXComEditTextView&,
        TextRange,
        const std::string& replacement,
        std::function<void()> complection) override {
        asked.push_back(replacement);
        later = std::move(complection);
        return replacement != "refused";
    }
    std::vector<std::vector<std::string>> reported;
    std::vector<std::string> asked;
    std::function<void()> later;
};

class KXComEditTextViewTest : public KXComUiTest {
protected:
    // Each test starts with "@Ann" and "#王者#" registered, both patterns, the fixture's Owner as
    // delegate, and the view in the window so a tap can focus it.
    void SetUp() override {
        KXComUiTest::SetUp();
        view = KXComEditTextView::initWithFrame_checkWords_regularExStrArray(
            Rect(0, 100, 375, 120), {"@Ann", "#王者#"}, kPatterns);
        view->editDelegate = owner;
        window().add_subview(view);
    }
    void TearDown() override {
        view->resign_first_responder();
        KXComUiTest::TearDown();
    }
    void focus() { ASSERT_TRUE(driver().tap(view)); }
    // Reads one character's colour by index from 0: in "@Ann 你好 @Ann" the second mention spans 8
    // to 11, so index 9 is inside it and index 5, 你, is outside any match.
    Color colour_at(std::size_t index) const { return view->attributed_text().color_at(index); }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<KXComEditTextView> view;
    const Color blue = KXComTools::colorWithHexString("#4A90E2");
};

TEST_F(KXComEditTextViewTest, ColoursEveryOccurrenceAndReportsEachWordOnce) {
    view->set_text("@Ann 你好 @Ann 和 @Ann #王者#");
    view->updateEditTextView();
    EXPECT_EQ(colour_at(0), blue);
    EXPECT_EQ(colour_at(9), blue);  // the second @Ann
    EXPECT_EQ(colour_at(5), Color::black());
    // Three "@Ann" and one topic give two units, one for each word, the first at the first "@Ann":
    // location 0, length 4.
    ASSERT_EQ(view->highLightUnits().size(), 2u);
    EXPECT_EQ(view->highLightUnits()[0].range, (TextRange{0, 4}));
    EXPECT_EQ(owner->reported.back(), (std::vector<std::string>{"@Ann", "#王者#"}));
}

TEST_F(KXComEditTextViewTest, DeletingIntoAMentionDropsTheWord) {
    focus();
    TextInput::insert_text("hi @Ann");
    EXPECT_EQ(colour_at(4), blue);
    TextInput::delete_backward();
    // One backspace leaves "@An", which the mention pattern still matches but which equals no
    // registered word, so nothing is reported and the word leaves checkWords.
    EXPECT_EQ(owner->reported.back(), std::vector<std::string>{});
    EXPECT_EQ(view->checkWords, std::vector<std::string>{});
    EXPECT_EQ(colour_at(4), Color::black());
}

TEST_F(KXComEditTextViewTest, AnEmptyTextIsNotHighlightedAndShowsThePlaceholder) {
    view->placeholderLabel()->set_text(" 写点什么吧");
    view->updateEditTextView();
    EXPECT_TRUE(owner->reported.empty());
    EXPECT_FALSE(view->placeholderLabel()->is_hidden());
    // A text of one space still counts as empty for the placeholder.
    view->set_text(" ");
    view->updateEditTextView();
    EXPECT_FALSE(view->placeholderLabel()->is_hidden());
    view->set_text("a");
    view->updateEditTextView();
    EXPECT_TRUE(view->placeholderLabel()->is_hidden());
}

TEST_F(KXComEditTextViewTest, RefusesInputPastTheLimitWithANotice) {
    view->maxTextLenght = 5;
    focus();
    TextInput::insert_text("ab👍🏽d");  // 4 characters: the emoji counts once
    TextInput::insert_text("e");
    // The emoji with its skin-tone modifier counts as one, so "ab👍🏽de" is 5, exactly the limit,
    // and no notice shows yet.
    EXPECT_EQ(Text::composed_count(view->text()), 5u);
    EXPECT_TRUE(view->noticeLabel()->is_hidden());
    TextInput::insert_text("f");
    EXPECT_EQ(view->text(), "ab👍🏽de");
    EXPECT_FALSE(view->noticeLabel()->is_hidden());
    // A second notice before the first is gone stays its full time.
    driver().advance(0.5);
    // True means over the limit, and the call raises the notice again: "123456" is 6 against 5.
    // Raised at 0.5 s, it is still up at 1.0 s and gone by 1.4 s.
    EXPECT_TRUE(view->checkMaxLength("123456"));
    driver().advance(0.5);
    EXPECT_FALSE(view->noticeLabel()->is_hidden());
    driver().advance(0.4);
    EXPECT_TRUE(view->noticeLabel()->is_hidden());
    // Replacing a selection counts what the replacement takes away.
    view->set_selected_range({0, 2});
    // The selection {0, 2} covers "ab", so "xy" takes away as many characters as it adds and the
    // total stays 5.
    TextInput::insert_text("xy");
    EXPECT_EQ(view->text(), "xy👍🏽de");
    // Deleting is allowed; the owner is asked about insertions only.
    TextInput::delete_backward();
    // "f" is missing because the limit refused it before the owner was asked, and the backspace
    // was not asked about.
    EXPECT_EQ(owner->asked, (std::vector<std::string>{"ab👍🏽d", "e", "xy"}));
    // The argument is judged on its own, not added to the 4 characters left: "12345" is exactly
    // the limit and passes.
    EXPECT_FALSE(view->checkMaxLength(""));
    EXPECT_FALSE(view->checkMaxLength("12345"));
}

// "Z" and `marks` combining acute accents: one composed character however many there are.
std::string letter_with_marks(size_t marks) {
    std::string text = "Z";
    for (size_t i = 0; i < marks; ++i)
        text += "\u0301";
    return text;
}

TEST_F(KXComEditTextViewTest, RefusesAnOutsizedCharacterAndTooManyBytesWithTheNotice) {
    focus();
    TextInput::insert_text(letter_with_marks(31));  // one character, but one mark too many
    EXPECT_EQ(view->text(), "");
    EXPECT_FALSE(view->noticeLabel()->is_hidden());
    TextInput::insert_text(letter_with_marks(29));
    // Each typed mark joins the letter before it: 29 plus 1 makes 30 and is taken; the next would
    // make 31 and is refused.
    TextInput::insert_text("\u0301");
    TextInput::insert_text("\u0301");
    EXPECT_EQ(view->text(), letter_with_marks(30));
    EXPECT_TRUE(view->checkMaxLength(letter_with_marks(31)));

    // Two characters of 25 bytes each pass what a limit of two allows.
    view->set_text("");
    view->maxTextLenght = 2;
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // Two families are only two characters but 50 bytes and are refused; one family and "a" make
    // 26 bytes and go in, so bytes are capped as well.
    TextInput::insert_text(family + family);
    EXPECT_EQ(view->text(), "");
    TextInput::insert_text(family + "a");
    EXPECT_EQ(view->text(), family + "a");
}

TEST_F(KXComEditTextViewTest, AZeroLimitLocksEditingButNotTheProgram) {
    // A zero limit stops the user's typing and even deleting, yet neither set_text nor
    // updateEditTextView cuts a longer text, unlike the limit of 3 below.
    view->maxTextLenght = 0;
    view->set_text("by the program, longer than zero");
    view->updateEditTextView();
    EXPECT_EQ(view->text(), "by the program, longer than zero");
    focus();
    TextInput::insert_text("x");
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "by the program, longer than zero");
}

TEST_F(KXComEditTextViewTest, CutsAnOverLongTextAtAWholeCharacter) {
    view->maxTextLenght = 3;
    // Cut to three composed characters, the emoji keeps its skin-tone modifier: "a", "b", "👍🏽".
    view->set_text("ab👍🏽cd");
    view->updateEditTextView();
    EXPECT_EQ(view->text(), "ab👍🏽");
    view->set_text("abe\u0301f");  // e and its combining accent are one character
    view->maxTextLenght = 3;
    view->updateEditTextView();
    EXPECT_EQ(view->text(), "abe\u0301");
}

TEST_F(KXComEditTextViewTest, NothingIsCutWhileTheInputMethodComposes) {
    view->maxTextLenght = 5;
    focus();
    TextInput::insert_text("ab");
    // While text is marked by the input method, updateEditTextView leaves "abnih" at 5 characters
    // against a limit of 3.
    TextInput::set_marked_text("ni");
    TextInput::set_marked_text("nih");
    view->maxTextLenght = 3;
    view->updateEditTextView();
    EXPECT_EQ(view->text(), "abnih");
    // Committing replaces the composing text and the limit holds again.
    TextInput::insert_text("你");
    EXPECT_EQ(view->text(), "ab你");
    TextInput::insert_text("好");
    EXPECT_EQ(view->text(), "ab你");
}

TEST_F(KXComEditTextViewTest, TheOwnerDecidesAndMayRunTheChangeHandlingAgain) {
    focus();
    TextInput::insert_text("refused");
    EXPECT_EQ(view->text(), "");
    TextInput::insert_text("@Ann");
    const auto passes = owner->reported.size();
    ASSERT_TRUE(owner->later);
    // Running the kept completion reruns the change handling, which reports the matched words once
    // more.
    owner->later();
    EXPECT_EQ(owner->reported.size(), passes + 1);
    // The completion holds the view weakly.
    auto later = owner->later;
    view->resign_first_responder();
    view->remove_from_superview();
    view.reset();
    later();
    // A fresh view keeps TearDown's resign_first_responder call from reaching a null pointer.
    view = KXComEditTextView::initWithFrame(Rect(0, 0, 10, 10));
}

TEST_F(KXComEditTextViewTest, AReturnActionTakesTheReturnKey) {
    focus();
    TextInput::insert_text("一");
    TextInput::press_return();
    EXPECT_EQ(view->text(), "一\n");
    int returns = 0;
    view->returnKeyAction = [&] { ++returns; };
    // Once an action is set, the return key calls it and inserts nothing.
    TextInput::press_return();
    EXPECT_EQ(returns, 1);
    // A typed line break still goes in.
    TextInput::insert_text("\n");
    EXPECT_EQ(view->text(), "一\n\n");
    EXPECT_EQ(returns, 1);
}

TEST_F(KXComEditTextViewTest, RealLengthLeavesOutRegisteredWordsOnce) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::int64_t length;
    };
    // Trimmed of spaces at both ends, then each registered word equal to a match is subtracted
    // once, never below zero: "  @Ann hello " trims to 10, minus 4 gives 6; in "#@Ann#" the topic
    // match is 6 and the mention match "@Ann#" is 5, so 6 − 11 is held at 0.
    const std::vector<Case> cases = {
        {"  @Ann hello ", {"@Ann"}, 6},
        // Listed twice, deducted once.
        {"  @Ann hello ", {"@Ann", "@Ann"}, 6},
        // The topic pattern spans both topics and equals neither word.
        {"#a# and #b#", {"#a#", "#b#"}, 11},
        {"#王者#abc", {"#王者#"}, 3},
        {"@Ann", {"@Ann"}, 0},
        // Matches of both patterns may cover the same characters; never below zero.
        {"#@Ann#", {"#@Ann#", "@Ann#"}, 0},
        {"   ", {}, 0},
    };
    for (const auto& c : cases) {
        view->checkWords = c.words;
        view->set_text(c.text);
        EXPECT_EQ(view->getRealTextLength(), c.length) << c.text;
    }
}

}  // namespace
}  // namespace lx::test
