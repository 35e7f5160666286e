#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace lx {

// A FreeType face that reads its font file with pread() instead of mapping it.
//
// A mapped CJK font counts toward the process's resident memory by the page, and the kernel
// maps up to 64 KB of cached file around each page a glyph touches, so a few hundred glyphs
// bring in several megabytes of a 20 MB file. Read through a stream, FreeType copies only the
// tables it keeps and each glyph's outline as it loads it.
//
// Faces live as long as the process: cairo keeps the pointer in its font caches, which
// outlive any owner we could give them. Faces may be opened from several threads at once;
// using a face is the caller's business (cairo locks each face it draws with).
class StreamedFontFace {
public:
    // Face `index` of the font file at `path`, or null when the file cannot be read or is not
    // a font FreeType knows.
    static FT_Face open(const std::string& path, int index);
};

}  // namespace lx
