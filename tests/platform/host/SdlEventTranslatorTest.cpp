#include "platform/host/SdlEventTranslator.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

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

// SDL gives a key's event the modifiers as they are once the key has gone down or up.
SDL_Event key_up(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event event = key(sym, mod);
    event.type = SDL_KEYUP;
    return event;
}

SDL_Event wheel(float notches, Uint32 ms = 0, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.timestamp = ms;
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = direction;
    return event;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

void expect_pinch(const HostInput& input, TouchPhase phase, Point point, double scale) {
    EXPECT_EQ(input.kind, HostInput::Kind::Pinch);
    EXPECT_EQ(input.phase, phase);
    EXPECT_NEAR(input.point.x, point.x, 1e-3);
    EXPECT_NEAR(input.point.y, point.y, 1e-3);
    EXPECT_NEAR(input.scale, scale, 1e-6);
}

// A phone of 375 x 667 points in a window of 750 x 1334 units (scale 2): two units a point.
class SdlEventTranslatorTest : public ::testing::Test {
protected:
    // What an event that stands for one input (or none) gives.
    std::optional<HostInput> one(const SDL_Event& event) {
        auto inputs = translator.translate(event);
        EXPECT_LE(inputs.size(), 1u) << "event type " << event.type;
        if (inputs.empty())
            return std::nullopt;
        return inputs.front();
    }

    SdlEventTranslator translator{{750, 1334}, {375, 667}};
};

TEST_F(SdlEventTranslatorTest, TheLeftButtonIsAFingerInPoints) {
    EXPECT_FALSE(one(motion(100, 100)));  // hovering touches nothing
    EXPECT_FALSE(one(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));

    auto began = one(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->kind, HostInput::Kind::Touch);
    EXPECT_EQ(began->phase, TouchPhase::Began);
    EXPECT_EQ(began->point, Point(50, 100));

    auto moved = one(motion(120, 260));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->phase, TouchPhase::Moved);
    EXPECT_EQ(moved->point, Point(60, 130));

    auto ended = one(mouse_button(SDL_MOUSEBUTTONUP, 130, 270));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->phase, TouchPhase::Ended);
    EXPECT_EQ(ended->point, Point(65, 135));
    EXPECT_FALSE(one(mouse_button(SDL_MOUSEBUTTONUP, 130, 270)));
    EXPECT_FALSE(one(motion(140, 280)));
}

TEST_F(SdlEventTranslatorTest, LosingFocusMidPressCancelsAndResizingRescales) {
    EXPECT_FALSE(one(window_event(SDL_WINDOWEVENT_FOCUS_LOST)));
    one(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200));
    auto cancelled = one(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->phase, TouchPhase::Cancelled);
    EXPECT_EQ(cancelled->point, Point(50, 100));
    EXPECT_FALSE(translator.is_pressing());

    auto resized = one(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 375, 667));
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->kind, HostInput::Kind::Redraw);
    auto began = one(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200));
    EXPECT_EQ(began->point, Point(100, 200));
}

TEST_F(SdlEventTranslatorTest, AWindowOfOtherProportionsShowsTheScreenLetterboxed) {
    // 1000 x 667 units: the screen shows 375 x 667 in the middle, bars of 312.5 each side.
    translator.set_window_size({1000, 667});
    EXPECT_FALSE(one(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 300)));  // a bar
    auto began = one(mouse_button(SDL_MOUSEBUTTONDOWN, 362, 300));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->point, Point(49.5, 300));
    one(mouse_button(SDL_MOUSEBUTTONUP, 362, 300));

    // 375 x 1000: bars above and below, and the scale stays even.
    translator.set_window_size({375 * 2, 1000 * 2});
    began = one(mouse_button(SDL_MOUSEBUTTONDOWN, 375, 2000 / 2));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->point, Point(187.5, 333.5));
    EXPECT_FALSE(one(mouse_button(SDL_MOUSEBUTTONDOWN, 375, 100)));
}

