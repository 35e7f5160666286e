#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "community/feeds/KXCommunity.h"
#include "gallery/DemoApplicationDelegate.h"
#include "gallery/DemoGalleryController.h"
#include "gallery/KXComFeedsGalleryController.h"
#include "gallery/KXComMediaGalleryController.h"
#include "gallery/KXComWidgetGallery.h"
#include "gallery/WAddFeedGalleryViewController.h"
#include "gallery/WPickGalleryViewController.h"
#include "gallery/WWidgetGalleryViewController.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/HeapSettings.h"
#include "platform/foundation/OpenSsl.h"
#include "platform/host/Host.h"
#include "platform/host/HostOptions.h"
#include "platform/host/ProcessExit.h"
#include "platform/host/StopSignals.h"
#include "services/community/CommunityService.h"

namespace {

// What runs: the application, or the platform's gallery with --demo.
std::shared_ptr<lx::ApplicationDelegate> make_application_delegate(const lx::HostOptions& options) {
    if (options.demo) {
        lx::DemoGalleryController::add_page(WPickGalleryViewController::kTitle, [] {
            return lx::ViewController::make<WPickGalleryViewController>();
        });
        lx::DemoGalleryController::add_page(WWidgetGalleryViewController::kTitle, [] {
            return lx::ViewController::make<WWidgetGalleryViewController>();
        });
        KXComWidgetGallery::registerPages();
        lx::DemoGalleryController::add_page(
            "社区动态", [] { return std::make_shared<KXComFeedsGalleryController>(); });
        lx::DemoGalleryController::add_page(KXComMediaGalleryController::kTitle, [] {
            return lx::ViewController::make<KXComMediaGalleryController>();
        });
        lx::DemoGalleryController::add_page(WAddFeedGalleryViewController::kTitle, [] {
            return lx::ViewController::make<WAddFeedGalleryViewController>();
        });
        return std::make_shared<lx::DemoApplicationDelegate>();
    }
    return std::make_shared<AppDelegate>();
}

}  // namespace

int main(int argc, char** argv) {
    // First: from here on Ctrl+C and SIGTERM end the run through the same exit as a closed
    // window, whatever the host is doing; a second one, should that exit be held up, ends the
    // process at once.
    const lx::StopSignals stop_signals;
    // Before any thread starts: it sets the environment.
    lx::CurlLibrary::skip_unused_setup();
    // Before anything calls OpenSSL: the first start decides that it leaves its shared state
    // alone at exit, where pool workers may still be signing, hashing or drawing random bytes.
    lx::OpenSsl::start();
    // Before any thread starts: one heap for every thread, and large blocks handed back to the
    // system when freed.
    lx::HeapSettings::apply();
    std::string error;
    auto options = lx::HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::cerr << "lingxi: " << error << "\n" << lx::HostOptions::usage();
        return 2;
    }
    if (options->help) {
        std::cout << lx::HostOptions::usage();
        return 0;
    }
    if (!options->home_dir.empty())
        lx::AppPaths::set_home(options->home_dir);
    const int status = lx::Host::run(*options, make_application_delegate(*options));
    // Fetches still waiting on the network are cancelled, icons still decoding end first, and
    // the community store's last answered writes reach the disk before the process goes.
    return lx::ProcessExit::finish(status, [] { CommunityService::syncBeforeExit(); });
}
