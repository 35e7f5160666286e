#include "platform/graphics/FontSystem.h"

#include "platform/foundation/AppPaths.h"
#include "platform/graphics/StreamedFontFace.h"

#include <fontconfig/fcfreetype.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace lx {

namespace {

// The system family comes from Debian's fonts-noto-cjk. Its folder is read through
// fontconfig's own cache (written when the package was installed), which takes a millisecond
// where scanning the two files takes most of a second; every other file of that folder is
// rejected, so only these two ever answer.
constexpr const char* pinned_fonts_config = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <rejectfont><glob>/usr/share/fonts/opentype/noto/*</glob></rejectfont>
    <acceptfont>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc</glob>
    </acceptfont>
  </selectfont>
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

// Gives the system family's faces a FreeType face of our own that reads the file instead of
// mapping it (StreamedFontFace). A font carrying FC_FT_FACE is drawn by cairo with that face,
// so every match of these patterns renders exactly as before without mapping the 20 MB files.
// HarfBuzz still maps them for shaping, which touches only a few of their tables.
void stream_system_faces(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        int index = 0;
        if (!names_family(font, FontSystem::system_family) ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
            continue;
        FT_Face face = StreamedFontFace::open(reinterpret_cast<const char*>(file), index);
        if (!face)
            continue;
        FcPattern* streamed = FcPatternDuplicate(font);
        FcPatternAddFTFace(streamed, FC_FT_FACE, face);
        fonts->fonts[i] = streamed;
        FcPatternDestroy(font);
    }
}

FcConfig* build_config() {
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(pinned_fonts_config),
                                   FcTrue);
    FcConfigBuildFonts(config);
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
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    std::optional<FontSystem::Resolved> result;
    if (fonts && fonts->nfont > 0) {
        FcChar8* family = nullptr;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &family);
        FcPatternGetInteger(fonts->fonts[0], FC_WEIGHT, 0, &weight);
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
