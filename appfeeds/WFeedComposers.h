#pragma once

#include <memory>

#include "gamedata/WHeroDataMng.h"

namespace lx {
class ViewController;
}
class KXComFeedOperationFinishDelegate;
class WAddFeedBaseViewController;
class WAddFeedDelegate;

// The one place the post tab pages make their structured-post composers.
struct WFeedComposers {
    // Who hears that a post went out: `finish` gets the new post (the page shows it in its
    // list), then `page` pops the composer.
    struct Listeners {
        std::weak_ptr<WAddFeedDelegate> page;
        std::weak_ptr<KXComFeedOperationFinishDelegate> finish;
    };
    using Composer = std::shared_ptr<WAddFeedBaseViewController>;

    static Composer itemBuild(WHeroDataMng::Record hero, const Listeners& listeners);
    static Composer skillCombo(WHeroDataMng::Record hero, const Listeners& listeners);
    static Composer lineup(int team_type, const Listeners& listeners);
    static Composer teamUp(const Listeners& listeners);

private:
    static Composer listened(Composer composer, const Listeners& listeners);
};
