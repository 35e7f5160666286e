#pragma once

#include <cstddef>

namespace lx {

// cairo keeps the scaled fonts nobody holds any more, the last 256 released (its holdovers),
// each with every glyph it has drawn, so that a font asked for again draws at once. A font
// drawn at a surface's scale is held only while a drawing uses it, so the glyphs of every text
// drawn stay among them after the text has gone: a hundred colour emoji drawn at scale 2 leave
// about 2.3 MB. cairo has no call that lets them go while it runs (cairo_debug_reset_static_data
// wants every cairo object gone first); a holdover goes only when a newer one pushes it out of
// the list. Pushing out releases scaled fonts of an empty font of its own, which hold no glyph,
// so that kCount of them free the glyphs of every font released before. A font in use afterwards
// draws its glyphs again as it first did. Main thread only, as all text.
class ScaledFontHoldovers {
public:
    // The scaled fonts cairo keeps when nobody holds them: the last one made or asked for,
    // which it keeps to find first, and the list behind it (CAIRO_SCALED_FONT_MAX_HOLDOVERS,
    // 256 in cairo 1.16). A font released while it is the last one asked for enters the list
    // when the next one is asked for.
    static constexpr std::size_t kCount = 1 + 256;

    // Pushes the `count` oldest of them out: kCount frees every font released before.
    static void push_out(std::size_t count);
};

}  // namespace lx
