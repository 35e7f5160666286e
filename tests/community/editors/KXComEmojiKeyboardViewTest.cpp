#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "community/editors/KXComEmojiKeyButton.h"
#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/editors/KXComEmojiKeyboardViewDataSource.h"
#include "community/editors/KXComEmojiKeyboardViewDelegate.h"
#include "community/editors/KXComEmojiPageView.h"
#include "community/editors/KXComEmojiPictures.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/ScaledFontHoldovers.h"
#include "platform/host/Driver.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/ReleasedScaledFont.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class Typist : public KXComEmojiKeyboardViewDelegate, public KXComEmojiKeyboardViewDataSource {
public:
    std::vector<std::string> typed;
    long category = 0;
    void emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView&, const std::string& e) override {
        typed.push_back(e);
    }
    void emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView&) override {
        typed.push_back("⌫");
    }
    long defaultCategoryForEmojiKeyboardView(KXComEmojiKeyboardView&) override { return category; }
};

class KXComEmojiKeyboardViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        resources_ =
            std::filesystem::temp_directory_path() / ("emoji-test-" + std::to_string(::getpid()));
        AppPaths::set_resource_dir(resources_);
    }
    void TearDown() override {
        AppPaths::set_resource_dir({});
        std::filesystem::remove_all(resources_);
        UiTest::TearDown();
    }
    // Writes a list of `count` emoji (the keyboard reads its own list on first use).
    void write_list(int count) {
        std::string people;
        for (int i = 0; i < count; ++i) {
            if (i)
                people += " ";
            std::string emoji;
            Text::append_utf8(emoji, U'\U0001F600' + static_cast<char32_t>(i));
            people += emoji;
        }
        ASSERT_TRUE(FileSystem::create_directories(resources_ / "KXComSDKResources.bundle"));
        ASSERT_TRUE(FileSystem::write_file_atomic(KXComEmojiKeyboardView::emojiListPath(),
                                                  nlohmann::json{{"People", people}}.dump()));
    }
    std::shared_ptr<KXComEmojiKeyboardView> keyboard(double width = 375,
                                                     std::shared_ptr<Typist> source = nullptr) {
        auto view =
            KXComEmojiKeyboardView::initWithFrame_dataSource(Rect(0, 451, width, 216), source);
        view->delegate = typist;
        window().add_subview(view);
        view->layout_if_needed();
        return view;
    }
    static std::string emoji(int i) {
        std::string text;
        Text::append_utf8(text, U'\U0001F600' + static_cast<char32_t>(i));
        return text;
    }

    // Down in the middle of the pages, one move of `dx` points, up: one touch sequence whose
    // events come 5 µs apart.
    void flick(ScrollView& pages, double dx) {
        const Point middle =
            pages.convert_to({pages.bounds().mid_x(), pages.bounds().mid_y()}, nullptr);
        const Point from{middle.x - dx / 2, middle.y};
        const Point to{middle.x + dx / 2, middle.y};
        double time = clock().now();
        for (const auto& [phase, at] :
             {std::pair{TouchPhase::Began, from}, std::pair{TouchPhase::Moved, to},
              std::pair{TouchPhase::Ended, to}}) {
            window().send_touch(Touch{phase, at, time, {}});
            time += 0.000'005;
        }
        driver().drain();
    }
    // What the pages show lies on page views whose keys hold their pictures, and in a frame
    // drawn now, each key in sight whose picture, on the keyboard's white, is coloured at its
    // middle is coloured there.
    void expect_keys_in_sight(KXComEmojiKeyboardView& view) {
        window().layout_if_needed();
        const ScrollView& pages = *view.emojiPagesScrollView();
        const Rect shown = pages.bounds();
        const double width = shown.width();
        const long count = view.pageControl()->number_of_pages();
        EXPECT_GE(shown.min_x(), 0);
        EXPECT_LE(shown.max_x(), count * width);
        for (long index = static_cast<long>(std::floor(shown.min_x() / width));
             index * width < shown.max_x(); ++index) {
            const auto page =
                std::find_if(view.pageViews().begin(), view.pageViews().end(),
                             [&](const auto& p) { return p->frame().x() == index * width; });
            ASSERT_NE(page, view.pageViews().end()) << "no page view for page " << index;
            for (size_t i = 0; i + 1 < (*page)->buttons().size(); ++i) {
                const auto key =
                    std::static_pointer_cast<KXComEmojiKeyButton>((*page)->buttons()[i]);
                EXPECT_TRUE(key->picture()) << key->current_title();
            }
        }

        ImageSurface frame(window().bounds().size, Screen::scale());
        ViewRenderer::render_into(window(), frame);
        const Rect sight = pages.convert_rect_to(pages.bounds(), nullptr);
        int inSight = 0;
        for (const auto& page : view.pageViews()) {
            for (size_t i = 0; i + 1 < page->buttons().size(); ++i) {
                const auto key = std::static_pointer_cast<KXComEmojiKeyButton>(page->buttons()[i]);
                const Rect title = key->convert_rect_to(key->title_rect(), nullptr);
                if (!key->picture() || !sight.contains(title.center()))
                    continue;
                ++inSight;
                ImageSurface alone(key->picture()->size(), key->picture()->scale());
                alone.painter().fill_rect(Rect({0, 0}, alone.size()), Color::white());
                alone.painter().draw_image(*key->picture(), Rect({0, 0}, alone.size()));
                if (alone.color_at({alone.size().width / 2, alone.size().height / 2}) ==
                    Color::white())
                    continue;
                EXPECT_NE(frame.color_at(title.center()), Color::white()) << key->current_title();
            }
        }
        EXPECT_GT(inSight, 0) << "no key in sight";
    }

    std::shared_ptr<Typist> typist = std::make_shared<Typist>();

