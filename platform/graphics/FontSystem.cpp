#include "platform/graphics/FontSystem.h"

#include "platform/foundation/AppPaths.h"
#include "platform/graphics/StreamedFontFace.h"

#include <fontconfig/fcfreetype.h>
#include <pango/pangofc-fontmap.h>
#include <unicode/uchar.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lx {

namespace {

// The system family comes from Debian's fonts-noto-cjk, the colour emoji from
// fonts-noto-color-emoji. Their folders are read through fontconfig's own cache (written when
// the packages were installed), which takes a millisecond where scanning the files takes most
// of a second; every other file of those folders is rejected, so only these three ever answer.
// Of the two CJK collections only the faces of the system family stay (every other face of
// theirs is CFF, like them): Pango's fallback went to their Japanese face, which cairo opens
// by mapping the whole collection and costs megabytes of resident pages, for glyphs the
// system faces hold as well. The CJK family has no emoji, so Pango falls back to the emoji
// face for them (and a text asking for the family "emoji" gets it directly). Neither has the
// replacement mark U+FFFD, which every ill-formed byte of a text reads as, nor every letter of
// other scripts (a mis-decoded title brings ţ, ҳ or ר): DejaVu Sans (fonts-dejavu-core),
// regular and bold, draws those, and answers for nothing the other faces have (see
// fall_back_for_the_rest).
constexpr const char* pinned_fonts_config = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/opentype/noto/*</glob>
      <glob>/usr/share/fonts/truetype/noto/*</glob>
      <glob>/usr/share/fonts/truetype/dejavu/*</glob>
    </rejectfont>
    <acceptfont>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf</glob>
    </acceptfont>
    <rejectfont>
      <pattern><patelt name="fontformat"><string>CFF</string></patelt></pattern>
    </rejectfont>
    <acceptfont>
      <pattern><patelt name="family"><string>Noto Sans CJK SC</string></patelt></pattern>
    </acceptfont>
  </selectfont>
  <alias binding="same">
    <family>emoji</family>
    <prefer><family>Noto Color Emoji</family></prefer>
  </alias>
  <!-- The emoji face holds bitmaps of one size: scale them to the size asked for (the rule of
       fontconfig's own 10-scale-bitmap-fonts.conf), or they draw at their full 109 pixels. -->
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide>
        <name target="pattern">pixelsize</name>
        <name target="font">pixelsize</name>
      </divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name> <double>0</double>
          <double>0</double> <name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign">
      <divide><name>size</name><name>pixelsizefixupfactor</name></divide>
    </edit>
  </match>
</fontconfig>
)";

bool is_font_file(const std::filesystem::path& path) {
    auto ext = path.extension().string();
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

bool names_family(FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (family == reinterpret_cast<const char*>(name))
            return true;
    }
    return false;
}

// The CJK faces carry plain black glyphs for a few emoji (a thumb, a few hands). Taking every
// character that is shown as an emoji by default out of their coverage sends all of them to the
// colour emoji face, so an emoji never draws half in black.
void leave_emoji_to_the_emoji_face(FcPattern* font) {
    FcCharSet* covered = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) != FcResultMatch || !covered)
        return;
    FcCharSet* empty = FcCharSetCreate();
    FcCharSet* kept = FcCharSetUnion(covered, empty);
    FcCharSetDestroy(empty);
    if (!kept)
        return;
    for (FcChar32 c = 0x2000; c < 0x20000; ++c) {
        if (FcCharSetHasChar(kept, c) &&
            u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION))
            FcCharSetDelChar(kept, c);
    }
    FcPatternDel(font, FC_CHARSET);
    FcPatternAddCharSet(font, FC_CHARSET, kept);
    FcCharSetDestroy(kept);
}

constexpr const char* fallback_family = "DejaVu Sans";

bool is_fallback_face(FcPattern* font) {
    return names_family(font, fallback_family);
}

// Every character the faces other than the fallback's have: the system family (without the
// emoji it leaves to the emoji face) and the emoji face.
FcCharSet* covered_by_the_other_faces(FcFontSet* fonts) {
    FcCharSet* covered = FcCharSetCreate();
    for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (!is_fallback_face(fonts->fonts[i]) &&
            FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
            characters)
            FcCharSetMerge(covered, characters, nullptr);
    }
    return covered;
}

// The fallback faces cover only what no other face has: every character the system family
// has still comes from it, whatever order fontconfig sorts the fallbacks in, so texts lay out
// and measure as they do without the fallback.
void fall_back_for_the_rest(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    if (!fonts)
        return;
    FcCharSet* covered = covered_by_the_other_faces(fonts);
    for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (!is_fallback_face(fonts->fonts[i]) ||
            FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
            !characters)
            continue;
        FcCharSet* rest = FcCharSetSubtract(characters, covered);
        // Patterns read from fontconfig's cache are not to be changed: a copy replaces it.
        FcPattern* narrowed = FcPatternDuplicate(fonts->fonts[i]);
        FcPatternDel(narrowed, FC_CHARSET);
        FcPatternAddCharSet(narrowed, FC_CHARSET, rest);
        FcCharSetDestroy(rest);
        FcPatternDestroy(fonts->fonts[i]);
        fonts->fonts[i] = narrowed;
    }
    FcCharSetDestroy(covered);
}

// Gives the system family's faces a FreeType face of our own that reads the file instead of
// mapping it (StreamedFontFace). A font carrying FC_FT_FACE is drawn by cairo with that face,
// so every match of these patterns renders exactly as before without mapping the 20 MB files.
// HarfBuzz still maps them for shaping, which touches only a few of their tables.
// Opening a CJK face reads a megabyte or more of its tables: the faces open side by side, as
// they stand between the launch and its first frame.
void stream_system_faces(FcConfig* config) {
    struct Opening {
        int font;
        std::string file;
        int index;
        FT_Face face = nullptr;
    };
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    std::vector<Opening> openings;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (names_family(fonts->fonts[i], FontSystem::system_family) &&
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) == FcResultMatch)
            openings.push_back({i, reinterpret_cast<const char*>(file), index});
    }
    {
        std::vector<std::jthread> openers;
        for (Opening& opening : openings)
            openers.emplace_back(
                [&opening] { opening.face = StreamedFontFace::open(opening.file, opening.index); });
    }
    for (const Opening& opening : openings) {
        if (!opening.face)
            continue;
        FcPattern* font = fonts->fonts[opening.font];
        FcPattern* streamed = FcPatternDuplicate(font);
        FcPatternAddFTFace(streamed, FC_FT_FACE, opening.face);
        leave_emoji_to_the_emoji_face(streamed);
        fonts->fonts[opening.font] = streamed;
        FcPatternDestroy(font);
    }
}

FcConfig* build_config() {
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(pinned_fonts_config),
                                   FcTrue);
    FcConfigBuildFonts(config);
    stream_system_faces(config);
    fall_back_for_the_rest(config);

    std::error_code error;
    std::filesystem::directory_iterator it(FontSystem::resource_fonts_dir(), error);
    if (!error) {
        for (const auto& entry : it) {
            if (entry.is_regular_file(error) && is_font_file(entry.path()))
                FcConfigAppFontAddFile(config,
                                       reinterpret_cast<const FcChar8*>(entry.path().c_str()));
        }
    }
    return config;
}

// Per-thread Pango state. The font map is made for the shared configuration, so every
// thread sees the same fonts.
struct ThreadPango {
    PangoFontMap* font_map = nullptr;
    PangoContext* context = nullptr;

    ThreadPango() {
        font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), FontSystem::config());
        context = pango_font_map_create_context(font_map);

        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);

        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string("zh-cn"));
    }
    ~ThreadPango() {
        g_object_unref(context);
        g_object_unref(font_map);
    }
    ThreadPango(const ThreadPango&) = delete;
    ThreadPango& operator=(const ThreadPango&) = delete;
};

std::optional<FontSystem::Resolved> find_font(FcConfig* config,
                                              const char* object,
                                              const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    std::optional<FontSystem::Resolved> result;
    // The fallback faces are no font a text can ask for by name.
    FcPattern* found = nullptr;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        if (!is_fallback_face(fonts->fonts[i]))
            found = fonts->fonts[i];
    }
    if (found) {
        FcChar8* family = nullptr;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetString(found, FC_FAMILY, 0, &family);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        if (family) {
            // A family name selects the regular face; a full or PostScript name selects
            // the face it names.
            bool bold = std::string_view(object) != FC_FAMILY && weight >= FC_WEIGHT_BOLD;
            result = FontSystem::Resolved{reinterpret_cast<const char*>(family), bold};
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace

std::string FontSystem::resource_fonts_dir() {
    return (AppPaths::resource_dir() / "fonts").string();
}

FcConfig* FontSystem::config() {
    // Built once and kept for the life of the process.
    static FcConfig* const shared = build_config();
    return shared;
}

PangoContext* FontSystem::thread_context() {
    thread_local ThreadPango pango;
    return pango.context;
}

FontSystem::DescriptionPtr FontSystem::description(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    const std::string& family = font.family().empty() ? std::string(system_family) : font.family();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_weight(desc, font.bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc, font.size() * PANGO_SCALE);
    return {desc, &pango_font_description_free};
}

std::optional<FontSystem::Resolved> FontSystem::resolve(std::string_view name) {
    // Never destroyed: text may still be laid out on a worker while the process exits.
    static auto* mutex = new std::mutex;
    static auto* known = new std::map<std::string, std::optional<Resolved>, std::less<>>;

    std::lock_guard lock(*mutex);
    if (auto found = known->find(name); found != known->end())
        return found->second;
    std::string key(name);
    std::optional<Resolved> result;
    if (!key.empty()) {
        for (const char* object : {FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
            result = find_font(config(), object, key);
            if (result)
                break;
        }
    }
    known->emplace(key, result);
    return result;
}

}  // namespace lx