TEST_F(SdlEventTranslatorTest, TheWheelScrollsUnderThePointer) {
    one(motion(200, 400));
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
        auto input = one(event);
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
    auto typed = one(text);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, HostInput::Kind::Text);
    EXPECT_EQ(typed->text, "灵犀");

    EXPECT_EQ(one(key(SDLK_BACKSPACE))->kind, HostInput::Kind::Backspace);
    EXPECT_EQ(one(key(SDLK_RETURN))->kind, HostInput::Kind::Return);
    EXPECT_EQ(one(key(SDLK_KP_ENTER))->kind, HostInput::Kind::Return);
    // Shift+Return breaks the line where Return acts.
    EXPECT_EQ(one(key(SDLK_RETURN, KMOD_LSHIFT))->kind, HostInput::Kind::LineBreak);
    EXPECT_EQ(one(key(SDLK_KP_ENTER, KMOD_RSHIFT))->kind, HostInput::Kind::LineBreak);
    EXPECT_FALSE(one(key(SDLK_a)));  // letters arrive as text input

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
        auto input = one(key(c.sym, c.mod));
        EXPECT_EQ(input.has_value(), c.kind.has_value()) << c.sym << " " << c.mod;
        if (input && c.kind) {
            EXPECT_EQ(input->kind, *c.kind) << c.sym << " " << c.mod;
        }
    }

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(one(quit)->kind, HostInput::Kind::Quit);
}

// Ctrl with the wheel is the desktop's pinch: about the pointer, a step a notch, the way the
// wheel turns (zooming in away from the player, natural scrolling followed). It stays one
// pinch until Ctrl is let go, so a recogniser sees it begin, change and end.
TEST_F(SdlEventTranslatorTest, CtrlAndTheWheelPinchAboutThePointer) {
    const double step = SdlEventTranslator::kZoomStep;
    translator.translate(motion(200, 400));
    EXPECT_TRUE(translator.translate(key(SDLK_LCTRL, KMOD_LCTRL)).empty());

    auto began = translator.translate(wheel(1, 1000));
    ASSERT_EQ(began.size(), 2u);
    expect_pinch(began[0], TouchPhase::Began, {100, 200}, 1);
    expect_pinch(began[1], TouchPhase::Moved, {100, 200}, step);
    expect_pinch(one(wheel(2, 1050)).value(), TouchPhase::Moved, {100, 200}, step * step * step);
    expect_pinch(one(wheel(1, 1100, SDL_MOUSEWHEEL_FLIPPED)).value(), TouchPhase::Moved, {100, 200},
                 step * step);
    // A touchpad's smooth wheel zooms by parts of a step.
    expect_pinch(one(wheel(-0.5f, 1150)).value(), TouchPhase::Moved, {100, 200},
                 step * step / std::sqrt(step));
    // The pointer trembling under the hand keeps the pinch where it is.
    EXPECT_FALSE(one(motion(201, 401)));

    expect_pinch(one(key_up(SDLK_LCTRL)).value(), TouchPhase::Ended, {100, 200},
                 step * step / std::sqrt(step));
    EXPECT_FALSE(translator.pinch_deadline());
    auto scrolled = one(wheel(1, 1200));
    ASSERT_TRUE(scrolled);
    EXPECT_EQ(scrolled->kind, HostInput::Kind::Wheel);

    // While the button is held the finger is down: Ctrl and the wheel neither pinch nor scroll.
    translator.translate(key(SDLK_RCTRL, KMOD_RCTRL));
    translator.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 200, 400));
    EXPECT_TRUE(translator.translate(wheel(1, 1300)).empty());
}

// Whatever ends the desktop's pinch ends it for the recognisers too, with the scale it had:
// Ctrl let go, the pointer moved on or out of the window, the window left, a pause in the
// wheel, or the button pressed (whose touch then begins as always). The next notch begins
// afresh.
TEST_F(SdlEventTranslatorTest, EveryWayTheWheelsPinchEndsEndsItOnce) {
    struct Case {
        const char* what;
        std::function<std::vector<HostInput>(SdlEventTranslator&)> end;
        bool then_touch;
    };
    const Case cases[] = {
        {"Ctrl let go", [](auto& t) { return t.translate(key_up(SDLK_LCTRL)); }, false},
        {"the pointer moved on", [](auto& t) { return t.translate(motion(240, 400)); }, false},
        {"the pointer left",
         [](auto& t) { return t.translate(window_event(SDL_WINDOWEVENT_LEAVE)); }, false},
        {"the focus went",
         [](auto& t) { return t.translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST)); }, false},
        {"the wheel paused",
         [](auto& t) {
             EXPECT_EQ(t.pinch_deadline(), 1000 + SdlEventTranslator::kPinchPauseMs);
             EXPECT_TRUE(t.end_idle_pinch(1000 + SdlEventTranslator::kPinchPauseMs - 1).empty());
             return t.end_idle_pinch(1000 + SdlEventTranslator::kPinchPauseMs);
         },
         false},
        {"the button went down",
         [](auto& t) { return t.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 200, 400)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SdlEventTranslator t({750, 1334}, {375, 667});
        t.translate(motion(200, 400));
        t.translate(key(SDLK_LCTRL, KMOD_LCTRL));
        ASSERT_EQ(t.translate(wheel(1, 1000)).size(), 2u);

        auto ended = c.end(t);
        ASSERT_EQ(ended.size(), c.then_touch ? 2u : 1u);
        expect_pinch(ended[0], TouchPhase::Ended, {100, 200}, SdlEventTranslator::kZoomStep);
        if (c.then_touch) {
            EXPECT_EQ(ended[1].kind, HostInput::Kind::Touch);
            EXPECT_EQ(ended[1].phase, TouchPhase::Began);
            t.translate(mouse_button(SDL_MOUSEBUTTONUP, 200, 400));
        }
        EXPECT_FALSE(t.pinch_deadline());
        EXPECT_TRUE(t.end_idle_pinch(5000).empty());

        t.translate(key(SDLK_LCTRL, KMOD_LCTRL));
        auto again = t.translate(wheel(1, 2000));
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again[0].phase, TouchPhase::Began);
    }
}

