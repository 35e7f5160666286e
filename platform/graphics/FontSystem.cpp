#include "platform/graphics/FontSystem.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/graphics/FontMap.h"
#include "platform/graphics/StreamedFontFace.h"

#include <fontconfig/fcfreetype.h>
#include <pango/pangofc-fontmap.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <cstdlib>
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
// fonts-noto-color-emoji. Every other face installed in the folders Debian's fonts.conf names
// draws what those two lack: the replacement mark U+FFFD, which every ill-formed byte of a
// text reads as, letters of other scripts that a mis-decoded title brings, mathematical
// letters. The folders are named here because parsing the system's configuration to find them
// costs some 15 ms of the first frame; they are read through fontconfig's own caches (written
// when the packages were installed), which takes a millisecond where scanning the files takes
// most of a second.
constexpr const char* fonts_config = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <!-- No other file may bring the system family or the emoji face, and of the two pinned
       collections only the system family's faces stay. Their other faces, and the other Noto
       CJK collections (serif, other weights), hold no character the system family lacks, and
       cairo opens them by mapping the whole collection: Pango's fallback to the Japanese face
       cost megabytes of resident pages. -->
  <selectfont>
    <rejectfont>
      <glob>*Noto*CJK*</glob>
      <glob>*NotoColorEmoji*</glob>
    </rejectfont>
    <acceptfont>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf</glob>
    </acceptfont>
    <acceptfont>
      <pattern><patelt name="family"><string>Noto Sans CJK SC</string></patelt></pattern>
    </acceptfont>
    <rejectfont>
      <pattern>
        <patelt name="file"><string>/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc</string></patelt>
      </pattern>
      <pattern>
        <patelt name="file"><string>/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc</string></patelt>
      </pattern>
    </rejectfont>
  </selectfont>
  <!-- Pango lays a run of emoji out in the family "emoji" (and so does a text asking for it). -->
  <alias binding="same">
    <family>emoji</family>
    <prefer><family>Noto Color Emoji</family></prefer>
  </alias>
  <!-- After the family asked for come the system family, the emoji face (a character both it
       and DejaVu Sans have draws in colour) and DejaVu Sans (fonts-dejavu-core), whose letters
       sit best beside the system family's; then every other face in fontconfig's own order,
       which favours the text's language and the weight asked for. Bound strongly, these
       families outrank any face that merely supports the text's language: every character the
       system family has comes from it, so texts lay out and measure the same whatever else is
       installed. -->
  <match target="pattern">
    <edit name="family" mode="append_last" binding="strong">
      <string>Noto Sans CJK SC</string>
      <string>Noto Color Emoji</string>
      <string>DejaVu Sans</string>
    </edit>
  </match>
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

constexpr const char* emoji_family = "Noto Color Emoji";

// Of the installed faces only the pinned ones answer a font name: the others are there to draw
// what the pinned ones lack, whatever they are called.
bool is_pinned_face(FcPattern* font) {
    return names_family(font, FontSystem::system_family) || names_family(font, emoji_family);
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

// The configuration: the system family's faces streamed for drawing, or as they stand for
// finding names, which opens no face.
enum class Faces { Streamed, Listed };

FcConfig* build_config(Faces faces) {
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(fonts_config), FcTrue);
    FcConfigBuildFonts(config);
    if (faces == Faces::Streamed)
        stream_system_faces(config);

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

// The configuration for finding a face by name, built from the same description (so it knows
// the same names) and used only under resolve's lock: the one pango lays out with is the main
// thread's alone.
FcConfig* listed_config() {
    static FcConfig* const listed = build_config(Faces::Listed);
    return listed;
}

// The first face of the set that answers the pattern and that a text may ask for by name:
// among the installed faces only the pinned ones, among the bundle's every one.
std::optional<FontSystem::Resolved> first_named(FcConfig* config,
                                                FcSetName which,
                                                FcPattern* pattern,
                                                bool by_family) {
    FcFontSet* set = FcConfigGetFonts(config, which);
    if (!set)
        return std::nullopt;
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, nullptr);
    FcFontSet* fonts = FcFontSetList(config, &set, 1, pattern, objects);
    FcObjectSetDestroy(objects);
    std::optional<FontSystem::Resolved> result;
    for (int i = 0; fonts && i < fonts->nfont && !result; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        if ((which == FcSetSystem && !is_pinned_face(font)) ||
            FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        // A family name selects the regular face; a full or PostScript name selects the face
        // it names.
        result = FontSystem::Resolved{reinterpret_cast<const char*>(family),
                                      !by_family && weight >= FC_WEIGHT_BOLD};
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    return result;
}

std::optional<FontSystem::Resolved> find_font(FcConfig* config,
                                              const char* object,
                                              const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(name.c_str()));
    const bool by_family = std::string_view(object) == FC_FAMILY;
    auto result = first_named(config, FcSetSystem, pattern, by_family);
    if (!result)
        result = first_named(config, FcSetApplication, pattern, by_family);
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace

std::string FontSystem::resource_fonts_dir() {
    return (AppPaths::resource_dir() / "fonts").string();
}

FcConfig* FontSystem::config() {
    // Built once and kept for the life of the process.
    static FcConfig* const shared = build_config(Faces::Streamed);
    return shared;
}

void FontSystem::require_main_thread() {
    if (!RunLoop::main().is_loop_thread()) {
        std::fputs("FontSystem: text laid out off the main thread (docs/threads.md)\n", stderr);
        std::abort();
    }
}

PangoContext* FontSystem::thread_context() {
    require_main_thread();
    thread_local FontMap thread_fonts;
    return thread_fonts.context();
}

PangoFontMap* FontSystem::new_font_map() {
    require_main_thread();
    // Both configurations are built before the font map: the font map starts fontconfig's
    // default configuration on a thread of pango's, and fontconfig's global state, which
    // building a configuration reads, is handed between the two behind GLib's futexes.
    FcConfig* configuration = config();
    listed_config();
    PangoFontMap* font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), configuration);
    return font_map;
}

PangoContext* FontSystem::new_context(PangoFontMap* font_map) {
    PangoContext* context = pango_font_map_create_context(font_map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);

    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    return context;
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
    // Never destroyed: a font may still be named on a worker while the process exits.
    static auto* mutex = new std::mutex;
    static auto* known = new std::map<std::string, std::optional<Resolved>, std::less<>>;

    std::lock_guard lock(*mutex);
    if (auto found = known->find(name); found != known->end())
        return found->second;
    std::string key(name);
    std::optional<Resolved> result;
    if (!key.empty()) {
        for (const char* object : {FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
            result = find_font(listed_config(), object, key);
            if (result)
                break;
        }
    }
    known->emplace(key, result);
    return result;
}

}  // namespace lx
