#pragma once

#include "community/feeds/KXComMutiTextRun.h"

// A web address in a text, with or without its scheme ("www.x.com" counts).
class KXComMutiTextRunURL : public KXComMutiTextRun {
public:
    using KXComMutiTextRun::KXComMutiTextRun;
    const char* class_name() const override { return "KXComMutiTextRunURL"; }

    // Finds, decorates and returns the address runs of the text, in text order.
    static KXComMutiTextRuns runsWithAttributedString_font_textColor(lx::RichText& text,
                                                                     const lx::Font& font,
                                                                     lx::Color color);
};
