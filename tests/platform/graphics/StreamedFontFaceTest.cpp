/*
 * Checks that StreamedFontFace::open yields a FreeType face that draws the same as one FreeType
 * opens directly from the same file, that several threads can open faces at once, and that
 * anything but a readable font face gives null. system_font_file asks fontconfig, through
 * matched_system_font, for the file and face index of the regular or bold system font. rendered
 * flattens one glyph's bitmap and offsets into bytes, so two faces compare with a single
 * EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/StreamedFontFace.h"
#include "tests/platform/graphics/SystemFontMatch.h"
#include "tests/support/AppHomeTest.h"

namespace lx {
namespace {

// A font file and the face index inside it. The path stays empty and the index stays 0 when
// nothing matched.
struct FontFile {
    std::string path;
    int index = 0;
};

// Where the pinned configuration finds the system family.
FontFile system_font_file(bool bold) {
    FontFile file;
    const test::FontPatternPtr font = test::matched_system_font(bold);
    FcChar8* path = nullptr;
    // If the match or its file lookup fails, the path stays empty, and the callers assert on that.
    if (font && FcPatternGetString(font.get(), FC_FILE, 0, &path) == FcResultMatch) {
        file.path = reinterpret_cast<const char*>(path);
        // FC_INDEX picks the face within a collection file. If the pattern lacks it, the index
        // keeps its 0.
        FcPatternGetInteger(font.get(), FC_INDEX, 0, &file.index);
    }
    return file;
}

// Returns an empty vector when the glyph can't load, so two failed loads compare equal. Otherwise
// it holds width×rows coverage bytes plus bitmap_left and bitmap_top, each cut to one byte, so a
// shifted glyph also differs. For example, a 20×27 bitmap gives 542 bytes.
std::vector<unsigned char> rendered(FT_Face face, FT_ULong code_point) {
    if (FT_Load_Char(face, code_point, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
        return {};
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    std::vector<unsigned char> pixels;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // The row start steps by pitch, which can exceed width because of padding, but only width
        // bytes are copied.
        const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
        pixels.insert(pixels.end(), line, line + bitmap.width);
    }
    pixels.push_back(static_cast<unsigned char>(face->glyph->bitmap_left));
    pixels.push_back(static_cast<unsigned char>(face->glyph->bitmap_top));
    return pixels;
}

TEST(StreamedFontFaceTest, DrawsEveryGlyphAsTheMappedFileDoes) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (bool bold : {false, true}) {
        const FontFile file = system_font_file(bold);
        ASSERT_FALSE(file.path.empty());
        FT_Face streamed = StreamedFontFace::open(file.path, file.index);
        FT_Face mapped = nullptr;
        ASSERT_NE(streamed, nullptr);
        ASSERT_EQ(FT_New_Face(library, file.path.c_str(), file.index, &mapped), 0);
        EXPECT_EQ(streamed->num_glyphs, mapped->num_glyphs);
        EXPECT_STREQ(streamed->family_name, mapped->family_name);
        // 27 * 64 is 27 points in 26.6 fixed point, which at 72 dpi is 27 pixels per em, the same
        // for both faces.
        for (FT_Face face : {streamed, mapped})
            FT_Set_Char_Size(face, 0, 27 * 64, 72, 72);
        // Latin, CJK from both ends of the file, full-width punctuation, and a code point the
        // font lacks (its missing glyph).
        for (FT_ULong code_point : {0x41ul, 0x67ul, 0x738bul, 0x8363ul, 0x4e00ul, 0x9fa5ul,
                                    0xff0cul, 0x3002ul, 0xe000ul}) {
            SCOPED_TRACE(code_point);
            EXPECT_EQ(rendered(streamed, code_point), rendered(mapped, code_point));
        }
        FT_Done_Face(mapped);
    }
    FT_Done_FreeType(library);
}

// The start-up opens the regular and bold faces side by side.
TEST(StreamedFontFaceTest, FacesOpenFromSeveralThreadsAtOnce) {
    const FontFile files[] = {system_font_file(false), system_font_file(true)};
    std::vector<FT_Face> faces(8, nullptr);
    {
        std::vector<std::jthread> openers;
        for (std::size_t i = 0; i < faces.size(); ++i)
            openers.emplace_back([&, i] {
                const FontFile& file = files[i % 2];
                faces[i] = StreamedFontFace::open(file.path, file.index);
            });
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        ASSERT_NE(faces[i], nullptr);
        FT_Set_Char_Size(faces[i], 0, 27 * 64, 72, 72);
        // Even slots opened the regular file and odd slots the bold one, so each face must match
        // slot 0 or 1.
        EXPECT_EQ(rendered(faces[i], 0x738b), rendered(faces[i % 2], 0x738b));
    }
    // Regular and bold must draw this glyph differently, or the comparisons above would prove
    // nothing.
    EXPECT_NE(rendered(faces[0], 0x738b), rendered(faces[1], 0x738b));
}

class StreamedFontFaceFileTest : public test::AppHomeTest {};

TEST_F(StreamedFontFaceFileTest, AnythingButAReadableFontIsRefused) {
    const FontFile font = system_font_file(false);
    const auto truncated = home() / "truncated.ttc";
    {
        std::ifstream in(font.path, std::ios::binary);
        std::vector<char> head(4096);
        in.read(head.data(), std::streamsize(head.size()));
        // gcount writes only what was read, in case the font is shorter than 4096 bytes.
        std::ofstream(truncated, std::ios::binary).write(head.data(), in.gcount());
    }
    const auto text = home() / "notes.txt";
    std::ofstream(text) << "not a font";

    // The cases are a missing file, a folder, a text file, a font cut short, and a face index past
    // those in the file.
    const struct {
        std::string path;
        int index;
    } cases[] = {
        {(home() / "missing.ttc").string(), 0},
        {home().string(), 0},
        {text.string(), 0},
        {truncated.string(), 0},
        {font.path, 999},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path + " #" + std::to_string(each.index));
        EXPECT_EQ(StreamedFontFace::open(each.path, each.index), nullptr);
    }
}

}  // namespace
}  // namespace lx
