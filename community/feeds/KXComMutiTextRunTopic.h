#pragma once

#include <string>
#include <vector>

#include "community/feeds/KXComMutiTextRun.h"

// A topic the post carries, written "#name#" in its text.
class KXComMutiTextRunTopic : public KXComMutiTextRun {
public:
    using KXComMutiTextRun::KXComMutiTextRun;
    const char* class_name() const override { return "KXComMutiTextRunTopic"; }

    // The runs of every check word that looks like a topic ("#", a name without "*", "#").
    static KXComMutiTextRuns runsWithAttributedString_font_textColor_checkWords(
        lx::RichText& text,
        const lx::Font& font,
        lx::Color color,
        const std::vector<std::string>& check_words);
};
