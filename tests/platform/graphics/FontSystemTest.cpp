#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/FontSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "tests/platform/graphics/SystemFontMatch.h"

namespace lx {
namespace {

// `text` drawn at 27 pixels with the font the pattern names, as ARGB pixels.
std::vector<unsigned char> drawn(FcPattern* font, const char* text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(font);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, 27);
    cairo_move_to(cr, 2, 32);
    cairo_show_text(cr, text);
    cairo_destroy(cr);
    cairo_font_face_destroy(face);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) *
                                                       cairo_image_surface_get_height(surface));
    cairo_surface_destroy(surface);
    return pixels;
}

TEST(FontSystemTest, SystemFacesDrawFromTheirOwnFaceExactlyAsFromTheFile) {
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        test::FontPatternPtr font = test::matched_system_font(bold);
        ASSERT_TRUE(font);
        FT_Face face = nullptr;
        ASSERT_EQ(FcPatternGetFTFace(font.get(), FC_FT_FACE, 0, &face), FcResultMatch);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->style_flags & FT_STYLE_FLAG_BOLD, bold ? FT_STYLE_FLAG_BOLD : 0);

        test::FontPatternPtr from_file(FcPatternDuplicate(font.get()), &FcPatternDestroy);
        FcPatternDel(from_file.get(), FC_FT_FACE);
        const char* text = "王者荣耀 Lingxi，李白 99%";
        const auto streamed = drawn(font.get(), text);
        EXPECT_EQ(streamed, drawn(from_file.get(), text));
        EXPECT_NE(streamed, std::vector<unsigned char>(streamed.size(), 0));
    }
}

// The collections' other faces (Japanese, Korean, traditional, mono, serif) would be mapped
// whole by cairo the first time Pango fell back to one of them.
TEST(FontSystemTest, TheCjkCollectionsOfferOnlyTheSystemFaces) {
    FcFontSet* fonts = FcConfigGetFonts(FontSystem::config(), FcSetSystem);
    ASSERT_TRUE(fonts);
    int cjk_faces = 0;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
            std::string_view(reinterpret_cast<const char*>(file)).find("CJK") ==
                std::string_view::npos)
            continue;
        FcChar8* family = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family), FcResultMatch);
        EXPECT_STREQ(reinterpret_cast<const char*>(family), FontSystem::system_family);
        ++cjk_faces;
    }
    EXPECT_EQ(cjk_faces, 2);
    EXPECT_FALSE(FontSystem::resolve("Noto Sans CJK JP"));
    EXPECT_FALSE(FontSystem::resolve("Noto Sans Mono CJK SC"));
}

// The other installed faces only draw what the pinned ones lack: a text naming one by its
// family, full or PostScript name gets the system font, laid out as every other text.
TEST(FontSystemTest, OnlyThePinnedFacesAnswerAName) {
    for (const char* name : {"DejaVu Sans", "DejaVu Serif", "DejaVu Serif Bold", "DejaVuSerif-Bold",
                             "DejaVu Sans Mono"})
        EXPECT_FALSE(FontSystem::resolve(name)) << name;
    const auto emoji = FontSystem::resolve("Noto Color Emoji");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->family, "Noto Color Emoji");
    const auto bold = FontSystem::resolve("NotoSansCJKsc-Bold");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family, FontSystem::system_family);
    EXPECT_TRUE(bold->bold);
}

// The pixels of a text drawn in black in the system font at 28 points that carry a colour of
// their own: grey text has equal channels, a colour emoji brings its own colours.
int coloured_pixels(const char* text) {
    ImageSurface surface({40, 40}, 2);
    surface.painter().draw_text(text, Rect(0, 0, 40, 40), Font::system(28), Color::black());
    int count = 0;
    for (int y = 0; y < surface.pixel_height(); ++y) {
        for (int x = 0; x < surface.pixel_width(); ++x) {
            const Color c = surface.pixel(x, y);
            const double spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            if (c.a > 0.5 && spread > 0.3)
                ++count;
        }
    }
    return count;
}

TEST(FontSystemTest, EmojiFallBackToTheColourFaceAtTheSizeAskedFor) {
    // Drawn in colour, and scaled to the font's size: most of it within the 40 points.
    for (const char* text : {"\U0001F600", "\U0001F44D", "\u2764\uFE0F"})
        EXPECT_GT(coloured_pixels(text), 1500) << text;
    // Characters shown as text by default that DejaVu Sans has as well, in black: the emoji
    // face comes before it.
    for (const char* text : {"\u263A", "\u2708", "\u2764"})
        EXPECT_GT(coloured_pixels(text), 0) << text;
    EXPECT_EQ(coloured_pixels("王"), 0);
}

