#include "platform/host/SdlEventTranslator.h"

#include <cstring>

#include <gtest/gtest.h>

namespace lx {
namespace {

SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event window_event(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// A phone of 375 x 667 points in a window of 750 x 1334 units (scale 2): two units a point.
class SdlEventTranslatorTest : public ::testing::Test {
protected:
    SdlEventTranslator translator{{750, 1334}, {375, 667}};
};

TEST_F(SdlEventTranslatorTest, TheLeftButtonIsAFingerInPoints) {
    EXPECT_FALSE(translator.translate(motion(100, 100)));  // hovering touches nothing
    EXPECT_FALSE(translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));

    auto began = translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->kind, HostInput::Kind::Touch);
    EXPECT_EQ(began->phase, TouchPhase::Began);
    EXPECT_EQ(began->point, Point(50, 100));

    auto moved = translator.translate(motion(120, 260));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->phase, TouchPhase::Moved);
    EXPECT_EQ(moved->point, Point(60, 130));

    auto ended = translator.translate(mouse_button(SDL_MOUSEBUTTONUP, 130, 270));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->phase, TouchPhase::Ended);
    EXPECT_EQ(ended->point, Point(65, 135));
    EXPECT_FALSE(translator.translate(mouse_button(SDL_MOUSEBUTTONUP, 130, 270)));
    EXPECT_FALSE(translator.translate(motion(140, 280)));
}

TEST_F(SdlEventTranslatorTest, LosingFocusMidPressCancelsAndResizingRescales) {
    EXPECT_FALSE(translator.translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST)));
    translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200));
    auto cancelled = translator.translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->phase, TouchPhase::Cancelled);
    EXPECT_EQ(cancelled->point, Point(50, 100));
    EXPECT_FALSE(translator.is_pressing());

    auto resized = translator.translate(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 375, 667));
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->kind, HostInput::Kind::Redraw);
    auto began = translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200));
    EXPECT_EQ(began->point, Point(100, 200));
}

TEST_F(SdlEventTranslatorTest, AWindowOfOtherProportionsShowsTheScreenLetterboxed) {
    // 1000 x 667 units: the screen shows 375 x 667 in the middle, bars of 312.5 each side.
    translator.set_window_size({1000, 667});
    EXPECT_FALSE(translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 300)));  // a bar
    auto began = translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 362, 300));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->point, Point(49.5, 300));
    translator.translate(mouse_button(SDL_MOUSEBUTTONUP, 362, 300));

    // 375 x 1000: bars above and below, and the scale stays even.
    translator.set_window_size({375 * 2, 1000 * 2});
    began = translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 375, 2000 / 2));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->point, Point(187.5, 333.5));
    EXPECT_FALSE(translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 375, 100)));
}

TEST_F(SdlEventTranslatorTest, TheWheelScrollsUnderThePointer) {
    translator.translate(motion(200, 400));
    struct Case {
        int x, y;
        Uint32 direction;
        double dx, dy;
    };
    const Case cases[] = {
        {0, 1, SDL_MOUSEWHEEL_NORMAL, 0, -SdlEventTranslator::kWheelStep},  // up: shows above
        {0, -2, SDL_MOUSEWHEEL_NORMAL, 0, 2 * SdlEventTranslator::kWheelStep},
        {1, 0, SDL_MOUSEWHEEL_NORMAL, SdlEventTranslator::kWheelStep, 0},
        {0, 1, SDL_MOUSEWHEEL_FLIPPED, 0, SdlEventTranslator::kWheelStep},
    };
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = c.x;
        event.wheel.y = c.y;
        event.wheel.direction = c.direction;
        auto input = translator.translate(event);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->kind, HostInput::Kind::Wheel);
        EXPECT_EQ(input->point, Point(100, 200));
        EXPECT_EQ(input->dx, c.dx);
        EXPECT_EQ(input->dy, c.dy);
    }
}

TEST_F(SdlEventTranslatorTest, KeysAndTextBecomeTyping) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "灵犀");
    auto typed = translator.translate(text);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, HostInput::Kind::Text);
    EXPECT_EQ(typed->text, "灵犀");

    EXPECT_EQ(translator.translate(key(SDLK_BACKSPACE))->kind, HostInput::Kind::Backspace);
    EXPECT_EQ(translator.translate(key(SDLK_RETURN))->kind, HostInput::Kind::Return);
    EXPECT_EQ(translator.translate(key(SDLK_KP_ENTER))->kind, HostInput::Kind::Return);
    // Shift+Return breaks the line where Return acts.
    EXPECT_EQ(translator.translate(key(SDLK_RETURN, KMOD_LSHIFT))->kind,
              HostInput::Kind::LineBreak);
    EXPECT_EQ(translator.translate(key(SDLK_KP_ENTER, KMOD_RSHIFT))->kind,
              HostInput::Kind::LineBreak);
    EXPECT_FALSE(translator.translate(key(SDLK_a)));  // letters arrive as text input

    // A phone keyboard's next key and the edit menu's copy and paste.
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        std::optional<HostInput::Kind> kind;
    };
    const Case cases[] = {
        {SDLK_TAB, KMOD_NONE, HostInput::Kind::Next},
        {SDLK_TAB, KMOD_LSHIFT, HostInput::Kind::Previous},
        {SDLK_c, KMOD_LCTRL, HostInput::Kind::Copy},
        {SDLK_v, KMOD_RCTRL, HostInput::Kind::Paste},
        {SDLK_c, KMOD_NONE, std::nullopt},
        {SDLK_v, KMOD_LSHIFT, std::nullopt},
    };
    for (const auto& c : cases) {
        auto input = translator.translate(key(c.sym, c.mod));
        EXPECT_EQ(input.has_value(), c.kind.has_value()) << c.sym << " " << c.mod;
        if (input && c.kind) {
            EXPECT_EQ(input->kind, *c.kind) << c.sym << " " << c.mod;
        }
    }

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translator.translate(quit)->kind, HostInput::Kind::Quit);
}

}  // namespace
}  // namespace lx
