/*
 * Opens one web page modally over another screen and lays it out. open_page checks the address,
 * picks the presenting screen, makes the web screen with its address and title and presents it.
 * view_did_load then records the visit, builds the bars, puts a web view between them and starts
 * the load. The analytics page begun there is ended in the destructor.
 */
#include "toolkit/WComWebViewController.h"

#include "platform/foundation/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/AnalyticsService.h"

WComWebViewController::WComWebViewController() = default;

WComWebViewController::~WComWebViewController() {
    AnalyticsService::shared().end_page(kPage);
}

bool WComWebViewController::open_page(const std::shared_ptr<lx::ViewController>& parent,
                                      const std::string& url,
                                      const std::string& view_title) {
    // A malformed or non-web address returns false before the status bar changes or any screen is
    // made.
    auto parsed = lx::Url::parse(url);
    if (!parsed || !parsed->is_web())
        return false;
    auto application = lx::Application::shared();
    std::shared_ptr<lx::ViewController> presenter = parent;
    if (!presenter) {
        if (auto window = application->key_window())
            presenter = window->root_view_controller();
    }
    if (!presenter)
        return false;
    application->set_status_bar_hidden(true);
    auto screen = std::make_shared<WComWebViewController>();
    screen->set_url(url);
    screen->set_view_title(view_title);
    screen->set_is_model_vc(true);
    return presenter->present(screen, false);
}

void WComWebViewController::view_did_load() {
    AnalyticsService::shared().event(kEvent, view_title_);
    AnalyticsService::shared().begin_page(kPage);
    WBaseViewController::view_did_load();
    if (title().empty())
        set_title(kDefaultTitle);
    setupNavBarView(title());
    setupLeftBtn();

    // With a 568-point view the page spans y 44 to 518, leaving 50 points for the bottom bar.
    const double height = view()->bounds().height();
    web_view_ = lx::View::make<lx::WebView>(
        lx::Rect(0, kNavBarHeight, kWScreenW, height - kNavBarHeight - kBottomBarHeight));
    web_view_->set_scales_page_to_fit(true);
    web_view_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    // shared_from_this needs the screen to be held by a shared_ptr, as open_page makes it.
    web_view_->set_delegate(std::static_pointer_cast<WComWebViewController>(shared_from_this()));
    view()->add_subview(web_view_);
    web_view_->load_request(url_);

    lx::ProgressHUD::showInfo_duration(kLoadingText, 1);
    setup_bottom_banner();
}
