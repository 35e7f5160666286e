#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextInputClient.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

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

Keyboard& Keyboard::shared() {
    // Never destroyed: views may still resign while the process exits.
    static auto* keyboard = new Keyboard;
    return *keyboard;
}

Keyboard::Keyboard() : container_(View::make(Rect())) {}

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

double Keyboard::duration(const nlohmann::json& user_info) {
    return user_info.is_object() ? number(user_info, kAnimationDurationKey) : 0;
}

void Keyboard::release() {
    if (held_ > 0 && --held_ == 0)
        first_responder_did_change();
}

void Keyboard::first_responder_did_change() {
    // An observer that moves the focus while hearing of a change is answered once that change
    // is announced; a few rounds at most, so observers that keep moving it cannot loop.
    if (changing_ || held_ > 0) {
        pending_ = changing_;
        return;
    }
    changing_ = true;
    for (int round = 0; round < 4; ++round) {
        pending_ = false;
        auto responder = View::first_responder();
        if (responder && dynamic_cast<TextInputClient*>(responder.get()) && responder->window())
            show(*responder);
        else if (shown_)
            hide();
        if (!pending_)
            break;
    }
    changing_ = false;
}

void Keyboard::clear_container() {
    // Copied: removing a view changes the list.
    const auto shown = container_->subviews();
    for (const auto& view : shown)
        view->remove_from_superview();
}

void Keyboard::show(View& input) {
    auto& client = dynamic_cast<TextInputClient&>(input);
    auto window = input.window();
    const Rect area = window->bounds();
    const std::shared_ptr<View>& accessory = client.input_accessory_view();
    const std::shared_ptr<View>& keys = client.input_view();
    const double accessory_height = accessory ? accessory->frame().height() : 0;
    const double keys_height = keys ? keys->frame().height() : height(Device::current());
    const double total = accessory_height + keys_height;

    const Rect end(0, area.height() - total, area.width(), total);
    const Rect begin = shown_ ? frame_ : Rect(0, area.height(), area.width(), total);
    // The same input, keyboard and place (a window laid out again): nothing to announce.
    if (shown_ && client_.lock().get() == &input && end == frame_ &&
        container_->superview() == window && (!accessory || accessory->superview() == container_) &&
        (!keys || keys->superview() == container_))
        return;
    clear_container();
    // The system keyboard's room stays empty: the container holds only what is drawn. It takes
    // its size before the views go in, so views that resize with it keep the sizes given here.
    const double drawn = accessory_height + (keys ? keys_height : 0);
    container_->set_frame(Rect(0, begin.y(), area.width(), drawn));
    if (accessory) {
        accessory->set_frame(Rect(0, 0, area.width(), accessory_height));
        container_->add_subview(accessory);
    }
    if (keys) {
        keys->set_frame(Rect(0, accessory_height, area.width(), keys_height));
        container_->add_subview(keys);
    }
    window->add_subview(container_);
    View::animate(kAnimationDuration,
                  [&] { container_->set_frame(Rect(0, end.y(), area.width(), drawn)); });
    shown_ = true;
    frame_ = end;
    client_ = input.weak_from_this();
    post(kWillShowNotification, begin, end);
    post(kDidShowNotification, begin, end);
}

void Keyboard::hide() {
    const Rect begin = frame_;
    const auto window = container_->window();
    shown_ = false;
    frame_ = {};
    client_.reset();
    clear_container();
    container_->remove_from_superview();
    // A keyboard left in a window that has gone (a test's) goes quietly.
    if (!window)
        return;
    const Rect end(0, window->bounds().height(), begin.width(), begin.height());
    post(kWillHideNotification, begin, end);
    post(kDidHideNotification, begin, end);
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    NotificationCenter::default_center().post(name, {},
                                              {{kFrameBeginKey, to_json(begin)},
                                               {kFrameEndKey, to_json(end)},
                                               {kAnimationDurationKey, kAnimationDuration},
                                               {kAnimationCurveKey, kAnimationCurve}});
}

}  // namespace lx
