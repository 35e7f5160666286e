#pragma once

#include <memory>

#include "community/foundation/KXComLoginManager.h"

// The app's login handler: the sharing client gets the app key and the opened addresses, and
// the login screen is presented in its own navigation controller.
class KXComTavloLoginHandler {
public:
    KXComTavloLoginHandler() = delete;

    static std::shared_ptr<KXComLoginDelegate> make();

    // Shows the login screen over `presenting` on the next turn of the main queue, once the
    // current event is handled. A screen that cannot present cancels the open gate call. The
    // gate never asks to hear back, so it takes no response.
    static void presentLoginViewController_finishResponse(
        const std::shared_ptr<lx::ViewController>& presenting);
};
