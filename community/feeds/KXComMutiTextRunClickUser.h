#pragma once

#include <string>
#include <vector>

#include "community/feeds/KXComMutiTextRun.h"

// A user the post mentions, written "@name" in its text.
class KXComMutiTextRunClickUser : public KXComMutiTextRun {
public:
    using KXComMutiTextRun::KXComMutiTextRun;
    const char* class_name() const override { return "KXComMutiTextRunClickUser"; }

    // The runs of every check word that looks like a mention ("@" and a name without spaces).
    static KXComMutiTextRuns runsWithAttributedString_font_textColor_checkWords(
        lx::RichText& text,
        const lx::Font& font,
        lx::Color color,
        const std::vector<std::string>& check_words);
};
