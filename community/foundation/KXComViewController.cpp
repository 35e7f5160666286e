/*
 * Gives each community screen a white background and the back button, and listens for the
 * community-closed notification while the screen is on show. The observer is added on appear only
 * when none is held. It is dropped on disappear, on destruction and when the alert fires.
 */
#include "community/foundation/KXComViewController.h"

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "services/community/CommunityService.h"

KXComViewController::~KXComViewController() {
    stop_observing();
}

void KXComViewController::view_did_load() {
    view()->set_background_color(lx::Color::white());
    if (!do_not_show_back_button_)
        KXComAddition::setForumUIBackButton(*this);
}

void KXComViewController::view_will_appear(bool) {
    if (invalid_observer_)
        return;
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    invalid_observer_ = lx::NotificationCenter::default_center().add_observer(
        CommunityService::communityInvalidNotification, [weak](const lx::Notification&) {
            if (auto strong = std::static_pointer_cast<KXComViewController>(weak.lock()))
                strong->communityInvalidErrorNotitficationAlert();
        });
}

void KXComViewController::view_will_disappear(bool) {
    stop_observing();
}

void KXComViewController::stop_observing() {
    if (invalid_observer_)
        lx::NotificationCenter::default_center().remove_observer(*invalid_observer_);
    invalid_observer_.reset();
}

void KXComViewController::communityInvalidErrorNotitficationAlert() {
    KXComLoginManager::userLogout();
    if (auto navigation = navigation_controller())
        navigation->pop_to_root(true);
    // Observing stops before the alert shows, so a second closed notice cannot raise a second
    // alert.
    stop_observing();
    auto alert = lx::View::make<lx::AlertView>(
        "",
        KXComResources::string("community not available",
                               "社区已经被强制关闭，暂时无法访问请见谅。"),
        std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好"));
    alert->show();
}