private:
    std::filesystem::path resources_;
};

TEST_F(KXComEmojiKeyboardViewTest, FortyOneEmojiMakeThreePagesWithTheBackspaceLast) {
    write_list(41);
    auto view = keyboard();
    EXPECT_EQ(view->pageControl()->number_of_pages(), 3);
    // The current page and its right neighbour exist; the third comes when paging.
    ASSERT_EQ(view->pageViews().size(), 2u);
    EXPECT_EQ(view->pageViews()[0]->buttons().size(), 21u);

    view->emojiPagesScrollView()->set_content_offset({2 * 375, 0});
    EXPECT_EQ(view->pageControl()->current_page(), 2);
    std::shared_ptr<KXComEmojiPageView> last;
    for (const auto& page : view->pageViews())
        if (page->frame().x() == 2 * 375)
            last = page;
    ASSERT_TRUE(last);
    ASSERT_EQ(last->buttons().size(), 2u);
    EXPECT_EQ(last->buttons()[0]->current_title(), emoji(40));
    const auto backspace = last->buttons()[1];
    EXPECT_EQ(backspace->tag(), KXComEmojiPageView::kBackSpaceTag);
    // Row 3, column 7: the last cell of the 3 x 7 grid.
    EXPECT_GT(backspace->frame().x(), 6 * 53.0);
    EXPECT_GT(backspace->frame().y(), 2 * 50.0);

    ASSERT_TRUE(driver().tap(last->buttons()[0]));
    ASSERT_TRUE(driver().tap(backspace));
    EXPECT_EQ(typist->typed, (std::vector<std::string>{emoji(40), "⌫"}));
}

