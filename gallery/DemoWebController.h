#pragma once

#include <memory>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewDelegate.h"

namespace lx {

class WebView;

// The gallery's web page: an article in HTML and CSS (headings, styled text, a list, a table,
// links) in a web view shrunk to fit. A tapped link is not followed: the title shows its
// address, so the page works without a network.
class DemoWebController : public ViewController, public WebViewDelegate {
public:
    DemoWebController();

    const char* class_name() const override { return "DemoWebController"; }

    bool web_view_should_start_load(WebView& web_view,
                                    const std::string& url,
                                    WebNavigationType type) override;

protected:
    void view_did_load() override;

private:
    std::shared_ptr<WebView> web_view_;
};

}  // namespace lx
