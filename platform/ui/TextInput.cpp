/*
 * Passes the host's keyboard, input-method and edit-menu actions to the first responder when it is
 * a TextInputClient, and answers false when no view takes text. focus_next searches the current
 * input's screen for visible text inputs that can become first responder, sorts them by where they
 * sit on screen, and hands the first responder to the next or previous one, wrapping at both ends.
 * Copy and paste go through the general pasteboard, and an empty string is never written or
 * pasted.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextInputClient.h"
#include "platform/ui/View.h"

namespace lx {

namespace {

// The screen the view is on: its ancestor right below the window (a controller's view, a
// presented screen or an alert), so the next key stays off the screens below.
std::shared_ptr<View> screen_of(const std::shared_ptr<View>& view) {
    auto screen = view;
    // Climbs until the parent has no superview. For window > screen > stack > field it returns the
    // screen. A view with no superview returns itself.
    while (auto parent = screen->superview()) {
        if (!parent->superview())
            return screen;
        screen = parent;
    }
    return screen;
}

bool takes_text(const View& view) {
    // Only views that also implement TextInputClient count, so buttons and labels are skipped even
    // when they can become first responder.
    return dynamic_cast<const TextInputClient*>(&view) && view.can_become_first_responder() &&
           !view.is_hidden() && view.alpha() > 0;
}

void collect_text_inputs(const std::shared_ptr<View>& view,
                         std::vector<std::shared_ptr<View>>& found) {
    // A hidden or fully transparent view stops the walk, so none of its descendants is collected,
    // even ones that are visible themselves.
    if (view->is_hidden() || view->alpha() <= 0)
        return;
    if (takes_text(*view))
        found.push_back(view);
    for (const auto& sub : view->subviews())
        collect_text_inputs(sub, found);
}

}  // namespace

std::shared_ptr<TextInputClient> TextInput::focused_client() {
    return std::dynamic_pointer_cast<TextInputClient>(View::first_responder());
}

bool TextInput::insert_text(const std::string& text) {
    auto client = focused_client();
    if (!client)
        return false;
    client->insert_text(text);
    return true;
}

bool TextInput::delete_backward() {
    auto client = focused_client();
    if (!client)
        return false;
    client->delete_backward();
    return true;
}

bool TextInput::press_return() {
    auto client = focused_client();
    if (!client)
        return false;
    client->press_return();
    return true;
}

bool TextInput::set_marked_text(const std::string& text) {
    auto client = focused_client();
    if (!client)
        return false;
    client->set_marked_text(text);
    return true;
}

bool TextInput::focus_next(bool backwards) {
    auto current = View::first_responder();
    // A first responder that does not take text answers false, like no first responder at all.
    if (!current || !focused_client())
        return false;
    std::vector<std::shared_ptr<View>> inputs;
    collect_text_inputs(screen_of(current), inputs);
    // Reading order by where each input shows; inputs on one line (within a point) go left to
    // right, and equals keep the order of the tree.
    auto place = [](const std::shared_ptr<View>& view) {
        // The y is rounded to whole points so small offsets still count as one line: origins at y
        // 9.8 and 10.2 both become 10 and are then ordered by x.
        const Point origin = view->convert_to(Point{}, nullptr);
        return std::pair{std::round(origin.y), origin.x};
    };
    std::stable_sort(inputs.begin(), inputs.end(),
                     [&](const auto& a, const auto& b) { return place(a) < place(b); });
    const auto at = std::find(inputs.begin(), inputs.end(), current);
    // When the current view is not among the collected inputs, or is the only one, focus stays
    // where it is. The call still answers true because a view took it.
    if (at == inputs.end() || inputs.size() < 2)
        return true;
    const auto index = static_cast<size_t>(at - inputs.begin());
    const size_t count = inputs.size();
    // Adding count before subtracting keeps the unsigned index from going below zero: with 3
    // inputs and index 0, going backwards gives (0 + 3 - 1) % 3 = 2, the last input.
    const size_t next = backwards ? (index + count - 1) % count : (index + 1) % count;
    inputs[next]->become_first_responder();
    return true;
}

bool TextInput::copy() {
    auto client = focused_client();
    if (!client)
        return false;
    const std::string text = client->copyable_text();
    // A client with nothing to copy, such as a secure field, leaves the pasteboard as it was and
    // still answers true.
    if (!text.empty())
        Pasteboard::general().set_string(text);
    return true;
}

bool TextInput::paste() {
    auto client = focused_client();
    if (!client)
        return false;
    const std::string text = Pasteboard::general().string();
    if (!text.empty())
        client->paste(text);
    return true;
}

}  // namespace lx
