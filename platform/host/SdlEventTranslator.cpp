#include "platform/host/SdlEventTranslator.h"

#include "platform/host/Letterbox.h"

namespace lx {

SdlEventTranslator::SdlEventTranslator(Size window_size, Size screen_size)
    : window_size_(window_size), screen_size_(screen_size) {}

Point SdlEventTranslator::to_points(double x, double y) const {
    const Rect shown = Letterbox::fit(screen_size_, window_size_);
    if (shown.is_empty())
        return {x, y};
    const double scale = screen_size_.width / shown.width();
    return {(x - shown.x()) * scale, (y - shown.y()) * scale};
}

bool SdlEventTranslator::on_screen(Point point) const {
    return Rect({0, 0}, screen_size_).contains(point);
}

std::optional<HostInput> SdlEventTranslator::touch(TouchPhase phase, Point point) {
    HostInput input;
    input.kind = HostInput::Kind::Touch;
    input.phase = phase;
    input.point = point;
    return input;
}

std::optional<HostInput> SdlEventTranslator::window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            set_window_size({static_cast<double>(event.data1), static_cast<double>(event.data2)});
            return HostInput{HostInput::Kind::Redraw};
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            return HostInput{HostInput::Kind::Redraw};
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!pressing_)
                return std::nullopt;
            pressing_ = false;
            return touch(TouchPhase::Cancelled, pointer_);
        default:
            return std::nullopt;
    }
}

std::optional<HostInput> SdlEventTranslator::key(const SDL_Keysym& keysym) {
    using Kind = HostInput::Kind;
    const bool control = (keysym.mod & KMOD_CTRL) != 0;
    switch (keysym.sym) {
        case SDLK_BACKSPACE:
            return HostInput{Kind::Backspace};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return HostInput{(keysym.mod & KMOD_SHIFT) ? Kind::LineBreak : Kind::Return};
        case SDLK_TAB:
            return HostInput{(keysym.mod & KMOD_SHIFT) ? Kind::Previous : Kind::Next};
        case SDLK_c:
            return control ? std::optional(HostInput{Kind::Copy}) : std::nullopt;
        case SDLK_v:
            return control ? std::optional(HostInput{Kind::Paste}) : std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<HostInput> SdlEventTranslator::translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return HostInput{HostInput::Kind::Quit};
        case SDL_WINDOWEVENT:
            return window_event(event.window);
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            pointer_ = to_points(event.button.x, event.button.y);
            // The bars beside the phone's screen are no part of it.
            if (!on_screen(pointer_))
                return std::nullopt;
            pressing_ = true;
            return touch(TouchPhase::Began, pointer_);
        case SDL_MOUSEMOTION:
            pointer_ = to_points(event.motion.x, event.motion.y);
            if (!pressing_)
                return std::nullopt;
            return touch(TouchPhase::Moved, pointer_);
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !pressing_)
                return std::nullopt;
            pointer_ = to_points(event.button.x, event.button.y);
            pressing_ = false;
            return touch(TouchPhase::Ended, pointer_);
        case SDL_MOUSEWHEEL: {
            // Wheel up shows what is above: the content offset goes down.
            double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            HostInput input{HostInput::Kind::Wheel};
            input.point = pointer_;
            input.dx = event.wheel.x * kWheelStep * flip;
            input.dy = -event.wheel.y * kWheelStep * flip;
            return input;
        }
        case SDL_TEXTINPUT: {
            HostInput input{HostInput::Kind::Text};
            input.text = event.text.text;
            return input;
        }
        case SDL_TEXTEDITING: {
            HostInput input{HostInput::Kind::MarkedText};
            input.text = event.edit.text;
            return input;
        }
        case SDL_KEYDOWN:
            return key(event.key.keysym);
        default:
            return std::nullopt;
    }
}

}  // namespace lx