TEST_F(KXComEmojiKeyboardViewTest, PagingFollowsTheMiddleOfAPageAndThePageControl) {
    write_list(60);
    auto view = keyboard();
    auto scroll = view->emojiPagesScrollView();
    scroll->set_content_offset({375 / 2.0 - 1, 0});
    EXPECT_EQ(view->pageControl()->current_page(), 0);
    scroll->set_content_offset({375 / 2.0 + 1, 0});
    EXPECT_EQ(view->pageControl()->current_page(), 1);
    // Never more than three page views, however far the user pages.
    scroll->set_content_offset({2 * 375, 0});
    scroll->set_content_offset({0, 0});
    EXPECT_LE(view->pageViews().size(), 3u);

    // A tap on the right of the dots moves a page on and scrolls there.
    driver().tap_at(
        view->pageControl()->convert_to({view->pageControl()->bounds().width() - 2, 10}, nullptr));
    driver().advance(1);
    EXPECT_EQ(view->pageControl()->current_page(), 1);
    EXPECT_EQ(scroll->content_offset().x, 375);
}

// The keys' pictures arrive a few a frame for the pages around the one on screen; every key
// then holds the picture of the emoji it shows, also on page views reused for other pages.
TEST_F(KXComEmojiKeyboardViewTest, EveryKeyGetsThePictureOfItsOwnEmoji) {
    write_list(100);
    auto view = keyboard();
    // Page by page to the fourth page: the first two page views are reused on the way.
    for (int page = 1; page <= 3; ++page)
        view->emojiPagesScrollView()->set_content_offset({page * 375.0, 0});
    ASSERT_EQ(view->pageViews().size(), 3u);
    auto keys = [&] {
        std::vector<std::shared_ptr<KXComEmojiKeyButton>> all;
        for (const auto& page : view->pageViews())
            for (size_t i = 0; i + 1 < page->buttons().size(); ++i)
                all.push_back(std::static_pointer_cast<KXComEmojiKeyButton>(page->buttons()[i]));
        return all;
    };
    // Two seconds: 120 frames for the five pages' 100 pictures.
    driver().advance(2);
    for (const auto& key : keys()) {
        ASSERT_TRUE(key->picture()) << key->current_title();
        const auto expected = KXComEmojiKeyButton::rasterise(key->current_title(), Screen::scale());
        EXPECT_EQ(key->picture()->png_data(), expected->png_data()) << key->current_title();
    }
}

// An editor makes its keyboard as it loads; a player can open it half a second later at the
// earliest (the editor and the system keyboard slide in first) and then page at any speed, up to
// a page a frame. From the first frame it shows, every key in sight copies its picture: no page,
// however fast it comes, draws its emoji from the font.
TEST_F(KXComEmojiKeyboardViewTest, EveryPageIsReadyBeforeAFlickCanReachIt) {
    write_list(100);
    for (const int framesAPage : {24, 12, 6, 1}) {
        SCOPED_TRACE(testing::Message() << "a page every " << framesAPage << " frames");
        auto view = KXComEmojiKeyboardView::initWithFrame_dataSource(Rect(0, 451, 375, 216), {});
        driver().advance(0.5);
        window().add_subview(view);
        view->layout_if_needed();
        auto& pages = *view->emojiPagesScrollView();
        const double lastPage = pages.maximum_content_offset().x;
        for (double x = 0;; x = std::min(x + 375.0 / framesAPage, lastPage)) {
            pages.set_content_offset({x, 0});
            driver().advance(Driver::kFrame);
            view->layout_if_needed();
            for (const auto& page : view->pageViews()) {
                for (size_t i = 0; i + 1 < page->buttons().size(); ++i) {
                    const auto& key = page->buttons()[i];
                    if (!pages.bounds().intersects(key->convert_rect_to(key->bounds(), &pages)))
                        continue;
                    EXPECT_TRUE(std::static_pointer_cast<KXComEmojiKeyButton>(key)->picture())
                        << key->current_title() << " at " << x;
                }
            }
            if (x == lastPage || HasFailure())
                break;
        }
        view->remove_from_superview();
    }
}

