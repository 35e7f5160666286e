#pragma once

namespace lx {
class Button;
}
class WImageButton;

// What the pages of the hero detail screen hand to their screen: taps on the pictures they
// draw (each button carries its key, or the skin entry for a skin) and the favourite button.
// Taps on skills open nothing unless the screen says otherwise.
class WHeroDetailPageDelegate {
public:
    virtual ~WHeroDetailPageDelegate() = default;

    virtual void actionClickHero(WImageButton& button) = 0;
    virtual void actionClickItem(WImageButton& /*button*/) {}
    virtual void actionClickRune(WImageButton& /*button*/) {}
    virtual void actionClickSkill(WImageButton& /*button*/) {}
    virtual void actionClickSkin(WImageButton& button) = 0;

    // Flips the favourite and redraws the button.
    virtual void action_fav(lx::Button& button) = 0;
    // Gives the button the picture of the current favourite state.
    virtual void _draw_fav_btn_state(lx::Button& button) = 0;
};
