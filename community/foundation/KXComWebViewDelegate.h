#pragma once

#include <string>

#include "platform/foundation/Error.h"
#include "platform/ui/WebViewDelegate.h"

class KXComWebView;

// What a community web view tells its owner. Every operation is optional.
class KXComWebViewDelegate {
public:
    virtual ~KXComWebViewDelegate() = default;
    // Asked for every address but "about:blank" (the loaded HTML itself) and refused links.
    virtual bool KXComWebView_shouldStartLoadWithRequest_navigationType(KXComWebView&,
                                                                        const std::string&,
                                                                        lx::WebNavigationType) {
        return true;
    }
    virtual void KXComWebViewDidStartLoad(KXComWebView&) {}
    // Half a second after the page first finished and the view showed.
    virtual void KXComWebViewDidFinishLoad(KXComWebView&) {}
    virtual void KXComWebView_didFailLoadWithError(KXComWebView&, const lx::Error&) {}
};
