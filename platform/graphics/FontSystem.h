#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Font.h"

namespace lx {

// The one place that knows which font files exist. A private fontconfig configuration pins the
// system family (Noto Sans CJK SC, regular and bold) and its fallback for emoji (Noto Color
// Emoji, drawn in colour), and adds any font file in the bundle's resource folder "fonts/".
// Every other installed face only draws the characters those lack, DejaVu Sans first: what
// the pinned faces have never depends on what else is installed. The system family's faces
// are read through StreamedFontFace rather than mapped.
//
// Text is laid out and drawn on the main thread only (docs/threads.md): pango, fontconfig,
// FreeType and cairo's font faces keep state that two threads must never use, and cairo 1.16
// edits a font's list of faces without a lock, whichever font map each thread had. The
// configuration pango lays out with, its font map and its context belong to the main thread;
// a worker that needs text gets it from there. Finding a face by name (resolve) uses a
// configuration of its own, under a lock, so any thread may name a font.
class FontSystem {
public:
    static constexpr const char* system_family = "Noto Sans CJK SC";

    // The configuration pango lays out with, built on first use; the main thread's.
    static FcConfig* config();

    // The Pango context for laying out text in points (absolute sizes, no hinting of metrics,
    // unrounded glyph positions, so a layout measures the same at every scale). Asked from any
    // thread but the main run loop's, it stops the process with a message: that is a fault.
    static PangoContext* thread_context();

    // A new font map over the configuration pango lays out with, and a context in it that lays
    // out as the thread's does (FontMap holds the pair). Main thread only, as thread_context.
    static PangoFontMap* new_font_map();
    static PangoContext* new_context(PangoFontMap* font_map);

    // A description of the font for Pango; never null.
    using DescriptionPtr =
        std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;
    static DescriptionPtr description(const Font& font);

    // The installed family that answers a font name (a family, full or PostScript name), and
    // whether that face is bold; nothing when no pinned font answers it. Safe from any thread.
    struct Resolved {
        std::string family;
        bool bold = false;
    };
    static std::optional<Resolved> resolve(std::string_view name);

    // The folder that may hold extra font files: "fonts" in the bundle's resource folder
    // (AppPaths), as it is when the configuration is first built.
    static std::string resource_fonts_dir();

private:
    // Stops the process with a message on any thread but the main run loop's.
    static void require_main_thread();
};

}  // namespace lx
