#pragma once

#include <pango/pangocairo.h>

namespace lx {

// A Pango font map with its context, over the configuration the main thread lays out with
// (FontSystem) and laying out as its context does. The thread's own text goes through one kept
// for the thread's life (FontSystem::thread_context); text laid out through another (TextBlock)
// opens fonts of that map's own: their shaping data and their cairo fonts at the context's size
// go when the map goes. The glyphs drawn with them at a surface's scale are kept by cairo with
// its scaled fonts, not by the map (ScaledFontHoldovers). Main thread only, as all text.
class FontMap {
public:
    FontMap();
    ~FontMap();
    FontMap(const FontMap&) = delete;
    FontMap& operator=(const FontMap&) = delete;

    PangoContext* context() const { return context_; }

private:
    PangoFontMap* map_;
    PangoContext* context_;
};

}  // namespace lx