// Two fingers of a touch device pinch by their spread, beginning as the second comes down and
// ending as either lifts. A touchpad's pinch is about the pointer; a touchscreen's about the
// fingers' middle, and the first finger's drag (SDL's mouse) gives way to it. SDL's own
// gesture events, made from the same fingers, are not read twice.
TEST_F(SdlEventTranslatorTest, TwoFingersOfATouchDevicePinch) {
    {
        SCOPED_TRACE("a touchpad");
        SdlEventTranslator pad({750, 1334}, {375, 667},
                               [](SDL_TouchID) { return SDL_TOUCH_DEVICE_INDIRECT_RELATIVE; });
        pad.translate(motion(200, 400));
        EXPECT_TRUE(pad.translate(finger(SDL_FINGERDOWN, 1, 0.4f, 0.5f)).empty());
        auto began = pad.translate(finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f));
        ASSERT_EQ(began.size(), 1u);
        expect_pinch(began[0], TouchPhase::Began, {100, 200}, 1);
        auto moved = pad.translate(finger(SDL_FINGERMOTION, 2, 0.8f, 0.5f));
        ASSERT_EQ(moved.size(), 1u);
        expect_pinch(moved[0], TouchPhase::Moved, {100, 200}, 2);
        SDL_Event gesture{};
        gesture.type = SDL_MULTIGESTURE;
        gesture.mgesture.touchId = 7;
        gesture.mgesture.dDist = 0.1f;
        gesture.mgesture.numFingers = 2;
        EXPECT_TRUE(pad.translate(gesture).empty());
        auto ended = pad.translate(finger(SDL_FINGERUP, 1, 0.4f, 0.5f));
        ASSERT_EQ(ended.size(), 1u);
        expect_pinch(ended[0], TouchPhase::Ended, {100, 200}, 2);
        EXPECT_TRUE(pad.translate(finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f)).empty());
    }
    {
        SCOPED_TRACE("a touchscreen");
        SdlEventTranslator screen({750, 1334}, {375, 667},
                                  [](SDL_TouchID) { return SDL_TOUCH_DEVICE_DIRECT; });
        screen.translate(finger(SDL_FINGERDOWN, 1, 0.2f, 0.6f));
        ASSERT_EQ(screen.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 150, 800)).size(), 1u);
        auto began = screen.translate(finger(SDL_FINGERDOWN, 2, 0.4f, 0.6f));
        ASSERT_EQ(began.size(), 2u);
        EXPECT_EQ(began[0].kind, HostInput::Kind::Touch);
        EXPECT_EQ(began[0].phase, TouchPhase::Cancelled);
        expect_pinch(began[1], TouchPhase::Began, {0.3 * 375, 0.6 * 667}, 1);
        auto moved = screen.translate(finger(SDL_FINGERMOTION, 1, 0.1f, 0.6f));
        ASSERT_EQ(moved.size(), 1u);
        expect_pinch(moved[0], TouchPhase::Moved, {0.25 * 375, 0.6 * 667}, 1.5);
        // A third finger is no pinch of two.
        auto third = screen.translate(finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f));
        ASSERT_EQ(third.size(), 1u);
        expect_pinch(third[0], TouchPhase::Ended, {0.25 * 375, 0.6 * 667}, 1.5);
        // SDL's mouse still follows the first finger: it touches nothing until it lets go.
        EXPECT_TRUE(screen.translate(motion(100, 800)).empty());
        EXPECT_TRUE(screen.translate(mouse_button(SDL_MOUSEBUTTONUP, 100, 800)).empty());
    }
}

}  // namespace
}  // namespace lx