// Which pixels of a character drawn in the system font, regular or bold, carry ink.
std::vector<bool> ink(const char* text, bool bold) {
    ImageSurface surface({40, 40}, 2);
    const Font font = bold ? Font::bold_system(28) : Font::system(28);
    surface.painter().draw_text(text, Rect(0, 0, 40, 40), font, Color::black());
    std::vector<bool> inked;
    for (int y = 0; y < surface.pixel_height(); ++y) {
        for (int x = 0; x < surface.pixel_width(); ++x)
            inked.push_back(surface.pixel(x, y).a > 0.5);
    }
    return inked;
}

// Drawn from no face at all, a character is a box with its code in it, as Pango draws the
// private-use U+E000 and U+F0000, which no installed face has: four digits up to U+FFFF, six
// beyond. Every ill-formed byte of a text reads as the replacement mark U+FFFD, mis-decoded
// titles bring letters of any script, and of the faces fonts-dejavu-core installs only DejaVu
// Serif's bold one has the bold mathematical A (U+1D400): none of these is in a Noto face, and
// each draws as itself, regular or bold, not as the box of a code as long as its own.
TEST(FontSystemTest, CharactersTheSystemFamilyLacksDrawFromAFaceThatHasThem) {
    for (bool bold : {false, true}) {
        // Each character with a character drawn as a box of the same size.
        const std::pair<const char*, const char*> cases[] = {{"\uFFFD", "\uE000"},
                                                             {"\u04B3", "\uE000"},
                                                             {"\u0163", "\uE000"},
                                                             {"\u05E8", "\uE000"},
                                                             {"\U0001D400", "\U000F0000"}};
        for (const auto& [text, boxed] : cases) {
            SCOPED_TRACE(std::string(text) + (bold ? " bold" : ""));
            const auto drawn = ink(text, bold);
            const auto box = ink(boxed, bold);
            int in_drawn = 0, in_both = 0;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                in_drawn += drawn[i];
                in_both += drawn[i] && box[i];
            }
            // Two boxes share their frame, most of their ink; a glyph shares little with a box.
            EXPECT_GT(in_drawn, 0);
            EXPECT_LT(in_both * 2, in_drawn)
                << in_drawn << " inked, " << in_both << " as in the box";
        }
    }
}

// The face Pango lays a character out in, in the system font regular or bold: its family and
// whether it is bold.
std::pair<std::string, bool> face_laying_out(const char* text, bool bold) {
    PangoLayout* layout = pango_layout_new(FontSystem::thread_context());
    const auto description =
        FontSystem::description(bold ? Font::bold_system(17) : Font::system(17));
    pango_layout_set_font_description(layout, description.get());
    pango_layout_set_text(layout, text, -1);
    std::pair<std::string, bool> face;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line && line->runs) {
        const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
        face = {pango_font_description_get_family(used),
                pango_font_description_get_weight(used) >= PANGO_WEIGHT_BOLD};
        pango_font_description_free(used);
    }
    g_object_unref(layout);
    return face;
}

// The system family lays out every character it has, so the app's texts measure as they
// always did; only what it lacks comes from DejaVu Sans, in the weight asked for.
TEST(FontSystemTest, TheSystemFamilyLaysOutWhatItHasAndDejaVuSansTheRest) {
    const std::string noto = FontSystem::system_family;
    const std::pair<const char*, std::string> cases[] = {{"A", noto},
                                                         {"t", noto},
                                                         {"\u00E9", noto},
                                                         {"\u0436", noto},
                                                         {"\u738B", noto},
                                                         {"\uFF0C", noto},
                                                         {"\u2014", noto},
                                                         {"9", noto},
                                                         {"\u04B3", "DejaVu Sans"},
                                                         {"\u0163", "DejaVu Sans"},
                                                         {"\u05E8", "DejaVu Sans"},
                                                         {"\uFFFD", "DejaVu Sans"}};
    for (bool bold : {false, true}) {
        for (const auto& [text, family] : cases)
            EXPECT_EQ(face_laying_out(text, bold), std::make_pair(family, bold))
                << text << (bold ? " bold" : "");
    }
}

}  // namespace
}  // namespace lx
