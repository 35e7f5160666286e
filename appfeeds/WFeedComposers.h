#pragma once

#include <memory>

#include "app/data/WHeroDataMng.h"

namespace lx {
class ViewController;
}
class WAddFeedDelegate;

// The one place the post tab pages make their structured-post composers; `delegate` hears that
// a post went out and pops the composer.
struct WFeedComposers {
    using Delegate = std::weak_ptr<WAddFeedDelegate>;

    static std::shared_ptr<lx::ViewController> itemBuild(WHeroDataMng::Record hero,
                                                         Delegate delegate);
    static std::shared_ptr<lx::ViewController> skillCombo(WHeroDataMng::Record hero,
                                                          Delegate delegate);
    static std::shared_ptr<lx::ViewController> lineup(int team_type, Delegate delegate);
    static std::shared_ptr<lx::ViewController> teamUp(Delegate delegate);
};