// A flick of a whole page in one move of the pointer, its three events read in one turn of a
// window's loop, a few microseconds apart. From the release on, every page the keyboard can land
// on shows its keys: in the view tree, page views cover what the pages show, their keys holding
// their pictures; in a frame drawn after each step, the keys in sight show their emoji. The page
// control ends on the page landed on.
TEST_F(KXComEmojiKeyboardViewTest, AOneMoveFlickShowsTheKeysOfEveryPageItLandsOn) {
    write_list(100);
    auto view = keyboard();
    driver().advance(2);
    auto& pages = *view->emojiPagesScrollView();
    const long count = view->pageControl()->number_of_pages();
    ASSERT_EQ(count, 5);
    for (long start = 0; start < count; ++start) {
        for (const double dx : {-310.0, 310.0}) {
            SCOPED_TRACE(testing::Message() << "from page " << start << " by " << dx);
            pages.set_content_offset({start * 375.0, 0});
            view->layout_if_needed();
            flick(pages, dx);
            for (int frame = 0; frame < 60 && !HasFailure(); ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                expect_keys_in_sight(*view);
                driver().advance(Driver::kFrame);
            }
            const long landed = std::clamp<long>(start + (dx < 0 ? 1 : -1), 0, count - 1);
            EXPECT_EQ(pages.content_offset().x, landed * 375.0);
            EXPECT_EQ(view->pageControl()->current_page(), landed);
            if (HasFailure())
                return;
        }
    }
}

// The post editor, the reply editor and the comment bar each make a keyboard as they load: they
// share one set of pictures, so a keyboard made after another holds no second copy, copies at
// once those made already and gets the rest as they come, made once for both.
TEST_F(KXComEmojiKeyboardViewTest, KeyboardsShareTheirPictures) {
    write_list(100);
    for (const double secondAfter : {2.0, 0.25}) {
        SCOPED_TRACE(testing::Message()
                     << "the second keyboard made after " << secondAfter << " s");
        auto first = keyboard();
        driver().advance(secondAfter);
        auto second = keyboard();
        auto pictures = [](const KXComEmojiKeyboardView& view) {
            std::map<std::string, const Image*> shown;
            for (const auto& page : view.pageViews())
                for (size_t i = 0; i + 1 < page->buttons().size(); ++i) {
                    const auto key =
                        std::static_pointer_cast<KXComEmojiKeyButton>(page->buttons()[i]);
                    shown[key->current_title()] = key->picture().get();
                }
            return shown;
        };
        if (secondAfter >= 1) {
            for (const auto& [emoji, picture] : pictures(*second))
                EXPECT_TRUE(picture) << emoji << " not ready at once";
        }
        driver().advance(2);
        const auto seen = pictures(*first);
        ASSERT_EQ(seen.size(), 40u);
        EXPECT_EQ(pictures(*second), seen);
        first->remove_from_superview();
        second->remove_from_superview();
    }
}

// A colour glyph's first drawing at a size costs about half a millisecond, and text is drawn on
// the main thread only: the pictures come a few a frame, never a page of them in one turn of the
// loop, however much the turn runs, and all of them in the order asked. Opening the font map and
// the colour face cost a frame's few milliseconds each: neither frame makes more.
TEST_F(KXComEmojiKeyboardViewTest, PicturesAreMadeAFewAFrame) {
    std::vector<std::string> arrived;
    auto pictures = std::make_shared<KXComEmojiPictures>(2);
    const auto listening = pictures->listen([&](const KXComEmojiPictures::Batch& batch) {
        for (const auto& [emoji, picture] : batch)
            if (picture)
                arrived.push_back(emoji);
    });
    std::vector<std::string> asked;
    for (int i = 0; i < 40; ++i)
        asked.push_back(emoji(i));
    pictures->rasterise(asked, 1);
    std::vector<size_t> made;
    for (int frame = 0; frame < 100 && arrived.size() < asked.size(); ++frame) {
        const size_t before = arrived.size();
        if (frame > 0)
            clock().advance(Driver::kFrame);
        RunLoop::main().drain();
        made.push_back(arrived.size() - before);
    }
    EXPECT_EQ(arrived, asked);
    const auto firstMade = std::find_if(made.begin(), made.end(), [](size_t n) { return n > 0; });
    ASSERT_NE(firstMade, made.end());
    // The turn that asks, then the frame that opens the fonts.
    EXPECT_EQ(firstMade - made.begin(), 2) << "the frame that opens the fonts makes no picture";
    EXPECT_EQ(*firstMade, 1u) << "the first picture through the fonts is made alone";
    EXPECT_LE(*std::max_element(made.begin(), made.end()), KXComEmojiPictures::kPerFrame);
}

