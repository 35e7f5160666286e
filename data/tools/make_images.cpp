// Draws the app's built-in images: interface images (PNG) into <resources>/com_image and a game
// image (JPEG) for every hero, skill, skin, item and rune record of the data files into
// <resources>/assets/img. Game images are coloured tiles with the record's first characters in
// the pinned system font, coloured by role or category. A file of the same name in <data>/img
// is copied instead of drawn. The full-size pictures of every skin (its "portrait" and
// "screenshot" paths on the content server, "/skins/<skin key>/<file>") are drawn into
// <resources>/skins/<skin key>/<file>: the skin's and the hero's names on the hero's colour.
//
//     make_images <data folder> <resources folder>

#include <cairo.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"

namespace fs = std::filesystem;
using lx::Color;
using lx::Rect;
using nlohmann::json;

namespace {

// The sources are the project's own files, of a few hundred kilobytes at most.
constexpr std::size_t kMaxSourceBytes = 64 * 1024 * 1024;

// Canvas takes this as its default pixels per point. Only skin_picture passes 1 instead, so the
// large skin pictures are drawn at one pixel per point.
constexpr double scale = 2;  // pixels a point: every image is drawn at twice its point size
// Used for the pressed tab icons, the compose button's fill, the filled collection star, the spam
// mark and the register button. icon_unfav writes the same three values out by hand.
const Color accent = Color::rgb255(204, 84, 40);
// Several methods declare a local grey of 150 (and the gear icon one of 80), which hides this one
// inside them. This 128 grey reaches only interface_images' unpressed tabs and bg_add's dashed
// frame.
const Color grey = Color::rgb255(128, 128, 128);

// Build outputs are made again by the next build, so a plain write does.
bool write_file(const fs::path& path, std::string_view data) {
    // std::ios::trunc replaces an existing file whole, so a new image shorter than the old one
    // leaves none of the old file's bytes behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // This is the stream's state after the write: false when the file could not be opened or the
    // bytes could not all be written. Callers report that through fail().
    return static_cast<bool>(out);
}

// A drawing surface in points, written out as PNG or JPEG.
class Canvas {
public:
    // Sizes are in points. Every drawing call, Painter or raw cairo, works in these units, and the
    // surface maps them to pixels by pixels_per_point.
    Canvas(double width, double height, double pixels_per_point = scale)
        : surface_({width, height}, pixels_per_point) {}

    lx::Painter& painter() { return surface_.painter(); }
    // This is the painter's own cairo context, not a second one. Raw cairo path calls made through
    // it land on the same surface and under the same transform as Painter calls, so the two can be
    // mixed in one drawing.
    cairo_t* cr() { return surface_.painter().context(); }
    // The rect handed to every draw callback: origin at zero and the surface's size in points, so
    // a 40 by 32 icon gets a 40 by 32 rect.
    Rect bounds() const { return {{0, 0}, surface_.size()}; }

    bool write_png(const fs::path& path) { return surface_.write_png(path.string()); }

    // Reads the surface's raw pixels and hands them to libjpeg-turbo. Quality is 88 with 4:2:0
    // chroma subsampling. The result is written through write_file.
    bool write_jpeg(const fs::path& path) {
        cairo_surface_t* surface = surface_.surface();
        // Cairo requires a flush before its pixel data is read directly, so pending drawing
        // reaches the buffer handed to the encoder.
        cairo_surface_flush(surface);
        // A fresh encoder for each image. It is destroyed at the end whether or not compression
        // succeeds; only a failed init returns before that.
        tjhandle encoder = tjInitCompress();
        if (!encoder)
            return false;
        // A null buffer and zero size let tjCompress2 allocate the output itself. tjFree below
        // releases it.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // Cairo's ARGB32 is BGRA in memory on little-endian machines; the tiles are opaque.
        int failed = tjCompress2(
            encoder, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_stride(surface), cairo_image_surface_get_height(surface),
            TJPF_BGRA, &jpeg, &size, TJSAMP_420, 88, 0);
        // True only when compression succeeded and every byte reached the file. A write is not
        // attempted after a failed compression.
        bool ok = !failed &&
                  write_file(path, std::string_view(reinterpret_cast<const char*>(jpeg), size));
        tjFree(jpeg);
        tjDestroy(encoder);
        return ok;
    }

private:
    lx::ImageSurface surface_;
};

// Scales each channel by f, so f below 1 darkens. For example, (0.8, 0.4, 0.2) with f 0.7 gives
// (0.56, 0.28, 0.14). Only r, g and b go into the new colour; the alpha of c is not passed on.
Color darker(Color c, double f) {
    return Color::rgb(c.r * f, c.g * f, c.b * f);
}

// Text centred in the rect, vertically too.
void draw_centered(lx::Painter& p,
                   const std::string& text,
                   const Rect& rect,
                   const lx::Font& font,
                   Color color) {
    // Builds a box one line tall, centred on the rect's middle. For a rect at y 0 and 60 high with
    // a 20-point line, the box runs from y 20 to 40. Clip mode with at most one line cuts long
    // text rather than wrapping it.
    double line = font.line_height();
    p.draw_text(text, Rect(rect.x(), rect.mid_y() - line / 2, rect.width(), line), font, color,
                lx::TextAlignment::Center, lx::LineBreakMode::Clip, 1);
}

// The count is in composed characters as lx::Text counts them, not bytes. All game tiles take the
// first two characters of a name.
std::string first_characters(const std::string& text, size_t count) {
    return lx::Text::composed_prefix(text, count);
}

// --- Game tiles ---

struct Tile {
    // round and badge have defaults, so most call sites give only label, caption and colour in
    // braces.
    Tile(std::string label,
         std::string caption,
         Color color,
         bool round = false,
         std::string badge = {})
        : label(std::move(label)),
          caption(std::move(caption)),
          color(color),
          round(round),
          badge(std::move(badge)) {}

