#pragma once

#include <functional>
#include <memory>

#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"

namespace lx {
class ViewController;
}

// The screens that screens below the application's root open but cannot include: the settings
// screen behind the tab roots' gear, a hero's own posts behind the hero detail's button, and the
// game-data details behind a community card's hero, item or rune; and the community's login
// gate, which that posts button passes first. The application delegate
// implements it and hands itself to WGlobalDataMng::setup_app_delegate at launch; until then
// (and in a test that hands none) those buttons open nothing.
class WAppScreens {
public:
    virtual ~WAppScreens() = default;

    virtual std::shared_ptr<lx::ViewController> make_settings_screen() = 0;
    virtual std::shared_ptr<lx::ViewController> make_hero_posts_screen(
        WHeroDataMng::Record hero) = 0;
    virtual std::shared_ptr<lx::ViewController> make_hero_detail_screen(
        WHeroDataMng::Record hero) = 0;
    virtual std::shared_ptr<lx::ViewController> make_item_detail_screen(
        WItemDataMng::Record item) = 0;
    virtual std::shared_ptr<lx::ViewController> make_rune_detail_screen(
        WRuneDataMng::Record rune) = 0;
    // The community's login gate over `presenting`: `then` runs at once when a user is logged
    // in, else once a login shown over `presenting` succeeds; a failed or cancelled login runs
    // nothing.
    virtual void after_login(const std::shared_ptr<lx::ViewController>& presenting,
                             std::function<void()> then) = 0;
};
