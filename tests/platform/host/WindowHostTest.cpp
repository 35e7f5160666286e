#include "platform/host/WindowHost.h"

#include <cstring>
#include <sstream>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace lx {
namespace {

void push(SDL_Event event) {
    SDL_PushEvent(&event);
}

SDL_Event mouse_button(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// A button and a text field; once running it feeds SDL the events of a person tapping the
// button, typing and closing the window.
class ScriptedPerson : public ApplicationDelegate {
public:
    int taps = 0;
    std::shared_ptr<TextField> field;
    std::vector<std::string> events;

    bool did_finish_launching(Application&) override {
        events.push_back("launch");
        window_ = View::make<Window>(Screen::bounds());
        window_->set_background_color(Color::white());
        auto root = ViewController::make();
        auto button = View::make<Button>(Rect(20, 100, 120, 44));
        button->set_title("按钮");
        button->add_action(ControlEventTouchUpInside, [this](Control&) { ++taps; });
        root->view()->add_subview(button);
        field = View::make<TextField>(Rect(20, 200, 200, 30));
        root->view()->add_subview(field);
        window_->set_root_view_controller(root);
        window_->make_key_and_visible();
        RunLoop::main().add_timer(0.02, [this] { act(); });
        return true;
    }

    void will_terminate(Application&) override { events.push_back("terminate"); }

private:
    void act() {
        // The window is as large as the points, so window units are points.
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.data1 = 375;
        resized.window.data2 = 667;
        push(resized);
        push(mouse_button(SDL_MOUSEBUTTONDOWN, 50, 120));
        push(mouse_button(SDL_MOUSEBUTTONUP, 52, 121));
        RunLoop::main().post([this] {
            field->become_first_responder();
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            std::strcpy(text.text.text, "灵犀");
            push(text);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        });
    }

    std::shared_ptr<Window> window_;
};

TEST(WindowHostTest, MouseAndTextReachTheApplicationAndClosingEndsTheRun) {
    // SDL's offscreen driver needs no display. With software rendering throughout it loads no
    // GL library, whose allocations LeakSanitizer cannot follow once it is unloaded.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    WindowHost host({});
    std::string reason;
    if (!host.open(&reason)) {
        SDL_ResetHints();
        GTEST_SKIP() << "no offscreen SDL driver: " << reason;
    }
    auto person = std::make_shared<ScriptedPerson>();
    std::ostringstream err;
    EXPECT_EQ(host.run(person, err), 0) << err.str();
    SDL_ResetHints();

    EXPECT_EQ(person->taps, 1);
    EXPECT_EQ(person->field->text(), "灵犀");
    EXPECT_EQ(person->events, (std::vector<std::string>{"launch", "terminate"}));
    EXPECT_EQ(Application::shared()->key_window(), nullptr);
}

}  // namespace
}  // namespace lx