    std::string label;    // big characters
    std::string caption;  // small line under them, may be empty
    // Fill of the square or disc. Labels and captions are always drawn in white on top of it.
    Color color;
    bool round;         // a disc instead of a rounded square
    std::string badge;  // a small mark in the top left corner, may be empty
};

// Draws in a fixed order: white ground, then the shape (a disc with a ring, or a rounded square
// with a light top band and a darker border), then the label, caption and badge. Every size is a
// fraction of the shorter side, so one routine serves the 60 by 60, 50 by 50 and 53 by 60 tiles.
void draw_tile(Canvas& canvas, const Tile& tile) {
    auto& p = canvas.painter();
    Rect b = canvas.bounds();
    // For a 53 by 60 skin tile, side is 53. The label, caption, badge and corner radii all scale
    // from it.
    double side = std::min(b.width(), b.height());
    // JPEG has no alpha channel, so the corners left outside the disc or rounded square come out
    // as this white ground.
    p.fill_rect(b, Color::white());
    // Two-point margin on every side. For 60 by 60 the shape spans 2 to 58.
    Rect inner = b.inset_by({2, 2, 2, 2});
    if (tile.round) {
        p.fill_ellipse(inner, tile.color);
        // A thin ring three points inside the disc's edge.
        p.stroke_ellipse(inner.inset_by({3, 3, 3, 3}), Color::white(0.55), 1.5);
    } else {
        // Corner radius is 0.16 of the side, so 9.6 points on a 60-point tile.
        p.fill_rounded_rect(inner, side * 0.16, tile.color);
        // A lighter band across the top gives the tile some depth.
        p.save();
        // The clip keeps the light band inside the rounded corners; without it the band's top
        // corners would show square against the white ground.
        p.clip_rounded_rect(inner, side * 0.16);
        // The band covers the top 45 percent of the inner rect: 25.2 of its 56 points on a 60
        // tile.
        p.fill_rect(Rect(inner.x(), inner.y(), inner.width(), inner.height() * 0.45),
                    Color::white(1, 0.14));
        // Restoring drops the clip before the border and text, which must not be cut to the band's
        // shape.
        p.restore();
        // The border sits 2.5 further in, with a smaller radius (0.12 of side) so it follows the
        // fill's curve. Its colour is the fill at 70 percent.
        p.stroke_rounded_rect(inner.inset_by({2.5, 2.5, 2.5, 2.5}), side * 0.12,
                              darker(tile.color, 0.7), 1.5);
    }
    // A single character is drawn larger than two. On a 60 tile, one character gets a 26.4-point
    // font and two characters get 18 points.
    double label_size = side * (lx::Text::composed_count(tile.label) > 1 ? 0.30 : 0.44);
    Rect label_rect = b;
    // With a caption, the label is centred in the top 78 percent instead of the whole tile. On 60
    // points that is 46.8 high, so the label's centre moves from 30 up to 23.4.
    if (!tile.caption.empty())
        label_rect = Rect(b.x(), b.y(), b.width(), b.height() * 0.78);
    draw_centered(p, tile.label, label_rect, lx::Font::bold_system(label_size), Color::white());
    if (!tile.caption.empty()) {
        // The caption box starts 0.30 of the side above the bottom and is 0.2 of the side high. On
        // 60 points it runs from y 42 to 54 and is drawn in a 7.8-point font, with 4 points of
        // side margin.
        draw_centered(p, tile.caption,
                      Rect(b.x() + 4, b.max_y() - side * 0.30, b.width() - 8, side * 0.2),
                      lx::Font::system(side * 0.13), Color::white(1, 0.9));
    }
    if (!tile.badge.empty()) {
        // The badge sits 3 points inside the shape's top left. On a 60 tile it is 18 by 13.2,
        // which leaves room for a short text like a rune level.
        Rect badge(inner.x() + 3, inner.y() + 3, side * 0.3, side * 0.22);
        // A plate behind the badge text, so the badge reads apart from the tile's colour.
        p.fill_rounded_rect(badge, 3, Color::white(0, 0.35));
        draw_centered(p, tile.badge, badge, lx::Font::bold_system(side * 0.14), Color::white());
    }
}

// A full-size skin picture: the hero's colour darkening downwards, a light frame, the skin's
// name large and the hero's name under it; screenshots (landscape) also carry their number.
void draw_skin_picture(Canvas& canvas,
                       const std::string& skin_name,
                       const std::string& hero_name,
                       Color color,
                       const std::string& caption) {
    // Lays down the colour bands, then the frame, then the texts. Every text size and offset is a
    // fraction of the shorter side, so portrait and landscape share one layout.
    auto& p = canvas.painter();
    const Rect b = canvas.bounds();
    // Twenty-four horizontal bands step the colour from full strength at the top down to a factor
    // of 1 − 0.45 × 23/24 ≈ 0.57 on the last band.
    const int bands = 24;
    for (int i = 0; i < bands; ++i) {
        const double y = b.height() * i / bands;
        // Each band is one point taller than its step, so it overlaps the next and no seam from
        // rounding shows between bands.
        p.fill_rect(Rect(0, y, b.width(), b.height() / bands + 1),
                    darker(color, 1.0 - 0.45 * i / bands));
    }
    // A light frame 12 points in from every edge, with corners of radius 10.
    p.stroke_rounded_rect(b.inset_by({12, 12, 12, 12}), 10, Color::white(1, 0.55), 2);
    // For a 360 by 640 portrait, side is 360. For a 640 by 360 screenshot it is also 360, so both
    // carry texts of the same size.
    const double side = std::min(b.width(), b.height());
    // The skin's name box starts at 30 percent of the height. On a portrait that is y 192, 57.6
    // high, with a 39.6-point font.
    draw_centered(p, skin_name, Rect(0, b.height() * 0.30, b.width(), side * 0.16),
                  lx::Font::bold_system(side * 0.11), Color::white());
    // The hero's name sits 0.18 of side below the skin name's top: y 256.8 on a portrait, in a
    // 23.4-point font.
    draw_centered(p, hero_name, Rect(0, b.height() * 0.30 + side * 0.18, b.width(), side * 0.10),
                  lx::Font::system(side * 0.065), Color::white(1, 0.9));
    // Only screenshots pass a caption. It sits at 80 percent of the height, which is y 288 on a
    // 640 by 360 picture.
    if (!caption.empty())
        draw_centered(p, caption, Rect(0, b.height() * 0.80, b.width(), side * 0.08),
                      lx::Font::system(side * 0.05), Color::white(1, 0.8));
}

// Looks each role word up as a substring of the filter text, in table order, and the first match
// wins. A filter naming both 战士 and 坦克 gives 坦克's colour, because 坦克 comes first. With no match,
// including an empty filter, a neutral slate colour is returned.
Color hero_color(const std::string& filter) {
    static const std::vector<std::pair<std::string, Color>> roles = {
        {"坦克", Color::rgb255(92, 124, 58)},  {"战士", Color::rgb255(196, 86, 44)},
        {"刺客", Color::rgb255(150, 40, 60)},  {"法师", Color::rgb255(108, 64, 170)},
        {"射手", Color::rgb255(206, 146, 30)}, {"辅助", Color::rgb255(36, 140, 150)},
    };
    for (const auto& [role, color] : roles) {
        if (filter.find(role) != std::string::npos)
            return color;
    }
    return Color::rgb255(90, 96, 110);
}

// The same first-match substring lookup over item categories, in table order. Anything unmatched
// falls back to mid grey.
Color item_color(const std::string& filter) {
    static const std::vector<std::pair<std::string, Color>> categories = {
        {"打野", Color::rgb255(110, 130, 40)}, {"攻击", Color::rgb255(190, 60, 40)},
        {"法术", Color::rgb255(84, 70, 180)},  {"防御", Color::rgb255(50, 130, 80)},
        {"移动", Color::rgb255(40, 110, 180)},
    };
    for (const auto& [word, color] : categories) {
        if (filter.find(word) != std::string::npos)
            return color;
    }
    return Color::rgb255(110, 110, 110);
}

// Checks red, then blue, then green. A filter containing two colour words gets the first of these
// three, and one with none gets grey.
Color rune_color(const std::string& filter) {
    if (filter.find("红色") != std::string::npos)
        return Color::rgb255(200, 50, 50);
    if (filter.find("蓝色") != std::string::npos)
        return Color::rgb255(40, 100, 200);
    if (filter.find("绿色") != std::string::npos)
        return Color::rgb255(40, 150, 80);
    return Color::rgb255(110, 110, 110);
}

// Turns the first level word found in the filter into a digit and 级, so a filter containing 三级
// yields "3级". Levels are tried from one to five.
std::string rune_level(const std::string& filter) {
    static const char* levels[] = {"一级", "二级", "三级", "四级", "五级"};
    for (int i = 0; i < 5; ++i) {
        if (filter.find(levels[i]) != std::string::npos)
            return std::to_string(i + 1) + "级";
    }
    // Empty means no level was found. draw_tile then skips the badge, since it draws one only for
    // a non-empty string.
    return {};
}

// --- The run ---

class Generator {
public:
    // All output folders hang off the resources folder. data_ is read only: it supplies the JSON
    // files and the img folder of prepared images that win over drawn ones.
    Generator(fs::path data, fs::path resources)
        : data_(std::move(data)),
          skins_(resources / "skins"),
          com_(resources / "com_image"),
          img_(resources / "assets" / "img"),
          kxcom_(resources / "KXComSDKResources.bundle" / "images") {}

    // Returns false if any step called fail(). Most failures are recorded and the run carries on,
    // so one bad record or write does not stop the rest from being produced.
    bool run() {
        // Only these three folders are made up front, and failing here is the one error that ends
        // the run at once. Skin picture folders are created one by one in skin_picture.
        if (!lx::FileSystem::create_directories(com_) ||
            !lx::FileSystem::create_directories(img_) ||
            !lx::FileSystem::create_directories(kxcom_))
            return fail("cannot create the image folders");
        // icon() keeps no record of the names it has written. Where two of these groups draw the
        // same file name, the group called later leaves its file on disk, so the order of these
        // calls matters.
        interface_images();
        community_images();
        editor_images();
        detail_images();
        account_images();
        user_centre_images();
        message_images();
        // Game images from here on go through game(), which shares the written_ set. Heroes come
        // first, so their skill names are already claimed when the placeholders below are checked.
        heroes();
        // Item tiles show the first two characters of the name, the level as caption, and a colour
        // chosen by category words in the filter.
        records("items.json", "item_", [](const json& r) {
            auto name = lx::Record::string(r, "name").value_or("");
            auto filter = lx::Record::string(r, "filter").value_or("");
            return Tile{first_characters(name, 2), lx::Record::string(r, "level").value_or(""),
                        item_color(filter)};
        });
        // Rune tiles are discs with no caption. The level found in the filter becomes the corner
        // badge, and the colour comes from the colour word.
        records("runes.json", "rune_", [](const json& r) {
            auto name = lx::Record::string(r, "name").value_or("");
            auto filter = lx::Record::string(r, "filter").value_or("");
            return Tile{first_characters(name, 2), "", rune_color(filter), true,
                        rune_level(filter)};
        });
        // The placeholder of guide, news and video pictures, whatever heroes the data holds.
        if (!written_.count("ability_diaochan_1.jpg"))
            game("ability_diaochan_1.jpg", 60, 60, {"灵犀", "", Color::rgb255(120, 120, 130)});
        // The normal attack, which skill combos list after a hero's own skills.
        if (!written_.count("ability_attack.jpg"))
            game("ability_attack.jpg", 50, 50, {"普攻", "", Color::rgb255(120, 120, 130), true});
        // Still true only if no fail() was called anywhere in the run.
        return ok_;
    }

private:
    // Returning false lets run() write `return fail(...)`. The message goes to stderr and ok_
    // stays false for the rest of the run.
    bool fail(const std::string& message) {
        std::fprintf(stderr, "make_images: %s\n", message.c_str());
        ok_ = false;
        return false;
    }

