#pragma once

#include "community/feeds/KXComMutiTextRun.h"

// A run drawn in place of its characters: the text keeps an invisible box the size of a square
// of the font's full height, and the run draws into it.
class KXComMutiTextRunDelegate : public KXComMutiTextRun {
public:
    using KXComMutiTextRun::KXComMutiTextRun;
    const char* class_name() const override { return "KXComMutiTextRunDelegate"; }

    void decorateToAttributedString_range(lx::RichText& text, lx::TextRange range) override;

    // The box's metrics from the run's font: the ascender, the descender as a negative number
    // and their difference as the width.
    double mutiTextRunGetAscent() const;
    double mutiTextRunGetDescent() const;
    double mutiTextRunGetWidth() const;
};
