#pragma once

#include <memory>
#include <string>

#include "platform/ui/WebViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class WebView;
}

// The in-app web screen: one page (an article or a video page) between the custom navigation
// bar, titled "详情", and the bottom bar with its banner. The lists present it modally; its
// back button dismisses it. Opening it is recorded as "Enter_Video_Detail" with the entry's
// name, and the screen's life as the page "Video_Detail_View". The screen is its web view's
// delegate and lets every load go ahead; a page that fails stays empty, reported nowhere.
class WComWebViewController : public WBaseViewController, public lx::WebViewDelegate {
public:
    WComWebViewController();
    ~WComWebViewController() override;

    const char* class_name() const override { return "WComWebViewController"; }

    // Presents a web screen for the address without animation from the parent, or from the
    // window's root screen when there is none, hiding the status bar. Only an http or https
    // address opens; anything else is refused (false) and nothing shows.
    static bool open_page(const std::shared_ptr<lx::ViewController>& parent,
                          const std::string& url,
                          const std::string& view_title);

    const std::string& url() const { return url_; }
    void set_url(std::string url) { url_ = std::move(url); }
    const std::string& view_title() const { return view_title_; }
    void set_view_title(std::string title) { view_title_ = std::move(title); }
    const std::shared_ptr<lx::WebView>& web_view() const { return web_view_; }

    static constexpr const char* kDefaultTitle = "详情";
    static constexpr const char* kLoadingText = "正在努力加载...";
    static constexpr const char* kEvent = "Enter_Video_Detail";
    static constexpr const char* kPage = "Video_Detail_View";

protected:
    void view_did_load() override;

private:
    std::string url_;
    std::string view_title_;
    std::shared_ptr<lx::WebView> web_view_;
};
