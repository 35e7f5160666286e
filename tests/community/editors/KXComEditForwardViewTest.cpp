/*
 * Tests how the forwarded-post panel lays out its author line, its content and an optional
 * picture. A picture URL adds a 71-point image on the left and moves both texts right. Without a
 * URL the texts start at 26. Every reload replaces the previous subviews, and a single-text reload
 * leaves only the content view. The author line is tall enough for its whole line, and long
 * content is cut at a whole line within kContentHeight.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComEditForwardView.h"
#include "community/editors/KXComEditTextView.h"
#include "community/foundation/KXComImageView.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComEditForwardViewTest = KXComUiTest;

TEST_F(KXComEditForwardViewTest, ThePictureMovesTheTextsAndEachFillingReplacesTheViews) {
    auto panel = View::make<KXComEditForwardView>(Rect(0, 100, 375, 90));
    window().add_subview(panel);
    panel->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
        "@小明", "一段内容", {"@小明"}, "https://example.com/a.jpg");
    ASSERT_TRUE(panel->forwardImageView());
    // The picture is 71 points square, 15 from the left and 11 from the top.
    EXPECT_EQ(panel->forwardImageView()->frame(), Rect(15, 11, 71, 71));
    // The texts start 26 points past the picture's width, at 71 + 26 = 97.
    EXPECT_EQ(panel->forwardCreatorEditTextView()->frame().x(), 71 + 26);
    // The content width is the 41 points lost without a picture, less the picture's 71: 375 - 41 -
    // 71 = 263.
    EXPECT_EQ(panel->forwardEditTextView()->frame().width(), 375 - 41 - 71);
    EXPECT_EQ(panel->forwardEditTextView()->text(), "一段内容");
    // The content is shown read-only and does not scroll.
    EXPECT_FALSE(panel->forwardEditTextView()->is_editable());
    EXPECT_FALSE(panel->forwardEditTextView()->is_scroll_enabled());
    // The three subviews are the picture, the author line and the content.
    EXPECT_EQ(panel->subviews().size(), 3u);

    panel->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString("@小红", "", {},
                                                                             std::nullopt);
    // Without a picture the texts start at 26 and the old picture is gone.
    EXPECT_EQ(panel->subviews().size(), 2u);
    EXPECT_EQ(panel->forwardCreatorEditTextView()->frame().x(), 26);
    EXPECT_EQ(panel->forwardCreatorEditTextView()->frame().width(), 375 - 41);
    EXPECT_EQ(panel->forwardCreatorEditTextView()->text(), "@小红");
}

TEST_F(KXComEditForwardViewTest, ASingleTextReplacesTheAuthorLineAndTheContent) {
    auto panel = View::make<KXComEditForwardView>(Rect(0, 100, 375, 90));
    window().add_subview(panel);
    panel->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
        "@小明", "一段内容", {"@小明"}, "https://example.com/a.jpg");
    panel->reloadViewsWithText_checkWords_urlString("只有一段话 #话题#", {"#话题#"}, std::nullopt);
    // The single-text form drops the author view altogether, so its accessor returns null.
    EXPECT_FALSE(panel->forwardCreatorEditTextView());
    ASSERT_EQ(panel->subviews().size(), 1u);
    EXPECT_EQ(panel->subviews().front(), panel->forwardEditTextView());
    EXPECT_EQ(panel->forwardEditTextView()->frame().x(), 26);
    // The lone text starts 26 from the left and 15 from the top.
    EXPECT_EQ(panel->forwardEditTextView()->frame().y(), 15);
    EXPECT_EQ(panel->forwardEditTextView()->text(), "只有一段话 #话题#");
}

TEST_F(KXComEditForwardViewTest, TheAuthorLineHasRoomForItsWholeHeight) {
    auto panel = View::make<KXComEditForwardView>(Rect(0, 100, 375, 90));
    window().add_subview(panel);
    panel->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
        "@小明gjpqy", "一段内容", {"@小明gjpqy"}, std::nullopt);
    const auto& author = panel->forwardCreatorEditTextView();
    const auto& content = panel->forwardEditTextView();
    const double line = TextLayout::measure_line(author->text(), author->font()).height;
    // The text stands inside the view's insets.
    EXPECT_GE(author->bounds().height() - 2 * TextView::kInset, line);
    // The content starts below the author line's bottom edge, so the two do not overlap.
    EXPECT_GT(content->frame().y(), author->frame().max_y());
}

// A content longer than its 40-point view shows the whole lines that fit and nothing of the
// next one; a content that fits keeps the 40 points.
TEST_F(KXComEditForwardViewTest, ALongContentIsCutAtAWholeLine) {
    auto panel = View::make<KXComEditForwardView>(Rect(0, 100, 375, 90));
    window().add_subview(panel);
    std::string content;
    for (int i = 0; i < 12; ++i)
        content += "这一段转发的内容很长很长。";
    panel->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString("@小明", content, {},
                                                                             std::nullopt);
    const auto& view = panel->forwardEditTextView();
    // Only the area inside the insets on both sides is available to the text.
    const double area = view->bounds().height() - 2 * TextView::kInset;
    const double width = view->bounds().width() - 2 * TextView::kInset;
    ASSERT_GT(TextLayout::line_count(content, view->font(), width), 2);
    int whole = 0;
    // whole counts how many lines fit: it grows while the height measured for one more line still
    // fits the area.
    while (TextLayout::measure(content, view->font(), width, whole + 1).height <= area)
        ++whole;
    ASSERT_GE(whole, 1);
    // The view may shrink below kContentHeight, but it never grows past it.
    EXPECT_LE(view->bounds().height(), KXComEditForwardView::kContentHeight);
    // Less than a point of the next line's room shows.
    EXPECT_LT(area - TextLayout::measure(content, view->font(), width, whole).height, 1);

    panel->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString("@小明", "短的", {},
                                                                             std::nullopt);
    // A short content keeps exactly kContentHeight.
    EXPECT_EQ(panel->forwardEditTextView()->bounds().height(),
              KXComEditForwardView::kContentHeight);
}

}  // namespace
}  // namespace lx::test
