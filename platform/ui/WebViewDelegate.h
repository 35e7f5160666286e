#pragma once

#include <string>

#include "platform/foundation/Error.h"

namespace lx {

class WebView;

// Why a web view is about to load a page.
enum class WebNavigationType { LinkClicked, Other };

// What a web view tells its owner about its loads, in this order for each one:
// should_start (the owner may refuse), then did_start, then did_finish or did_fail. Every
// operation is optional. Main thread only.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool web_view_should_start_load(WebView&,
                                            const std::string& /*url*/,
                                            WebNavigationType) {
        return true;
    }
    virtual void web_view_did_start_load(WebView&) {}
    virtual void web_view_did_finish_load(WebView&) {}
    virtual void web_view_did_fail_load(WebView&, const Error&) {}
};

}  // namespace lx
