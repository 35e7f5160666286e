#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "community/feeds/KXComMutiText.h"
#include "community/feeds/KXComMutiTextRunEmoji.h"

// The rich text's run scan on any text: the first line holds check words separated by "|",
// the rest is the post text. Runs must lie inside the text, and the emoji scan must end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t line_end = input.find('\n');
    std::string words_line = line_end == std::string::npos ? "" : input.substr(0, line_end);
    std::string text = line_end == std::string::npos ? input : input.substr(line_end + 1);
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= words_line.size();) {
        std::size_t bar = words_line.find('|', start);
        if (bar == std::string::npos)
            bar = words_line.size();
        words.push_back(words_line.substr(start, bar - start));
        start = bar + 1;
    }
    auto model = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords(
        {286, FLT_MAX}, lx::Font::system(15), text, 4, words);
    std::size_t length = model->attributedText() ? model->attributedText()->length() : 0;
    for (const auto& run : model->runs()) {
        if (run->range().end() > length)
            __builtin_trap();
    }
    lx::RichText emoji(text, lx::Font::system(15), lx::Color::black());
    KXComMutiTextRunEmoji::runsForAttributedString(emoji);
    return 0;
}
