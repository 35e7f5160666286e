/*
 * Builds a fontconfig pattern for FontSystem's system family at regular or bold weight, applies
 * the configuration's substitutions and the defaults, then matches it in FontSystem::config(). The
 * caller owns the result through FcPatternDestroy, and it is null when nothing matched.
 */
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/graphics/FontSystem.h"

namespace lx::test {

using FontPatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The font the pinned configuration matches for the system family, regular or bold.
inline FontPatternPtr matched_system_font(bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(FontSystem::system_family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Substitution must run before matching, so the configuration's rules apply.
    FcConfigSubstitute(FontSystem::config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = FcFontMatch(FontSystem::config(), pattern, &result);
    FcPatternDestroy(pattern);
    return {font, &FcPatternDestroy};
}

}  // namespace lx::test
