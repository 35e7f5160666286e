#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lx {

// Where a line of text may end, by Unicode's line breaking rules (ICU; Pango breaks labels the
// same way): never before a closing mark ("。", "，", "）") nor after an opening one, between
// ideographs, after blanks.
class LineBreaking {
public:
    LineBreaking() = delete;

    // The text cut at every place a line may end. The pieces join to the text; a piece keeps
    // the blanks that follow it.
    static std::vector<std::string> pieces(std::string_view text);
};

}  // namespace lx
