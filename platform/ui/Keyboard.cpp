#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextInputClient.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace lx {

namespace {

nlohmann::json rect_json(const Rect& rect) {
    return nlohmann::json::array({rect.x(), rect.y(), rect.width(), rect.height()});
}

Rect rect_from(const Notification& notification, const char* key) {
    const auto& info = notification.user_info;
    if (!info.is_object())
        return {};
    const auto found = info.find(key);
    if (found == info.end() || !found->is_array() || found->size() != 4)
        return {};
    double values[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        if (!(*found)[i].is_number())
            return {};
        values[i] = (*found)[i].get<double>();
    }
    return Rect(values[0], values[1], values[2], values[3]);
}

}  // namespace

Keyboard& Keyboard::shared() {
    // Never destroyed: views may still resign while the process exits.
    static auto* keyboard = new Keyboard;
    return *keyboard;
}

Keyboard::Keyboard() : container_(View::make(Rect())), system_keyboard_(View::make(Rect())) {
    // The light grey of a phone's keyboard.
    system_keyboard_->set_background_color(Color::rgb255(209, 213, 219));
}

void Keyboard::set_system_keyboard_height(double height) {
    system_height_ = std::max(0.0, height);
}

Rect Keyboard::frame() const {
    return visible_ ? container_->frame() : Rect();
}

Rect Keyboard::begin_frame(const Notification& notification) {
    return rect_from(notification, kFrameBeginKey);
}

Rect Keyboard::end_frame(const Notification& notification) {
    return rect_from(notification, kFrameEndKey);
}

double Keyboard::animation_duration(const Notification& notification) {
    const auto& info = notification.user_info;
    if (!info.is_object())
        return 0;
    const auto found = info.find(kAnimationDurationKey);
    return found != info.end() && found->is_number() ? found->get<double>() : 0;
}

void Keyboard::first_responder_did_change() {
    // An observer that moves the focus while hearing of a change is answered once that change
    // is announced; a few rounds at most, so observers that keep moving it cannot loop.
    if (changing_) {
        pending_ = true;
        return;
    }
    changing_ = true;
    for (int round = 0; round < 4; ++round) {
        pending_ = false;
        auto responder = View::first_responder();
        if (responder && dynamic_cast<TextInputClient*>(responder.get()) && responder->window())
            show(*responder);
        else if (visible_)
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
    std::shared_ptr<View> accessory = client.input_accessory_view();
    std::shared_ptr<View> keys = client.input_view();
    if (!keys) {
        keys = system_keyboard_;
        keys->set_frame(Rect(0, 0, area.width(), system_height_));
    }
    const double accessory_height = accessory ? accessory->frame().height() : 0;
    const double height = accessory_height + keys->frame().height();

    const Rect end(0, area.height() - height, area.width(), height);
    const Rect begin = visible_ && container_->window() == window
                           ? container_->frame()
                           : Rect(0, area.height(), area.width(), height);
    clear_container();
    if (accessory) {
        accessory->set_frame(Rect(0, 0, area.width(), accessory_height));
        container_->add_subview(accessory);
    }
    keys->set_frame(Rect(0, accessory_height, area.width(), keys->frame().height()));
    container_->add_subview(keys);
    container_->set_frame(begin);
    window->add_subview(container_);
    View::animate(kAnimationDuration, [&] { container_->set_frame(end); });
    visible_ = true;
    post(kWillShowNotification, begin, end);
    post(kDidShowNotification, begin, end);
}

void Keyboard::hide() {
    const Rect begin = container_->frame();
    const auto window = container_->window();
    visible_ = false;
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
                                              {{kFrameBeginKey, rect_json(begin)},
                                               {kFrameEndKey, rect_json(end)},
                                               {kAnimationDurationKey, kAnimationDuration},
                                               {kAnimationCurveKey, kAnimationCurve}});
}

}  // namespace lx
