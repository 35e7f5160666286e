#include "platform/ui/TextInput.h"

#include "platform/ui/TextInputClient.h"
#include "platform/ui/View.h"

namespace lx {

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

}  // namespace lx
