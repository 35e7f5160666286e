/*
 * Describes an RGBA colour as four doubles meant to run from 0 to 1, with constexpr factories for
 * 8-bit components, grey levels and a set of named colours.
 */
#pragma once

#include <cstdint>

namespace lx {

// An RGBA colour with components from 0 to 1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    // Every component defaults to 0, so Color{} equals clear().
    double a = 0;

    friend bool operator==(const Color&, const Color&) = default;

    // Each 0–255 component is divided by 255: rgb255(255, 128, 0) gives about {1, 0.502, 0, 1}.
    // Alpha is already on the 0 to 1 scale.
    static constexpr Color rgb255(int red, int green, int blue, double alpha = 1.0) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static constexpr Color rgb(double red, double green, double blue, double alpha = 1.0) {
        return {red, green, blue, alpha};
    }
    // One grey level is used for all three channels. The no-argument white() below is a separate
    // overload that returns opaque white.
    static constexpr Color white(double white, double alpha = 1.0) {
        return {white, white, white, alpha};
    }
    constexpr Color with_alpha(double alpha) const { return {r, g, b, alpha}; }
    // Any alpha at or below zero counts as clear, whatever the colour components are.
    constexpr bool is_clear() const { return a <= 0; }

    // The platform's named colours.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color light_gray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color dark_gray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
};

}  // namespace lx
