/*
 * Tests an action sheet: how its button indices are laid out from the destructive, other and
 * cancel titles, how it slides up to the bottom edge of the window, the order of its delegate
 * calls, being shown again while it slides away, the mask that catches touches beside it, and the
 * colour of the destructive button. RecordingSheetDelegate writes each callback into a text log
 * and adds a small image to the sheet as it is about to appear. UiTest supplies the window, the
 * driver that finds and taps views, and settle, which lets animations finish before the test goes
 * on.
 */
#include "platform/ui/ActionSheet.h"

#include <gtest/gtest.h>

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

using Log = std::vector<std::string>;

// Each callback becomes one line of text, so whole call sequences can be compared at once;
// did-dismiss also notes whether the sheet is still in a window.
class RecordingSheetDelegate : public ActionSheetDelegate {
public:
    Log log;

    void action_sheet_clicked_button_at_index(ActionSheet& sheet, int index) override {
        log.push_back("clicked " + sheet.button_title_at_index(index));
    }
    // The image is added at (0, 0) in the sheet's own coordinates; the test later finds it at the
    // sheet's window origin.
    void will_present_action_sheet(ActionSheet& sheet) override {
        log.push_back("will-present");
        // Decorating the sheet just before it shows, at its top left.
        sheet.add_subview(View::make<ImageView>(Rect(0, 0, 20, 20), Image::solid(Color::red())));
    }
    void did_present_action_sheet(ActionSheet&) override { log.push_back("did-present"); }
    void action_sheet_will_dismiss_with_button_index(ActionSheet&, int index) override {
        log.push_back("will-dismiss " + std::to_string(index));
    }
    void action_sheet_did_dismiss_with_button_index(ActionSheet& sheet, int index) override {
        log.push_back("did-dismiss " + std::to_string(index) +
                      (sheet.window() ? " in window" : ""));
    }
};

class ActionSheetTest : public UiTest {
protected:
    std::shared_ptr<RecordingSheetDelegate> delegate = std::make_shared<RecordingSheetDelegate>();
};

TEST_F(ActionSheetTest, DestructiveComesFirstAndCancelLast) {
    struct Case {
        std::optional<std::string> cancel;
        std::optional<std::string> destructive;
        std::vector<std::string> others;
        int cancel_index;
        int destructive_index;
        int first_other;
    };
    // Each case gives the expected destructive, first other and cancel indices, with -1 for
    // absent: destructive is 0 when present, the others follow it, and cancel comes last. Example:
    // cancel, destructive and one other give destructive 0, other 1, cancel 2.
    const Case cases[] = {
        {"取消", "保存图片到相册", {}, 1, 0, -1},
        {"取消", std::nullopt, {"删除", "收藏", "分享"}, 3, -1, 0},
        {"取消", "删除", {"举报"}, 2, 0, 1},
        {std::nullopt, std::nullopt, {"拍照", "相册"}, -1, -1, 0},
    };
    for (const auto& c : cases) {
        auto sheet = View::make<ActionSheet>("", delegate, c.cancel, c.destructive, c.others);
        EXPECT_EQ(sheet->cancel_button_index(), c.cancel_index);
        EXPECT_EQ(sheet->destructive_button_index(), c.destructive_index);
        EXPECT_EQ(sheet->first_other_button_index(), c.first_other);
        // With no cancel or destructive title the index is -1, and the title at -1 is expected to
        // be the empty string.
        EXPECT_EQ(sheet->button_title_at_index(c.cancel_index), c.cancel.value_or(""));
        EXPECT_EQ(sheet->button_title_at_index(c.destructive_index), c.destructive.value_or(""));
        for (size_t i = 0; i < c.others.size(); ++i)
            EXPECT_EQ(sheet->button_title_at_index(c.first_other + static_cast<int>(i)),
                      c.others[i]);
        // One past the last button also yields an empty title.
        EXPECT_EQ(sheet->button_title_at_index(sheet->number_of_buttons()), "");
    }
    auto sheet = View::make<ActionSheet>("", delegate, "取消");
    // A button added to a sheet that has only a cancel title gets index 1, and cancel keeps index
    // 0, so added buttons are not moved in front of cancel.
    EXPECT_EQ(sheet->add_button_with_title("举报"), 1);
    EXPECT_EQ(sheet->cancel_button_index(), 0);
}

