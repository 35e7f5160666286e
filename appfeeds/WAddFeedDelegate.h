#pragma once

class WAddFeedBaseViewController;

// Hears that a composer's post was accepted by the community; the opener pops the composer.
class WAddFeedDelegate {
public:
    virtual ~WAddFeedDelegate() = default;

    virtual void didAddFeedOK(WAddFeedBaseViewController& composer) = 0;
};
