#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextInputClient.h"

namespace lx {

namespace {

nlohmann::json to_json(const Rect& r) {
    return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

double number(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

double Keyboard::height(const Device& device) {
    if (device.idiom() == UserInterfaceIdiom::Pad)
        return 313;
    return device.screen_size().width < 375 ? 253 : 258;
}

Rect Keyboard::shown_frame(const Device& device) {
    const Size screen = device.screen_size();
    const double h = height(device);
    return Rect(0, screen.height - h, screen.width, h);
}

Rect Keyboard::hidden_frame(const Device& device) {
    const Size screen = device.screen_size();
    return Rect(0, screen.height, screen.width, height(device));
}

Rect Keyboard::frame(const nlohmann::json& user_info, const char* key) {
    if (!user_info.is_object())
        return {};
    const auto it = user_info.find(key);
    if (it == user_info.end() || !it->is_object())
        return {};
    return Rect(number(*it, "x"), number(*it, "y"), number(*it, "width"), number(*it, "height"));
}

bool Keyboard::update() {
    const auto focused = TextInput::focused_client();
    const Device device = Device::current();
    if (focused) {
        if (shown_ && client_.lock() == focused)
            return false;
        const Rect begin = shown_ ? shown_frame(device) : hidden_frame(device);
        shown_ = true;
        client_ = focused;
        post(kWillShowNotification, begin, shown_frame(device));
        post(kDidShowNotification, begin, shown_frame(device));
        return true;
    }
    if (!shown_)
        return false;
    shown_ = false;
    client_.reset();
    post(kWillHideNotification, shown_frame(device), hidden_frame(device));
    post(kDidHideNotification, shown_frame(device), hidden_frame(device));
    return true;
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    NotificationCenter::default_center().post(name, {},
                                              {{kFrameBeginKey, to_json(begin)},
                                               {kFrameEndKey, to_json(end)},
                                               {kAnimationDurationKey, kAnimationDuration}});
}

}  // namespace lx