    // Copies data/img/<name> when there is one; answers whether it did.
    bool copy_source(const std::string& name, const fs::path& to) {
        // A missing or unreadable file under data/img simply means nothing to copy. The size cap
        // bounds the read.
        auto source = lx::FileSystem::read_file(data_ / "img" / name, kMaxSourceBytes);
        if (!source)
            return false;
        // Still answers true after a failed write, so the caller does not draw over it. That
        // failure shows only in ok_.
        if (!write_file(to / name, *source))
            fail("cannot write " + name);
        return true;
    }

    // Checks the name, claims it, then either copies data/img/<name> or draws the tile as JPEG
    // into img_. Every game image goes through here, which is what keeps one file per name.
    void game(const std::string& name, double width, double height, const Tile& tile) {
        // An unsafe name is reported and never added to written_.
        if (!lx::SafeName::is_safe(name)) {
            fail("unsafe image name " + name);
            return;
        }
        // A second request for the same name returns here. The first record that produces a name
        // decides its image, and later ones are skipped silently. The name counts as written even
        // if the copy or write below then fails.
        if (!written_.insert(name).second)
            return;
        if (copy_source(name, img_))
            return;
        // Uses the default scale; only skin pictures differ.
        Canvas canvas(width, height);
        draw_tile(canvas, tile);
        if (!canvas.write_jpeg(img_ / name))
            fail("cannot write " + name);
    }

    std::optional<json> load(const std::string& file) {
        auto text = lx::FileSystem::read_file(data_ / file, kMaxSourceBytes);
        if (!text) {
            fail("missing " + file);
            return std::nullopt;
        }
        // The parse result is checked for both null and a non-array before it is returned.
        auto records = lx::JsonReader::parse(*text);
        if (!records || !records->is_array()) {
            fail(file + " is not a JSON array");
            return std::nullopt;
        }
        return records;
    }

    // Draws one 60 by 60 tile for each record, named prefix plus the record's key, for example
    // "item_" with key "1101" giving "item_1101.jpg". The callback builds the tile from the
    // record.
    void records(const std::string& file,
                 const std::string& prefix,
                 const std::function<Tile(const json&)>& tile) {
        auto list = load(file);
        if (!list)
            return;
        for (const auto& record : *list) {
            // Records without a string key produce no image and no error.
            if (auto key = lx::Record::string(record, "key"))
                game(prefix + *key + ".jpg", 60, 60, tile(record));
        }
    }

    // For each hero, draws its tile, one disc per skill, and for each skin a tile plus its
    // full-size pictures. All of them take their colour from the hero's role.
    void heroes() {
        auto list = load("heroes.json");
        if (!list)
            return;
        for (const auto& hero : *list) {
            auto key = lx::Record::string(hero, "key");
            // A hero without a key is skipped together with its skills and skins, since their
            // fallback names need the key.
            if (!key)
                continue;
            // A missing name leaves an empty label. It is also the fallback name for skills and
            // skins below.
            std::string name = lx::Record::string(hero, "name").value_or("");
            Color color = hero_color(lx::Record::string(hero, "filter").value_or(""));
            // Hero tiles are 60 by 60 with the hero's title as caption.
            game(
                "hero_" + *key + ".jpg", 60, 60,
                {first_characters(name, 2), lx::Record::string(hero, "title").value_or(""), color});
            if (const json* abilities = lx::Record::array(hero, "ability")) {
                for (size_t i = 0; i < abilities->size(); ++i) {
                    const json& ability = (*abilities)[i];
                    // A skill without its own key is named after the hero and its position.
                    std::string skill = lx::Record::string(ability, "key").value_or("");
                    // The fallback uses the skill's position from zero among all entries. The
                    // third skill of hero key "h1" becomes "ability_h1_2.jpg".
                    if (skill.empty())
                        skill = *key + "_" + std::to_string(i);
                    // A skill without a name shows the hero's first two characters.
                    std::string skill_name = lx::Record::string(ability, "name").value_or(name);
                    // Skill discs are 50 by 50 in the hero's colour at 80 percent.
                    game("ability_" + skill + ".jpg", 50, 50,
                         {first_characters(skill_name, 2), "", darker(color, 0.8), true});
                }
            }
            if (const json* skins = lx::Record::array(hero, "skin")) {
                for (const auto& skin : *skins) {
                    auto skin_key = lx::Record::string(skin, "key");
                    // A skin without a key gets neither a tile nor pictures.
                    if (!skin_key)
                        continue;
                    std::string skin_name = lx::Record::string(skin, "name").value_or(name);
                    // Skin tiles are 53 by 60 with the hero's name as caption, in the hero's
                    // colour at 85 percent.
                    game("skin_" + *skin_key + ".jpg", 53, 60,
                         {first_characters(skin_name, 2), name, darker(color, 0.85)});
                    // Full pictures are drawn for every keyed skin, including those whose tile was
                    // skipped as a duplicate name.
                    skin_pictures(skin, skin_name, name, color);
                }
            }
        }
    }

    // The skin's "portrait" (upright) and "screenshot" pictures (across) that are paths on the
    // content server; addresses elsewhere are left to their hosts.
    void skin_pictures(const json& skin,
                       const std::string& skin_name,
                       const std::string& hero_name,
                       Color color) {
        // A portrait is drawn upright at 360 by 640 points with no caption.
        if (auto portrait = lx::Record::string(skin, "portrait"))
            skin_picture(*portrait, 360, 640, skin_name, hero_name, color, "");
        // A missing or non-array screenshot field ends here, after any portrait.
        const json* shots = lx::Record::array(skin, "screenshot");
        if (!shots)
            return;
        // Numbers follow the array position, non-string entries included. ["/skins/a/1.jpg", 5,
        // "/skins/a/3.jpg"] gives pictures captioned 截图 1 and 截图 3.
        for (size_t i = 0; i < shots->size(); ++i) {
            if ((*shots)[i].is_string())
                skin_picture((*shots)[i].get<std::string>(), 640, 360, skin_name, hero_name, color,
                             "截图 " + std::to_string(i + 1));
        }
    }

    void skin_picture(const std::string& path,
                      double width,
                      double height,
                      const std::string& skin_name,
                      const std::string& hero_name,
                      Color color,
                      const std::string& caption) {
        // "/skins/<skin key>/<file>", both plain names.
        constexpr std::string_view folder = "/skins/";
        // Paths outside /skins/ are skipped without an error, whatever their form.
        if (!path.starts_with(folder))
            return;
        // For "/skins/abc/p.jpg", rest is "abc/p.jpg", key is "abc" and file is "p.jpg".
        // Everything after the first slash goes into file.
        const std::string rest = path.substr(folder.size());
        const size_t slash = rest.find('/');
        const std::string key = rest.substr(0, slash);
        // With no slash at all, file is empty and key is the whole rest. Both then go to the name
        // check below.
        const std::string file = slash == std::string::npos ? "" : rest.substr(slash + 1);
        if (!lx::SafeName::is_safe(key) || !lx::SafeName::is_safe(file)) {
            fail("unsafe skin picture path " + path);
            return;
        }
        // The folder is created for each picture; this must succeed before the write below.
        if (!lx::FileSystem::create_directories(skins_ / key)) {
            fail("cannot create " + (skins_ / key).string());
            return;
        }
        // One pixel per point, unlike the tiles.
        Canvas canvas(width, height, 1);
        draw_skin_picture(canvas, skin_name, hero_name, color, caption);
        if (!canvas.write_jpeg(skins_ / key / file))
            fail("cannot write " + path);
    }

    // --- Interface images ---

    void icon(const std::string& name,
              double width,
              double height,
              const std::function<void(lx::Painter&, const Rect&, cairo_t*)>& draw,
              const fs::path& folder) {
        // A prepared file in data/img/<name> wins. Otherwise the callback draws into a fresh
        // canvas and the result is written as PNG.
        if (copy_source(name, folder))
            return;
        Canvas canvas(width, height);
        // The callback gets the painter, the bounds in points and the raw cairo context, for
        // shapes the painter does not offer, such as curves and filled triangles.
        draw(canvas.painter(), canvas.bounds(), canvas.cr());
        if (!canvas.write_png(folder / name))
            fail("cannot write " + name);
    }

    void icon(const std::string& name,
              double width,
              double height,
              const std::function<void(lx::Painter&, const Rect&, cairo_t*)>& draw) {
        // Interface images default to com_. All the other image groups pass kxcom_ explicitly.
        icon(name, width, height, draw, com_);
    }

