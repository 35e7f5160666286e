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
// Pango objects are not thread-safe, so every thread gets its own font map and context on
// first use; they are released when the thread ends. Only the fontconfig configuration, which
// is immutable once built, is shared.
class FontSystem {
public:
    static constexpr const char* system_family = "Noto Sans CJK SC";

    // The shared configuration, built on first use.
    static FcConfig* config();

    // This thread's Pango context for laying out text in points (absolute sizes, no hinting of
    // metrics, unrounded glyph positions, so a layout measures the same at every scale).
    static PangoContext* thread_context();

    // A description of the font for Pango; never null.
    using DescriptionPtr =
        std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;
    static DescriptionPtr description(const Font& font);

    // The installed family that answers a font name (a family, full or PostScript name), and
    // whether that face is bold; nothing when no pinned font answers it.
    struct Resolved {
        std::string family;
        bool bold = false;
    };
    static std::optional<Resolved> resolve(std::string_view name);

    // The folder that may hold extra font files: "fonts" in the bundle's resource folder
    // (AppPaths), as it is when the configuration is first built.
    static std::string resource_fonts_dir();
};

}  // namespace lx