// What making the pictures costs goes once they are made: cairo keeps the glyphs of the fonts
// they were drawn with among its holdovers (ScaledFontHoldovers), and the set pushes them all
// out in the frames after, a few a frame. A font released as the last picture is made, beside
// the set's own, is freed within those frames, and not in the first of them.
TEST_F(KXComEmojiKeyboardViewTest, TheGlyphsDrawnWithGoInTheFramesAfterThePicturesAreMade) {
    // This run's own flag, kept for the process, as cairo frees the font whenever it is pushed out.
    static std::deque<bool> flags;
    bool& freed = flags.emplace_back(false);
    auto pictures = std::make_shared<KXComEmojiPictures>(2);
    const std::vector<std::string> asked = {emoji(0), emoji(1), emoji(2), emoji(3)};
    size_t arrived = 0;
    const auto listening = pictures->listen([&](const KXComEmojiPictures::Batch& batch) {
        arrived += batch.size();
        if (arrived == asked.size())
            release_scaled_font(freed);
    });
    pictures->rasterise(asked, 1);
    const auto frame = [&] {
        clock().advance(Driver::kFrame);
        RunLoop::main().drain();
    };
    RunLoop::main().drain();
    for (int frames = 0; frames < 100 && arrived < asked.size(); ++frames)
        frame();
    ASSERT_EQ(arrived, asked.size());
    EXPECT_FALSE(freed);
    frame();
    EXPECT_FALSE(freed) << "every holdover pushed out in one frame";
    const size_t pushing = ScaledFontHoldovers::kCount / KXComEmojiPictures::kHoldoversPerFrame + 1;
    for (size_t frames = 1; frames < pushing; ++frames)
        frame();
    EXPECT_TRUE(freed);
}

TEST_F(KXComEmojiKeyboardViewTest, SmallAndMissingListsAndOtherCategories) {
    write_list(20);
    auto one = keyboard();
    EXPECT_EQ(one->pageControl()->number_of_pages(), 1);
    EXPECT_TRUE(one->pageControl()->hides_for_single_page());
    ASSERT_EQ(one->pageViews().size(), 1u);
    EXPECT_EQ(one->pageViews()[0]->buttons().size(), 21u);

    typist->category = 1;
    auto objects = keyboard(375, typist);
    EXPECT_EQ(objects->category(), "Objects");
    EXPECT_TRUE(objects->pageViews().empty());

    write_list(0);
    auto empty = keyboard();
    EXPECT_EQ(empty->pageControl()->number_of_pages(), 0);
    EXPECT_TRUE(empty->pageViews().empty());
    std::filesystem::remove(KXComEmojiKeyboardView::emojiListPath());
    auto missing = keyboard();
    EXPECT_EQ(missing->pageControl()->number_of_pages(), 0);
    EXPECT_TRUE(missing->pageViews().empty());
}

TEST_F(KXComEmojiKeyboardViewTest, KeysSpreadOverTheWidthAndOverlapOnNarrowScreens) {
    write_list(20);
    auto wide = keyboard(375);
    const auto& keys = wide->pageViews()[0]->buttons();
    // A gap of 4/7 point: x = 2/7 for the first key, 2/7 + 53 + 4/7 for the second.
    EXPECT_EQ(keys[0]->frame().x(), 0);
    EXPECT_EQ(keys[1]->frame().x(), 53);
    auto narrow = keyboard(320);
    const auto& tight = narrow->pageViews()[0]->buttons();
    EXPECT_LT(tight[1]->frame().x(), tight[0]->frame().max_x());
}

}  // namespace
}  // namespace lx::test
