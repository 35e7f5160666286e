#pragma once

namespace lx::test {

// Makes a scaled font of a face of the test's own and releases it, as a drawing releases the
// font it drew with, so cairo keeps it among its holdovers (ScaledFontHoldovers). `freed` turns
// true when cairo frees it, and with it every glyph it drew; it outlives any test (a static),
// as cairo frees the font whenever it is pushed out. Main thread only, as all text.
void release_scaled_font(bool& freed);

}  // namespace lx::test