    // The editors' pictures: the tool bar's items (normal and highlighted), the emoji keyboard's
    // keys and toggles, the picture badges and tiles.
    void editor_images() {
        // These local colours hide the file-level grey and accent inside this method.
        const Color grey = Color::rgb255(150, 150, 150);
        const Color blue = Color::rgb255(0, 139, 234);
        // Returns a drawing that centres text in bold at a fraction of the icon's height. At 0.7
        // on a 30-point icon the font is 21 points.
        auto mark = [](const std::string& text, Color color, double size) {
            return [text, color, size](lx::Painter& p, const Rect& b, cairo_t*) {
                draw_centered(p, text, b, lx::Font::bold_system(b.height() * size), color);
            };
        };
        const std::vector<std::pair<std::string, std::string>> tools = {
            {"kx_edit_#", "#"},     {"kx_edit_@", "@"},        {"kx_edit_camera", "◉"},
            {"kx_edit_emoji", "☺"}, {"kx_edit_keyboard", "⌨"},
        };
        // Each tool gets a pair: _normal in grey and _highlight in blue.
        for (const auto& [name, text] : tools) {
            icon(name + "_normal.png", 30, 30, mark(text, grey, 0.7), kxcom_);
            icon(name + "_highlight.png", 30, 30, mark(text, blue, 0.7), kxcom_);
        }
        auto photo = [](Color color) {
            return [color](lx::Painter& p, const Rect& b, cairo_t*) {
                // The frame is inset 6 at the sides and 4 at top and bottom. Inside it a dot sits
                // at the top left and two lines meet at the centre to form a peak.
                const Rect frame = b.inset_by({6, 4, 6, 4});
                p.stroke_rounded_rect(frame, 2, color, 2);
                p.fill_ellipse(Rect(frame.x() + 5, frame.y() + 4, 5, 5), color);
                p.draw_line({frame.x() + 3, frame.max_y() - 3}, {frame.mid_x(), frame.mid_y()},
                            color, 2);
                p.draw_line({frame.mid_x(), frame.mid_y()}, {frame.max_x() - 3, frame.max_y() - 3},
                            color, 2);
            };
        };
        icon("kx_edit_photo_normal.png", 30, 30, photo(grey), kxcom_);
        icon("kx_edit_photo_normal_highlight.png", 30, 30, photo(blue), kxcom_);
        icon("kx_emoji.png", 30, 30, mark("☺", grey, 0.75), kxcom_);
        icon("kx_keyboard.png", 30, 30, mark("⌨", grey, 0.75), kxcom_);
        icon(
            "kx_emoji_delete.png", 33, 30,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                // A key outline with an X drawn two points right of its centre.
                const Rect key = b.inset_by({6, 2, 6, 2});
                p.stroke_rounded_rect(key, 3, grey, 1.5);
                const double x = key.mid_x() + 2, y = key.mid_y(), r = 5;
                p.draw_line({x - r, y - r}, {x + r, y + r}, grey, 1.5);
                p.draw_line({x + r, y - r}, {x - r, y + r}, grey, 1.5);
            },
            kxcom_);
        icon(
            "kx_edit_cancel.png", 14, 14,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                // Two diagonals from corner to corner, one point in, forming an X.
                p.draw_line({1, 1}, {b.width() - 1, b.height() - 1}, grey, 1.8);
                p.draw_line({b.width() - 1, 1}, {1, b.height() - 1}, grey, 1.8);
            },
            kxcom_);
        icon(
            "kx_edit_send.png", 20, 14,
            [blue](lx::Painter& p, const Rect& b, cairo_t*) {
                // A check mark: a short stroke down to 40 percent of the width, then a long one up
                // to the top right.
                p.draw_line({1, b.height() / 2}, {b.width() * 0.4, b.height() - 1}, blue, 2);
                p.draw_line({b.width() * 0.4, b.height() - 1}, {b.width() - 1, 1}, blue, 2);
            },
            kxcom_);
        icon(
            "kx_forum_delete_gray.png", 18, 18,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                // A grey disc with a white X whose arms reach a quarter of the width from the
                // centre.
                p.fill_ellipse(b, Color::rgb255(120, 120, 120));
                const double r = b.width() / 4;
                p.draw_line({b.mid_x() - r, b.mid_y() - r}, {b.mid_x() + r, b.mid_y() + r},
                            Color::white(), 1.5);
                p.draw_line({b.mid_x() + r, b.mid_y() - r}, {b.mid_x() - r, b.mid_y() + r},
                            Color::white(), 1.5);
            },
            kxcom_);
        icon(
            "kx_forum_add_image_gray.png", 60, 60,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                p.stroke_rounded_rect(b.inset_by({1, 1, 1, 1}), 3, grey, 1.2);
                // A plus from a quarter to three quarters of each side, inside a thin rounded
                // outline.
                p.draw_line({b.mid_x(), b.height() / 4}, {b.mid_x(), b.height() * 3 / 4}, grey,
                            1.5);
                p.draw_line({b.width() / 4, b.mid_y()}, {b.width() * 3 / 4, b.mid_y()}, grey, 1.5);
            },
            kxcom_);
        // The topic tip's bubble, its tail at the top (the editor mirrors it to point down).
        icon(
            "kx_micro_topic_notice.png", 176, 41,
            [blue](lx::Painter& p, const Rect& b, cairo_t* cr) {
                // The body starts 6.5 points down to leave room for the tail above it. The
                // half-point offsets put 1-point strokes on pixel centres.
                const Rect body(0.5, 6.5, b.width() - 1, b.height() - 7);
                p.fill_rounded_rect(body, 6, Color::white());
                p.stroke_rounded_rect(body, 6, blue, 1);
                // The tail runs from x 24 to 36 with its tip at x 30, at the image's top.
                cairo_move_to(cr, 24, 7);
                cairo_line_to(cr, 30, 0.5);
                cairo_line_to(cr, 36, 7);
                cairo_set_source_rgb(cr, 1, 1, 1);
                // fill_preserve keeps the triangle's path so the same path can be stroked in blue
                // next.
                cairo_fill_preserve(cr);
                // Color fields are used directly as cairo's 0 to 1 channel values.
                cairo_set_source_rgb(cr, blue.r, blue.g, blue.b);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            },
            kxcom_);
    }

    // The community screens' pictures, looked up by name in their own folder.
    void community_images() {
        const Color line = Color::rgb255(140, 140, 140);
        // A left-pointing chevron: from the top right to the left middle, then to the bottom
        // right, 1.5 points in from the edges.
        auto chevron = [](Color c, double width) {
            return [c, width](lx::Painter& p, const Rect& b, cairo_t*) {
                p.draw_line({b.max_x() - 1.5, 1.5}, {1.5, b.mid_y()}, c, width);
                p.draw_line({1.5, b.mid_y()}, {b.max_x() - 1.5, b.max_y() - 1.5}, c, width);
            };
        };
        // The same chevron drawn at three sizes and colours.
        icon("kx_forum_back_gray.png", 10, 19, chevron(line, 2), kxcom_);
        icon("Backx.png", 20, 20, chevron(Color::rgb255(74, 144, 226), 2.2), kxcom_);
        icon("Back+x.png", 20, 20, chevron(Color::rgb255(40, 90, 160), 2.2), kxcom_);
        icon(
            "grayArrow1.png", 15, 35,
            [line](lx::Painter& p, const Rect& b, cairo_t*) {
                // A downward arrow: a vertical shaft and two heads meeting at its foot, two points
                // above the bottom.
                p.draw_line({b.mid_x(), 2}, {b.mid_x(), b.max_y() - 2}, line, 2);
                p.draw_line({2, b.max_y() - 9}, {b.mid_x(), b.max_y() - 2}, line, 2);
                p.draw_line({b.max_x() - 2, b.max_y() - 9}, {b.mid_x(), b.max_y() - 2}, line, 2);
            },
            kxcom_);
        // The topic search's navigation bar repeats this across: a pale band over a line.
        icon(
            "search_frame.png", 8, 44,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                // Only 8 points wide: a pale fill over a one-point line along the bottom.
                p.fill_rect(b, Color::rgb255(245, 246, 250));
                p.fill_rect({b.x(), b.max_y() - 1, b.width(), 1}, Color::rgb255(220, 222, 228));
            },
            kxcom_);
        icon(
            "kuang.png", 30, 30,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                // A 1-point light outline, offset half a point so the stroke falls on pixel
                // centres.
                p.stroke_rounded_rect(b.inset_by({0.5, 0.5, 0.5, 0.5}), 4,
                                      Color::rgb255(221, 221, 221), 1);
            },
            kxcom_);
        // The two-item menu's mark under the selected item.
        icon(
            "selected.png", 40, 5,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                // A bar inset 6 at the sides and 1 at top and bottom of a 40 by 5 image.
                p.fill_rect(b.inset_by({6, 1, 6, 1}), Color::rgb255(74, 144, 226));
            },
            kxcom_);
        icon(
            "kx_red.png", 10, 10,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                // A plain red dot.
                p.fill_ellipse(b, Color::rgb255(234, 60, 50));
            },
            kxcom_);
        // Share platforms: a round badge in the platform's colour with its first character.
        const std::vector<std::tuple<std::string, std::string, Color>> platforms = {
            {"kx_sina_logo.png", "微", Color::rgb255(230, 22, 45)},
            {"kx_friend_logo.png", "圈", Color::rgb255(80, 180, 60)},
            {"kx_wechat_logo.png", "信", Color::rgb255(26, 173, 25)},
            {"kx_qzone_logo.png", "Q", Color::rgb255(250, 190, 0)},
            {"kx_qq_logo.png", "Q", Color::rgb255(18, 150, 219)},
        };
        // Each platform gets a 40-point disc with its mark in a 20-point bold font.
        for (const auto& [name, mark, color] : platforms) {
            icon(
                name, 40, 40,
                [mark = mark, color = color](lx::Painter& p, const Rect& b, cairo_t*) {
                    p.fill_ellipse(b, color);
                    draw_centered(p, mark, b, lx::Font::bold_system(20), Color::white());
                },
                kxcom_);
        }
        // The floating compose button, normal and selected.
        for (bool selected : {false, true}) {
            // Both states draw the same pencil. Only the disc changes, to 80 percent of accent
            // when selected.
            icon(
                selected ? "kx_edit_highlight.png" : "kx_edit_nomal.png", 50, 50,
                [selected](lx::Painter& p, const Rect& b, cairo_t* cr) {
                    p.fill_ellipse(b.inset_by({1, 1, 1, 1}),
                                   selected ? darker(accent, 0.8) : accent);
                    // Inset 13 leaves a 24 by 24 box, the same size interface_images gives its tab
                    // glyphs.
                    draw_pencil(p, b.inset_by({13, 13, 13, 13}), Color::white(), cr);
                },
                kxcom_);
        }
        // The post editor: its bar buttons, the place row's arrow (and the topic row's, lit), the
        // tool bar's topic and mention items (normal and pressed) and the forwarded post's picture
        // placeholder.
        {
            const Color ink = Color::rgb255(120, 120, 120);
            const Color pressed = Color::rgb255(74, 144, 226);
            // These four names are also drawn by editor_images. Going by run()'s order, the files
            // on disk are those of the group called later.
            icon(
                "kx_edit_cancel.png", 14, 14,
                [ink](lx::Painter& p, const Rect& b, cairo_t*) {
                    p.draw_line({1.5, 1.5}, {b.max_x() - 1.5, b.max_y() - 1.5}, ink, 2);
                    p.draw_line({b.max_x() - 1.5, 1.5}, {1.5, b.max_y() - 1.5}, ink, 2);
                },
                kxcom_);
            icon(
                "kx_edit_send.png", 20, 14,
                [pressed](lx::Painter& p, const Rect& b, cairo_t*) {
                    // A send arrow: two lines meeting at the right middle, closed by a notch at x
                    // 6.
                    p.draw_line({1.5, 1.5}, {b.max_x() - 1.5, b.mid_y()}, pressed, 2);
                    p.draw_line({b.max_x() - 1.5, b.mid_y()}, {1.5, b.max_y() - 1.5}, pressed, 2);
                    p.draw_line({1.5, 1.5}, {6, b.mid_y()}, pressed, 2);
                    p.draw_line({6, b.mid_y()}, {1.5, b.max_y() - 1.5}, pressed, 2);
                },
                kxcom_);
            for (bool lit : {false, true}) {
                icon(
                    lit ? "kx_edit_!_heilight.png" : "kx_forum_arrow_gray.png", 11, 20,
                    [c = lit ? pressed : ink](lx::Painter& p, const Rect& b, cairo_t*) {
                        // A right-pointing chevron, the mirror of community's back chevron.
                        p.draw_line({2, 3}, {b.max_x() - 2, b.mid_y()}, c, 1.5);
                        p.draw_line({b.max_x() - 2, b.mid_y()}, {2, b.max_y() - 3}, c, 1.5);
                    },
                    kxcom_);
            }
            for (const std::string mark : {"#", "@"}) {
                for (bool down : {false, true}) {
                    icon(
                        "kx_edit_" + mark + (down ? "_highlight.png" : "_normal.png"), 30, 30,
                        [mark, down, ink, pressed](lx::Painter& p, const Rect& b, cairo_t*) {
                            draw_centered(p, mark, b, lx::Font::bold_system(20),
                                          down ? pressed : ink);
                        },
                        kxcom_);
                }
            }
            icon(
                "photox.png", 71, 71,
                [](lx::Painter& p, const Rect& b, cairo_t*) {
                    // A flat pale square, with no mark on it.
                    p.fill_rect(b, Color::rgb255(225, 228, 235));
                },
                kxcom_);
        }
        icon(
            "image-placeholder.png", 60, 60,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_rect(b, Color::rgb255(238, 238, 240));
                // A frame inset 18 at the sides and 14 at top and bottom, on a light ground.
                p.stroke_rect(b.inset_by({18, 14, 18, 14}), Color::rgb255(200, 200, 205), 2);
            },
            kxcom_);
    }

    // The login, registration, account and settings screens' pictures.
    // The post detail screen's bar, star, more button and sheet mark.
    void detail_images() {
        const Color grey = Color::rgb255(150, 150, 150);
        const Color blue = Color::rgb255(0, 139, 234);
        // Two cubic curves from the bottom point out past each side and back to a dip at 30
        // percent of the height. The control points outside the box bulge the lobes, which cairo
        // clips at the image's edge.
        auto heart = [](Color c) {
            return [c](lx::Painter&, const Rect& b, cairo_t* cr) {
                const double w = b.width(), h = b.height();
                cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
                cairo_move_to(cr, w / 2, h - 1.5);
                cairo_curve_to(cr, -w * 0.15, h * 0.45, w * 0.2, -h * 0.1, w / 2, h * 0.3);
                cairo_curve_to(cr, w * 0.8, -h * 0.1, w * 1.15, h * 0.45, w / 2, h - 1.5);
                cairo_fill(cr);
            };
        };
        icon("kx_micro_like_normal.png", 16, 16, heart(grey), kxcom_);
        // The same grey heart under a second name.
        icon("kx_micro_like_nomal.png", 16, 16, heart(grey), kxcom_);
        icon("kx_micro_like_highlight.png", 16, 16, heart(blue), kxcom_);
        icon(
            "kx_micro_forward_normal.png", 16, 16,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                // An arrow that rises from the bottom left, runs right along the middle, and ends
                // in a head four points long.
                p.draw_line({2, b.max_y() - 2}, {2, b.mid_y()}, grey, 1.5);
                p.draw_line({2, b.mid_y()}, {b.max_x() - 2, b.mid_y()}, grey, 1.5);
                p.draw_line({b.max_x() - 6, b.mid_y() - 4}, {b.max_x() - 2, b.mid_y()}, grey, 1.5);
                p.draw_line({b.max_x() - 6, b.mid_y() + 4}, {b.max_x() - 2, b.mid_y()}, grey, 1.5);
            },
            kxcom_);
        icon("kx_micro_comment_normal.png", 16, 16, comment_mark(grey), kxcom_);
        // Ten vertices alternating between the outer radius and 0.45 of it, starting at the top
        // (−π/2) and stepping 36 degrees. On a 20-point icon the outer radius is 8.5. The first
        // cairo_line_to acts as a move_to, since the path has no current point yet.
        auto star = [](Color c, bool filled) {
            return [c, filled](lx::Painter&, const Rect& b, cairo_t* cr) {
                const double cx = b.mid_x(), cy = b.mid_y() + 1, outer = b.width() / 2 - 1.5;
                for (int i = 0; i < 10; ++i) {
                    const double r = i % 2 ? outer * 0.45 : outer;
                    const double a = -M_PI / 2 + i * M_PI / 5;
                    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                }
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
                cairo_set_line_width(cr, 1.5);
                filled ? cairo_fill(cr) : cairo_stroke(cr);
            };
        };
        icon("kx_forum_collection_normal.png", 20, 20, star(grey, false), kxcom_);
        icon("kx_forum_collection_highlight.png", 20, 20, star(accent, true), kxcom_);
        icon(
            "kx_forum_more_gray.png", 20, 4,
            [grey](lx::Painter& p, const Rect&, cairo_t*) {
                // Three 4-point dots centred at x 2, 10 and 18 across the 20-point width.
                for (double x : {2.0, 10.0, 18.0})
                    p.fill_ellipse(Rect(x - 2, 0, 4, 4), grey);
            },
            kxcom_);
        icon(
            "spam.png", 12, 12,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                // An accent disc with a white exclamation mark.
                p.fill_ellipse(b, accent);
                draw_centered(p, "!", b, lx::Font::bold_system(9), Color::white());
            },
            kxcom_);
    }

    void account_images() {
        const Color grey = Color::rgb255(150, 150, 150);
        const Color orange = Color::rgb255(255, 157, 15);
        const Color blue = Color::rgb255(23, 141, 231);
        // A light disc with a round head and a wider body ellipse. The body reaches 1.14 of the
        // size, so its lower part falls outside the image and only its shoulders show.
        auto person = [](Color face, Color body) {
            return [face, body](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_ellipse(b, Color::rgb255(236, 238, 242));
                const double s = b.width();
                p.fill_ellipse(Rect(s * 0.32, s * 0.18, s * 0.36, s * 0.36), face);
                p.fill_ellipse(Rect(s * 0.16, s * 0.58, s * 0.68, s * 0.56), body);
            };
        };
        icon("male.png", 100, 100,
             person(Color::rgb255(120, 160, 210), Color::rgb255(74, 144, 226)), kxcom_);
        icon("female.png", 100, 100,
             person(Color::rgb255(235, 150, 170), Color::rgb255(226, 110, 140)), kxcom_);
        icon("kx_forum_user_smile_gray.png", 35, 35, person(grey, grey), kxcom_);
        icon(
            "close.png", 22, 22,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                p.draw_line({4, 4}, {b.max_x() - 4, b.max_y() - 4}, grey, 2);
                p.draw_line({b.max_x() - 4, 4}, {4, b.max_y() - 4}, grey, 2);
            },
            kxcom_);
        icon(
            "camera-large.png", 80, 80,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_ellipse(b, Color::white());
                p.stroke_rounded_rect(Rect(20, 28, 40, 28), 4, grey, 2);
                p.stroke_ellipse(Rect(32, 34, 16, 16), grey, 2);
                p.fill_rect(Rect(32, 23, 16, 5), grey);
            },
            kxcom_);
        // An eye outline from y 7 to 7 points above the bottom, with a 6-point pupil. The closed
        // eye adds a slash from the bottom left to the top right.
        auto eye = [grey](bool open) {
            return [grey, open](lx::Painter& p, const Rect& b, cairo_t*) {
                p.stroke_ellipse(Rect(2, 7, b.width() - 4, b.height() - 14), grey, 1.5);
                p.fill_ellipse(Rect(b.mid_x() - 3, b.mid_y() - 3, 6, 6), grey);
                if (!open)
                    p.draw_line({3, b.max_y() - 3}, {b.max_x() - 3, 3}, grey, 1.5);
            };
        };
        icon("showpassword.png", 24, 24, eye(true), kxcom_);
        icon("hidepassword.png", 24, 24, eye(false), kxcom_);
        icon(
            "tencentx.png", 40, 40,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_ellipse(b, Color::rgb255(18, 183, 245));
                draw_centered(p, "QQ", b, lx::Font::bold_system(14), Color::white());
            },
            kxcom_);
        // A rounded square of radius 5 in the given colour, with a white character at 0.6 of its
        // height.
        auto glyph = [](const std::string& text, Color color) {
            return [text, color](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_rounded_rect(b, 5, color);
                draw_centered(p, text, b, lx::Font::bold_system(b.height() * 0.6), Color::white());
            };
        };
        icon("user_center.png", 24, 24, glyph("我", blue), kxcom_);
        icon("setting.png", 24, 24, glyph("改", orange), kxcom_);
        icon("like+x.png", 24, 24, glyph("赞", Color::rgb255(204, 84, 40)), kxcom_);
        icon("kx_forum_topic_list.png", 45, 45, glyph("#", Color::rgb255(200, 205, 215)), kxcom_);
        icon("♂.png", 12, 12, glyph("♂", blue), kxcom_);
        // The marks of a post's body on the detail screen: pinned, elite, bulletin, place.
        icon("kx_micro_feed_top.png", 13, 13, glyph("顶", blue), kxcom_);
        icon("kx_micro_feed_elite.png", 13, 13, glyph("精", Color::rgb255(204, 84, 40)), kxcom_);
        icon("kx_forum_post_bulletin.png", 29, 29, glyph("公", orange), kxcom_);
        icon("kx_forum_location.png", 12, 12, glyph("◎", grey), kxcom_);
        icon("♀.png", 12, 12, glyph("♀", Color::rgb255(226, 110, 140)), kxcom_);
        // The discover screen's row icons, its settings button and the search strip's 更多.
        const std::pair<const char*, const char*> find_rows[] = {
            {"kx_notice_f.png", "信"},    {"kx_fav+.png", "藏"},       {"kx_friend.png", "友"},
            {"kx_follow_topic.png", "#"}, {"kx_my_gallery.png", "图"}, {"kx_near.png", "近"},
            {"kx_nearbyuser.png", "邻"},  {"kx_newcontent.png", "新"}, {"user_recommend.png", "荐"},
            {"topic_recommend.png", "题"}};
        // Every discover row gets the same 25-point blue glyph, each with its own character.
        for (const auto& [name, text] : find_rows)
            icon(name, 25, 25, glyph(text, blue), kxcom_);
        icon("kx_setting_normal.png", 20, 20, glyph("设", grey), kxcom_);
        icon("kx_setting_highlighted.png", 20, 20, glyph("设", blue), kxcom_);
        icon("all_more.png", 40, 40, glyph("…", grey), kxcom_);
        // A rounded rect filled and outlined in one colour pair, inset 1 point.
        auto pill = [](Color fill, Color line) {
            return [fill, line](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_rounded_rect(b.inset_by({1, 1, 1, 1}), 4, fill);
                p.stroke_rounded_rect(b.inset_by({1, 1, 1, 1}), 4, line, 1);
            };
        };
        icon("kx_forum_focuse_highlight.png", 75, 30, pill(Color::white(), orange), kxcom_);
        icon("kx_forum_focuse_nomal.png", 75, 30,
             pill(Color::rgb255(245, 245, 245), Color::rgb255(202, 202, 202)), kxcom_);
        // An outlined button with 12-point text in the outline's colour.
        auto follow = [](const std::string& text, Color color) {
            return [text, color](lx::Painter& p, const Rect& b, cairo_t*) {
                p.stroke_rounded_rect(b.inset_by({1, 1, 1, 1}), 4, color, 1);
                draw_centered(p, text, b, lx::Font::system(12), color);
            };
        };
        icon("kx_forum_user_focuse.png", 65, 26, follow("+ 关注", orange), kxcom_);
        icon("kx_forum_user_hasfocused.png", 65, 26, follow("已关注", grey), kxcom_);
        icon("kx_forum_user_interfocuse.png", 65, 26, follow("互相关注", grey), kxcom_);
    }

    // The user centre's and the topic page's buttons and marks.
    void user_centre_images() {
        const Color blue = Color::rgb255(156, 208, 243);
        const Color grey = Color::rgb255(150, 150, 150);
        // Unlike account_images' glyph, the radius is a parameter. A radius of 10 on a 20-point
        // icon makes a full disc.
        auto glyph = [](const std::string& text, Color color, double radius) {
            return [text, color, radius](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_rounded_rect(b, radius, color);
                draw_centered(p, text, b, lx::Font::bold_system(b.height() * 0.6), Color::white());
            };
        };
        icon("kx_forum_user_album.png", 20, 20, glyph("图", blue, 4), kxcom_);
        icon("kx_forum_user_topic.png", 20, 20, glyph("#", blue, 4), kxcom_);
        icon("kx_forum_user_score.png", 20, 20, glyph("分", blue, 10), kxcom_);
        icon("kx_forum_user_mangender.png", 20, 20, glyph("♂", Color::rgb255(23, 141, 231), 10),
             kxcom_);
        icon("kx_forum_user_ladygender.png", 20, 20, glyph("♀", Color::rgb255(226, 110, 140), 10),
             kxcom_);
        icon(
            "kx_forum_user_privateletter.png", 20, 20,
            [grey](lx::Painter& p, const Rect& b, cairo_t*) {
                // An envelope four points shorter at top and bottom, with two flap lines from its
                // top corners meeting at the image's centre.
                const Rect letter(1, 4, b.width() - 2, b.height() - 8);
                p.stroke_rounded_rect(letter, 2, grey, 1.5);
                p.draw_line({letter.x(), letter.y()}, {b.mid_x(), b.mid_y()}, grey, 1.5);
                p.draw_line({letter.max_x(), letter.y()}, {b.mid_x(), b.mid_y()}, grey, 1.5);
            },
            kxcom_);
        icon("kx_forum_topic_focused.png", 20, 20, glyph("✓", Color::rgb255(202, 202, 202), 10),
             kxcom_);
        icon("kx_forum_topic_nofocused.png", 20, 20, glyph("+", Color::rgb255(255, 157, 15), 10),
             kxcom_);
        icon(
            "kx_forum_post_default.png", 100, 100,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_rect(b, Color::rgb255(236, 238, 242));
                // A paler disc, 40 percent of the size, in the middle of a light square.
                p.fill_ellipse(
                    Rect(b.width() * 0.3, b.height() * 0.3, b.width() * 0.4, b.height() * 0.4),
                    Color::rgb255(210, 214, 222));
            },
            kxcom_);
    }

    // A speech bubble's outline: the comment buttons of posts and of comment notices.
    static std::function<void(lx::Painter&, const Rect&, cairo_t*)> comment_mark(Color color) {
        // The bubble leaves 5 points free at the bottom. There a short vertical stroke at x 5
        // forms the tail.
        return [color](lx::Painter& p, const Rect& b, cairo_t*) {
            p.stroke_rounded_rect(Rect(1.5, 1.5, b.width() - 3, b.height() - 5), 3, color, 1.5);
            p.draw_line({5, b.max_y() - 3.5}, {5, b.max_y() - 0.5}, color, 1.5);
        };
    }

    // The notices' pictures: the hub's row icons, the comment rows' reply mark, the chat's
    // bubbles (stretched around their text, the tail in the fixed top corner) and the
    // verified mark of a letter's writer.
    void message_images() {
        // A rounded square with corners of one fifth of the width and white text at half its
        // height.
        auto glyph = [](const std::string& text, Color color) {
            return [text, color](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_rounded_rect(b, b.width() / 5, color);
                draw_centered(p, text, b, lx::Font::bold_system(b.height() * 0.5), Color::white());
            };
        };
        icon("kx_forum_notice_comment.png", 45, 45, glyph("评", Color::rgb255(74, 144, 226)),
             kxcom_);
        icon("kx_forum_notice_like.png", 45, 45, glyph("赞", Color::rgb255(240, 96, 80)), kxcom_);
        icon("kx_com_at_mark.png", 45, 45, glyph("@", Color::rgb255(80, 190, 120)), kxcom_);
        icon("kx_forum_notice_systemnotice.png", 45, 45, glyph("通", Color::rgb255(255, 165, 0)),
             kxcom_);
        icon("kx_forum_notice_privateletter.png", 45, 45, glyph("信", Color::rgb255(150, 110, 220)),
             kxcom_);
        icon("kx_forum_post_comment_nomal.png", 16, 16, comment_mark(Color::rgb255(150, 150, 150)),
             kxcom_);
        // Received bubbles are white with the tail on the left, sent ones light blue with the
        // tail on the right, so the dark text reads on both. The cells stretch them between
        // caps of 30, 20, 5 and 20 points (top, left, bottom, right): the corners fit inside
        // the 5-point bottom cap, so the stretched rows between the caps are straight edges
        // and plain fill.
        auto bubble = [](Color fill, Color line, bool tail_left) {
            // On a 50 by 40 bubble with the tail on the left, the body starts at x 6.5 and is 43
            // by 39. The tail triangle spans y 12 to 22 with its tip at y 17, inside the 30-point
            // top cap, so stretching never distorts it.
            return [fill, line, tail_left](lx::Painter& p, const Rect& b, cairo_t* cr) {
                constexpr double tail = 6;
                constexpr double radius = 4.5;
                const Rect body(tail_left ? tail + 0.5 : 0.5, 0.5, b.width() - tail - 1,
                                b.height() - 1);
                p.fill_rounded_rect(body, radius, fill);
                p.stroke_rounded_rect(body, radius, line, 1);
                // edge is the body's side facing the tail, and tip is half a point inside the
                // image's outer edge on that side.
                const double edge = tail_left ? body.x() : body.max_x();
                const double tip = tail_left ? 0.5 : b.width() - 0.5;
                cairo_move_to(cr, edge, 12);
                cairo_line_to(cr, tip, 17);
                cairo_line_to(cr, edge, 22);
                // The tail is filled and then stroked with the same preserved path, like the topic
                // notice's tail.
                cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, line.r, line.g, line.b);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                // The body's border under the tail goes, so the two read as one shape.
                p.draw_line({edge, 12.5}, {edge, 21.5}, fill, 1.5);
            };
        };
        icon("kx_forum_chat_bg_white.png", 50, 40,
             bubble(Color::white(), Color::rgb255(222, 224, 230), true), kxcom_);
        icon("kx_forum_chat_bg_blue.png", 50, 40,
             bubble(Color::rgb255(190, 226, 255), Color::rgb255(150, 200, 240), false), kxcom_);
        icon(
            "kx_forum_v_blue.png", 15, 15,
            [](lx::Painter& p, const Rect& b, cairo_t*) {
                p.fill_ellipse(b, Color::rgb255(23, 141, 231));
                draw_centered(p, "V", b, lx::Font::bold_system(10), Color::white());
            },
            kxcom_);
    }

    // Draws the five tab icons in unpressed and pressed versions, then the single icons of the
    // hero, data and registration screens, all into com_.
    void interface_images() {
        using Glyph = std::function<void(lx::Painter&, const Rect&, Color, cairo_t*)>;
        // Each glyph is a static member that draws into a 24-point box in a given colour.
        const std::vector<std::pair<std::string, Glyph>> tabs = {
            {"menu_ic_video", draw_video},   {"menu_ic_strategy", draw_book},
            {"menu_ic_data", draw_chart},    {"menu_ic_create", draw_pencil},
            {"menu_ic_social", draw_people},
        };
        // Each tab yields name.png in grey and name_pressed.png in accent.
        for (const auto& [name, glyph] : tabs) {
            for (bool pressed : {false, true}) {
                icon(name + (pressed ? "_pressed" : "") + ".png", 40, 32,
                     [&, &glyph = glyph, pressed](lx::Painter& p, const Rect& b, cairo_t* cr) {
                         // The 24-point box is centred across the 40-point width and starts 4
                         // points down.
                         glyph(p, Rect(b.mid_x() - 12, 4, 24, 24), pressed ? accent : grey, cr);
                     });
            }
        }
        icon("icon_white_left.png", 30, 30, [](lx::Painter& p, const Rect& b, cairo_t*) {
            // A white back chevron nine points wide, with its point five points left of the
            // centre.
            p.draw_line({b.mid_x() + 4, 7}, {b.mid_x() - 5, b.mid_y()}, Color::white(), 2.5);
            p.draw_line({b.mid_x() - 5, b.mid_y()}, {b.mid_x() + 4, b.max_y() - 7}, Color::white(),
                        2.5);
        });
        icon("icon_gold.png", 12, 12, [](lx::Painter& p, const Rect& b, cairo_t*) {
            // A gold coin with a lighter inner ring two points further in.
            p.fill_ellipse(b.inset_by({0.5, 0.5, 0.5, 0.5}), Color::rgb255(232, 176, 30));
            p.stroke_ellipse(b.inset_by({2.5, 2.5, 2.5, 2.5}), Color::rgb255(255, 226, 120), 1);
        });
        icon("icon_points.png", 12, 12, [](lx::Painter& p, const Rect& b, cairo_t*) {
            // A blue rounded bar with a white dash across its middle.
            p.fill_rounded_rect(b.inset_by({1.5, 0.5, 1.5, 0.5}), 2, Color::rgb255(60, 120, 220));
            p.fill_rect(Rect(b.mid_x() - 2.5, b.mid_y() - 0.75, 5, 1.5), Color::white());
        });
        icon("icon_diamond.png", 12, 12, [](lx::Painter& p, const Rect& b, cairo_t* cr) {
            cairo_move_to(cr, b.mid_x(), 0.5);
            cairo_line_to(cr, b.max_x() - 1, b.mid_y() - 1.5);
            cairo_line_to(cr, b.mid_x(), b.max_y() - 0.5);
            cairo_line_to(cr, 1, b.mid_y() - 1.5);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.35, 0.62, 0.95);
            cairo_fill(cr);
            p.draw_line({1.5, b.mid_y() - 1.5}, {b.max_x() - 1.5, b.mid_y() - 1.5},
                        Color::white(1, 0.8), 0.6);
        });
        icon("icon_no_publish.png", 20, 20, [](lx::Painter& p, const Rect& b, cairo_t*) {
            p.fill_ellipse(b.inset_by({1, 1, 1, 1}), Color::rgb255(210, 40, 40));
            draw_centered(p, "未", b, lx::Font::bold_system(11), Color::white());
        });
        for (bool fav : {true, false}) {
            icon(fav ? "icon_fav.png" : "icon_unfav.png", 30, 30,
                 [fav](lx::Painter&, const Rect& b, cairo_t* cr) {
                     // A star with outer radius 12 and inner radius 5, one point below the centre.
                     // The filled and outlined versions share this path.
                     star_path(cr, b.mid_x(), b.mid_y() + 1, 12, 5);
                     if (fav) {
                         cairo_set_source_rgb(cr, 1.0, 0.78, 0.2);
                         cairo_fill(cr);
                     } else {
                         // Drawn on the white hero page, so the outline takes the accent.
                         cairo_set_source_rgb(cr, 204 / 255.0, 84 / 255.0, 40 / 255.0);
                         cairo_set_line_width(cr, 1.8);
                         cairo_stroke(cr);
                     }
                 });
        }
        // The gear sits on the data home's white top strip: grey teeth, white hub.
        icon("btn_setting.png", 25, 25, [](lx::Painter& p, const Rect& b, cairo_t*) {
            const Color grey = Color::rgb255(80, 80, 80);
            // Eight teeth every 45 degrees, each from radius 6 to 10.5 and 3.5 wide. The 16-point
            // disc drawn next covers their inner ends.
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                p.draw_line({b.mid_x() + std::cos(a) * 6, b.mid_y() + std::sin(a) * 6},
                            {b.mid_x() + std::cos(a) * 10.5, b.mid_y() + std::sin(a) * 10.5}, grey,
                            3.5);
            }
            p.fill_ellipse(Rect(b.mid_x() - 8, b.mid_y() - 8, 16, 16), grey);
            p.fill_ellipse(Rect(b.mid_x() - 3.5, b.mid_y() - 3.5, 7, 7), Color::white());
        });
        icon("bg_add.png", 60, 60, [](lx::Painter& p, const Rect& b, cairo_t*) {
            // A near-white rounded ground under a frame two points in.
            p.fill_rounded_rect(b.inset_by({1, 1, 1, 1}), 6, Color::white(0.96));
            Rect frame = b.inset_by({2, 2, 2, 2});
            // The four sides are drawn as separate lines, each with the {4, 3} pattern argument,
            // followed by a 20-point plus in the centre.
            p.draw_line(frame.origin, {frame.max_x(), frame.y()}, grey, 1.5, {4, 3});
            p.draw_line({frame.max_x(), frame.y()}, {frame.max_x(), frame.max_y()}, grey, 1.5,
                        {4, 3});
            p.draw_line({frame.max_x(), frame.max_y()}, {frame.x(), frame.max_y()}, grey, 1.5,
                        {4, 3});
            p.draw_line({frame.x(), frame.max_y()}, frame.origin, grey, 1.5, {4, 3});
            p.draw_line({b.mid_x() - 10, b.mid_y()}, {b.mid_x() + 10, b.mid_y()}, grey, 3);
            p.draw_line({b.mid_x(), b.mid_y() - 10}, {b.mid_x(), b.mid_y() + 10}, grey, 3);
        });
        icon("XXXXReg_btn.png", 30, 30, [](lx::Painter& p, const Rect& b, cairo_t*) {
            // A plain accent rounded square with no mark.
            p.fill_rounded_rect(b.inset_by({0.5, 0.5, 0.5, 0.5}), 6, accent);
        });
        icon("XXXXReg_input.png", 30, 30, [](lx::Painter& p, const Rect& b, cairo_t*) {
            p.fill_rounded_rect(b.inset_by({0.5, 0.5, 0.5, 0.5}), 6, Color::white());
            // The stroke sits at 0.75 rather than the fill's 0.5.
            p.stroke_rounded_rect(b.inset_by({0.75, 0.75, 0.75, 0.75}), 6, Color::light_gray(), 1);
        });
    }

    // Even vertices sit on the outer radius and odd ones on the inner, starting at the top and
    // stepping 36 degrees. The path is closed but not filled or stroked, so the caller chooses
    // which.
    static void star_path(cairo_t* cr, double cx, double cy, double outer, double inner) {
        for (int i = 0; i < 10; ++i) {
            double r = i % 2 == 0 ? outer : inner;
            double a = -M_PI / 2 + i * M_PI / 5;
            if (i == 0)
                cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
            else
                cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        }
        cairo_close_path(cr);
    }

    static void draw_video(lx::Painter& p, const Rect& r, Color c, cairo_t* cr) {
        // A rounded frame inset 3 at the sides and 1 at top and bottom, with a filled play
        // triangle from four points left of the centre to six points right of it.
        p.stroke_rounded_rect(r.inset_by({3, 1, 3, 1}), 4, c, 2);
        cairo_move_to(cr, r.mid_x() - 4, r.mid_y() - 6);
        cairo_line_to(cr, r.mid_x() + 6, r.mid_y());
        cairo_line_to(cr, r.mid_x() - 4, r.mid_y() + 6);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    }

    static void draw_book(lx::Painter& p, const Rect& r, Color c, cairo_t*) {
        // Two pages side by side, split at the middle. The loop draws three text lines on each, at
        // 9, 13 and 17 points below the top.
        p.stroke_rect(Rect(r.x() + 1, r.y() + 3, r.width() / 2 - 1, r.height() - 6), c, 2);
        p.stroke_rect(Rect(r.mid_x(), r.y() + 3, r.width() / 2 - 1, r.height() - 6), c, 2);
        for (double y : {r.y() + 9, r.y() + 13, r.y() + 17}) {
            p.draw_line({r.x() + 4, y}, {r.mid_x() - 3, y}, c, 1.2);
            p.draw_line({r.mid_x() + 3, y}, {r.max_x() - 4, y}, c, 1.2);
        }
    }

    static void draw_chart(lx::Painter& p, const Rect& r, Color c, cairo_t*) {
        // A baseline along the bottom edge.
        p.draw_line({r.x() + 1, r.max_y() - 1}, {r.max_x() - 1, r.max_y() - 1}, c, 2);
        double heights[] = {8, 15, 11, 20};
        for (int i = 0; i < 4; ++i) {
            // Four bars at a 5.5-point pitch, each 3.5 wide and standing 3 points above the
            // bottom. In a 24-point box the last bar's right edge lands at 23, inside the box.
            p.fill_rect(Rect(r.x() + 3 + i * 5.5, r.max_y() - 3 - heights[i], 3.5, heights[i]), c);
        }
    }

    static void draw_pencil(lx::Painter& p, const Rect& r, Color c, cairo_t* cr) {
        // A 5-point diagonal shaft from the lower left to the upper right, with a filled triangle
        // for the tip at the lower left.
        p.draw_line({r.x() + 6, r.max_y() - 6}, {r.max_x() - 4, r.y() + 4}, c, 5);
        cairo_move_to(cr, r.x() + 2, r.max_y() - 2);
        cairo_line_to(cr, r.x() + 3.5, r.max_y() - 8.5);
        cairo_line_to(cr, r.x() + 8.5, r.max_y() - 3.5);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
        // A line under the pencil along the box's bottom edge.
        p.draw_line({r.x() + 2, r.max_y() - 0.5}, {r.max_x() - 2, r.max_y() - 0.5}, c, 1.5);
    }

    static void draw_people(lx::Painter& p, const Rect& r, Color c, cairo_t*) {
        // Two heads, the right one larger and higher, above two rounded bodies.
        p.fill_ellipse(Rect(r.x() + 3, r.y() + 3, 8, 8), c);
        p.fill_ellipse(Rect(r.mid_x() + 1, r.y() + 1, 9, 9), c);
        p.fill_rounded_rect(Rect(r.x() + 1, r.y() + 13, 12, 9), 4, c);
        p.fill_rounded_rect(Rect(r.mid_x() - 1, r.y() + 12, 13, 11), 4, c);
    }

    // Source folder for the JSON files and for the data/img images that are copied in place of
    // drawn ones.
    fs::path data_;
    // Root of the skin pictures, one subfolder per skin key taken from the server path.
    fs::path skins_;
    // Destination of the interface images drawn by interface_images.
    fs::path com_;
    // Destination of all game JPEGs. Only names in written_ land here.
    fs::path img_;
    // Destination of every community, editor, detail, account, user centre and message image.
    fs::path kxcom_;
    // Names of game images already handled by game(), whether they were copied, drawn or failed.
    // It is shared by heroes, records and the placeholder checks.
    std::set<std::string> written_;
    // Cleared by fail() and never set back, so run() reports any failure from the whole run.
    bool ok_ = true;
};

}  // namespace

// Exits with 2 on a wrong argument count, 1 when run() recorded any failure, and 0 when every
// image was written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_images <data folder> <resources folder>\n");
        return 2;
    }
    return Generator(argv[1], argv[2]).run() ? 0 : 1;
}