TEST_F(ActionSheetTest, SlidesUpToTheBottomAndAnswersTheTappedIndex) {
    // A screen view filling the window; the sheet shown in it is expected to end up directly in
    // the window.
    auto screen = View::make(window().bounds());
    window().add_subview(screen);
    auto sheet = View::make<ActionSheet>("请选择图片源:", delegate, "取消", std::nullopt,
                                         std::vector<std::string>{"拍照", "相册"});
    sheet->set_tag(10001);
    sheet->show_in_view(screen);
    EXPECT_TRUE(sheet->is_visible());
    // will-present and did-present are both logged only after settle lets the slide-up finish.
    settle();
    EXPECT_EQ(delegate->log, (Log{"will-present", "did-present"}));
    EXPECT_EQ(sheet->window(), window_ref());
    // The sheet finishes flush with the window's bottom edge and as wide as the window.
    EXPECT_EQ(sheet->frame().max_y(), window().bounds().height());
    EXPECT_EQ(sheet->frame().width(), window().bounds().width());
    // The decoration added before showing sits at the panel's top left.
    auto decoration = sheet->subviews().back();
    // convert_to with nullptr gives window coordinates, placing the decoration at the sheet's own
    // origin.
    EXPECT_EQ(decoration->convert_to({0, 0}, nullptr), sheet->frame().origin);

    auto title = driver().find_text("请选择图片源:");
    auto camera = driver().find_text("拍照");
    auto album = driver().find_text("相册");
    auto cancel = driver().find_text("取消");
    ASSERT_TRUE(title && camera && album && cancel) << driver().dump_tree();
    auto top = [](const std::shared_ptr<View>& v) { return v->convert_to({0, 0}, nullptr).y; };
    EXPECT_LT(top(title), top(camera));
    EXPECT_LT(top(camera), top(album));
    // Cancel starts more than one button height below the top of the last other button, so a gap
    // separates it from the rest.
    EXPECT_LT(top(album) + ActionSheet::kButtonHeight, top(cancel));

    delegate->log.clear();
    ASSERT_TRUE(driver().tap(album));
    // The other titles start at index 0 with no destructive button, so the second other title is
    // index 1; the click and will-dismiss arrive during the tap, did-dismiss only after settle.
    EXPECT_EQ(delegate->log, (Log{"clicked 相册", "will-dismiss 1"}));
    settle();
    EXPECT_EQ(delegate->log, (Log{"clicked 相册", "will-dismiss 1", "did-dismiss 1"}));
    EXPECT_FALSE(sheet->is_visible());
    // The sheet and its mask are both gone, leaving the screen view as the window's only subview.
    EXPECT_EQ(window().subviews().size(), 1u);  // only the screen
}

TEST_F(ActionSheetTest, ShownAgainWhileSlidingAwayItStaysUp) {
    auto sheet = View::make<ActionSheet>("请选择图片源:", delegate, "取消", std::nullopt,
                                         std::vector<std::string>{"拍照"});
    sheet->show_in_view(nullptr);
    settle();
    delegate->log.clear();
    // With one other title at 0, index 1 is cancel; the animated dismissal is interrupted by
    // showing again before settle.
    sheet->dismiss_with_clicked_button_index(1, true);
    sheet->show_in_view(nullptr);
    settle();
    EXPECT_TRUE(sheet->is_visible());
    EXPECT_EQ(sheet->window(), window_ref());
    // Shown again mid-dismissal, the sheet is back at the bottom of the window instead of sliding
    // out.
    EXPECT_EQ(sheet->frame().max_y(), window().bounds().height());
    ASSERT_TRUE(driver().tap_text("拍照"));
    settle();
    EXPECT_EQ(sheet->window(), nullptr);
    EXPECT_TRUE(window().subviews().empty());
}

TEST_F(ActionSheetTest, TheMaskTakesTouchesAndTheDestructiveButtonIsRed) {
    // A button covering the whole window counts every tap that gets through to it.
    auto below = View::make<Button>(window().bounds());
    int taps = 0;
    below->add_action(ControlEventTouchUpInside, [&](Control&) { ++taps; });
    window().add_subview(below);
    auto sheet = View::make<ActionSheet>("", delegate, "取消", "保存图片到相册");
    sheet->show_in_view(nullptr);  // the key window
    settle();
    // (20, 20) lies above the sheet, where only the mask is, so the button below must not count a
    // tap and the sheet must stay up.
    driver().tap_at({20, 20});
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(sheet->is_visible());

    auto save = std::dynamic_pointer_cast<Button>(driver().find_text("保存图片到相册"));
    ASSERT_TRUE(save);
    // The destructive title is drawn in RGB 255, 59, 48.
    EXPECT_EQ(save->current_title_color(), Color::rgb255(255, 59, 48));
    // Without a title the sheet is the two rows, the gap between them and the bottom margin.
    EXPECT_EQ(sheet->frame().height(), 2 * ActionSheet::kButtonHeight + 2 * ActionSheet::kMargin);

    ASSERT_TRUE(driver().tap_text("取消"));
    settle();
    // With a destructive title at 0, cancel is index 1; after dismissal the same point reaches the
    // button below.
    EXPECT_EQ(delegate->log.back(), "did-dismiss 1");
    driver().tap_at({20, 20});
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace lx::test
