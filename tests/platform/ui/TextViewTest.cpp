/*
 * Tests a multi-line TextView driven through TextInput. The fixture records the text at every
 * EditingChanged event. Its destructor resigns the view, so each test starts with nothing focused.
 * The tests cover line breaks, whole-character deletion, replacing a selection, snapping a
 * selection to composed characters, marked text, tap positions, delegate vetoes, placeholder and
 * colour ranges, and keeping the caret in view while scrolling.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "tests/platform/ui/TouchSequence.h"

namespace lx {
namespace {

struct TextViewTest : ::testing::Test {
    TextViewTest() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        view = View::make<TextView>(Rect(10, 10, 200, 100));
        view->add_action(ControlEventEditingChanged,
                         [this](Control&) { changes.push_back(view->text()); });
        root->add_subview(view);
    }
    ~TextViewTest() override { view->resign_first_responder(); }

    std::shared_ptr<View> root;
    std::shared_ptr<TextView> view;
    std::vector<std::string> changes;
    test::TouchSequence touches;
};

TEST_F(TextViewTest, TypingKeepsLineBreaksAndDeletingTakesWholeCharacters) {
    EXPECT_FALSE(TextInput::insert_text("x"));
    touches.tap({50, 50});
    ASSERT_TRUE(view->is_editing());
    // The "\r" is stored as "\n", and press_return inserts a second "\n".
    TextInput::insert_text("第一行\r");
    TextInput::press_return();
    TextInput::insert_text("👍🏽");
    EXPECT_EQ(view->text(), "第一行\n\n👍🏽");
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "第一行\n\n");
    // One entry for each typed insertion, the Return and the deletion, each showing the text after
    // that edit.
    EXPECT_EQ(changes, (std::vector<std::string>{"第一行\n", "第一行\n\n", "第一行\n\n👍🏽",
                                                 "第一行\n\n"}));
    // Set by the program: no change is sent.
    view->set_text("");
    // With the text empty, deleting has nothing to remove and sends no event, so the count stays
    // at 4.
    TextInput::delete_backward();
    EXPECT_EQ(changes.size(), 4u);
}

// Records what the view tells it; refuses replacements of `refused` and, for "#", edits the
// text itself the way an owner that inserts its own text does.
struct RecordingTextViewDelegate : TextViewDelegate {
    bool text_view_should_change_text(TextView& view,
                                      TextRange range,
                                      const std::string& replacement) override {
        // Each query is logged as "location,length:replacement", with locations in UTF-16 units.
        asked.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" +
                        replacement);
        // Edits the view from inside the query and then approves. The view keeps the delegate's
        // text rather than applying "#" on top of it.
        if (replacement == "#")
            view.set_text(view.text() + "#!");
        return replacement != refused;
    }
    void text_view_did_change(TextView& view) override { changes.push_back(view.text()); }
    void text_view_did_change_selection(TextView&) override { ++selections; }

    std::string refused = "no";
    std::vector<std::string> asked;
    std::vector<std::string> changes;
    int selections = 0;
};

TEST_F(TextViewTest, TypingReplacesTheSelectionAtTheCaret) {
    touches.tap({50, 50});
    TextInput::insert_text("abcdef");
    // {1,2} covers "bc". Typing "X" replaces it and leaves the caret after X, at {2,0}.
    view->set_selected_range({1, 2});
    TextInput::insert_text("X");
    EXPECT_EQ(view->text(), "aXdef");
    EXPECT_EQ(view->selected_range(), (TextRange{2, 0}));
    // {4,1} selects the final "f", and deleting removes just that selection.
    view->set_selected_range({4, 1});
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "aXde");
    // An empty selection at 1 deletes the character before it, the "a".
    view->set_selected_range({1, 0});
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "Xde");
    // At the start there is nothing to delete.
    view->set_selected_range({0, 0});
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "Xde");
}

TEST_F(TextViewTest, SelectionNeverSplitsAComposedCharacter) {
    // 1 + 4 + 1 = 6 units, and setting the text puts the caret at the end.
    view->set_text("a👍🏽b");  // the thumb with its skin tone is 4 UTF-16 units
    EXPECT_EQ(view->selected_range(), (TextRange{6, 0}));
    // Offset 2 falls inside the emoji, so the caret moves back to its start, 1. A range that
    // overlaps the emoji grows to cover it whole, giving {1,4}.
    view->set_selected_range({2, 0});
    EXPECT_EQ(view->selected_range(), (TextRange{1, 0}));
    view->set_selected_range({2, 1});
    EXPECT_EQ(view->selected_range(), (TextRange{1, 4}));
    // A location past the end is clamped to 6, with length 0.
    view->set_selected_range({40, 3});
    EXPECT_EQ(view->selected_range(), (TextRange{6, 0}));
    touches.tap({50, 50});
    // 5 is just after the emoji, so deleting removes all four of its units and leaves "ab".
    view->set_selected_range({5, 0});
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "ab");
}

TEST_F(TextViewTest, MarkedTextIsReplacedUntilCommitted) {
    touches.tap({50, 50});
    TextInput::insert_text("我");
    TextInput::set_marked_text("n");
    TextInput::set_marked_text("ni");
    EXPECT_EQ(view->text(), "我ni");
    // The composition sits after the one-unit "我", so its range is {1,2}.
    EXPECT_EQ(view->marked_range(), (TextRange{1, 2}));
    // Inserting replaces the marked range and commits, so no marked text remains.
    TextInput::insert_text("你");
    EXPECT_EQ(view->text(), "我你");
    EXPECT_FALSE(view->has_marked_text());
    // An empty composition takes the marked text away.
    TextInput::set_marked_text("h");
    TextInput::set_marked_text("");
    EXPECT_EQ(view->text(), "我你");
    EXPECT_FALSE(view->has_marked_text());
    // Leaving the view keeps what was composed as plain text.
    TextInput::set_marked_text("hao");
    view->resign_first_responder();
    EXPECT_EQ(view->text(), "我你hao");
    EXPECT_FALSE(view->has_marked_text());
}

TEST_F(TextViewTest, ATapPutsTheCaretAtTheNearestBoundary) {
    view->set_text("line one\nline two");
    // The view is at (10,10), so this tap lands at (2,4) inside it, left of the first character.
    touches.tap({12, 14});  // left of the first character of the first line
    ASSERT_TRUE(view->is_editing());
    EXPECT_EQ(view->selected_range(), (TextRange{0, 0}));
    const Rect second_line = view->caret_rect();
    // 9 is the start of "line two": 8 characters plus the newline.
    view->set_selected_range({9, 0});
    const double second_y = view->caret_rect().mid_y();
    EXPECT_GT(second_y, second_line.mid_y());
    // The far right of the second line: its end.
    touches.tap({205, 10 + second_y});
    EXPECT_EQ(view->selected_range(), (TextRange{17, 0}));
    const Rect end = view->caret_rect();
    // One point left of the end caret still snaps to 17, the nearest boundary.
    touches.tap({10 + end.x() - 1, 10 + end.mid_y()});
    EXPECT_EQ(view->selected_range(), (TextRange{17, 0}));
    // A point far below the text gives the end.
    EXPECT_EQ(view->position_at({view->bounds().width(), 1000}), 17u);
}

TEST_F(TextViewTest, TheDelegateDecidesEveryChange) {
    auto delegate = std::make_shared<RecordingTextViewDelegate>();
    view->set_delegate(delegate);
    touches.tap({50, 50});
    TextInput::insert_text("ab");
    TextInput::insert_text("no");
    TextInput::set_marked_text("no");
    EXPECT_EQ(view->text(), "ab");
    TextInput::delete_backward();
    // "ab" is accepted at {0,0}. "no" is asked and refused, both as typed text and as marked text
    // at {2,0}. The deletion asks for {1,1} with an empty replacement.
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"0,0:ab", "2,0:no", "2,0:no", "1,1:"}));
    // Only accepted edits reach did_change.
    EXPECT_EQ(delegate->changes, (std::vector<std::string>{"ab", "a"}));
    EXPECT_GE(delegate->selections, 2);
    // A delegate that put text in itself keeps its own edit.
    TextInput::insert_text("#");
    // Approving "#" keeps the delegate's own "a#!" and does not add another "#".
    EXPECT_EQ(view->text(), "a#!");
}

TEST_F(TextViewTest, ShowsThePlaceholderAndColouredRangesUntilTheTextChanges) {
    view->set_placeholder("写点什么吧");
    EXPECT_EQ(view->visible_text(), "写点什么吧");
    view->set_text("@Ann hi");
    AttributedText styled(view->text(), view->font(), Color::black());
    // Colours units 0 to 3, the "@Ann", while the rest stays black.
    styled.set_color({0, 4}, Color::rgb255(74, 144, 226));
    view->set_attributed_text(styled);
    EXPECT_EQ(view->attributed_text().color_at(1), Color::rgb255(74, 144, 226));
    EXPECT_EQ(view->attributed_text().color_at(5), Color::black());
    EXPECT_EQ(view->visible_text(), "@Ann hi");
    // Typing starts again from the view's own colour; the owner colours again.
    touches.tap({50, 50});
    TextInput::insert_text("!");
    EXPECT_EQ(view->attributed_text().color_at(1), view->text_color());
}

TEST_F(TextViewTest, KeepsTheCaretInViewOnlyWhileScrolling) {
    touches.tap({50, 50});
    // Twelve lines are more than the 100-point-tall view shows, so the view scrolls to keep the
    // caret visible.
    for (int i = 0; i < 12; ++i)
        TextInput::insert_text("line\n");
    EXPECT_GT(view->content_offset().y, 0);
    const Rect caret = view->caret_rect();
    EXPECT_LE(caret.max_y(), view->bounds().height());
    // Moving the caret to the start scrolls back to the top.
    view->set_selected_range({0, 0});
    EXPECT_EQ(view->content_offset().y, 0);
    // 60 is the end of twelve 5-unit lines. The offset is checked at 0 once scrolling is turned
    // off.
    view->set_selected_range({60, 0});
    view->set_scroll_enabled(false);
    EXPECT_EQ(view->content_offset().y, 0);
    // A view that is not editable never takes the keyboard.
    view->set_editable(false);
    EXPECT_FALSE(view->is_editing());
    touches.tap({50, 50});
    EXPECT_FALSE(view->is_editing());
}

}  // namespace
}  // namespace lx
