// Builds the community's first-run demo content: Resource/community/seed.json and the pictures
// it names, already encoded in the three sizes the backend serves (so a first launch does no
// picture work), from the same plain sources as the built-in game data (data/heroes.json,
// items.json, runes.json). Every hero, item, skill and rune a structured post names is looked up in
// those sources, and a missing one stops the build, so the seed can never name what the app lacks.
//
// Usage: make_community_seed <data folder> <resource folder>

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/WGenOrderJson.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "services/community/backend/CommunityBackendImages.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The sources are the project's own files, of a few hundred kilobytes at most.
constexpr std::size_t kMaxSourceBytes = 64 * 1024 * 1024;

// The six fixed topics of the app's post kinds, and two of the community's own.
constexpr const char* topic_items = "56a48b1bee78503a415996ae";
constexpr const char* topic_combos = "56a48b157019c94c942bc1b2";
constexpr const char* topic_lineups = "56a48b10ee78503a4387fcb8";
constexpr const char* topic_runes = "56a844167019c95d89e3357c";
constexpr const char* topic_teamup = "56a48b217019c94c942bc1b5";
constexpr const char* topic_show = "56a48b0b7019c94c942bc1af";
constexpr const char* topic_version = "5c7a10000000000000000001";
constexpr const char* topic_newbie = "5c7a10000000000000000002";

constexpr const char* editor = "5c7a20000000000000000001";
constexpr const char* assistant = "5c7a20000000000000000002";
constexpr const char* player1 = "5c7a20000000000000000011";
constexpr const char* player2 = "5c7a20000000000000000012";
constexpr const char* player3 = "5c7a20000000000000000013";
constexpr const char* player4 = "5c7a20000000000000000014";

// Ages are stored in minutes, so 3 * day is 4,320 minutes and 400 * day is 576,000.
constexpr int day = 24 * 60;

// The default location of the embedded backend (setting community_default_location).
constexpr double home_lat = 39.9087;
constexpr double home_lon = 116.3975;

// Holds the three parsed source arrays. A failed lookup does not stop the build: it prints the
// missing name, clears ok_ and hands back a placeholder record, so one run lists every missing
// hero, item, skill or rune, and main drops the result when ok() is false.
class Sources {
public:
    // The && chain stops at the first file that cannot be read, is not JSON or is not an array;
    // main then prints one general message.
    bool load(const fs::path& data) {
        return read(data / "heroes.json", heroes_) && read(data / "items.json", items_) &&
               read(data / "runes.json", runes_);
    }

    // A hero lookup gives the whole record, since posts need its name and abilities; item and rune
    // lookups give back only the found record's key, so a post writes a key only after it was
    // found.
    const json& hero(const std::string& key) { return find(heroes_, key, "hero"); }
    std::string item(const std::string& key) { return find(items_, key, "item")["key"]; }
    std::string rune(const std::string& key) { return find(runes_, key, "rune")["key"]; }
    // The key of a hero's ability as the skill picker gives it.
    std::string skill(const std::string& hero_key, size_t index) {
        const json& abilities = hero(hero_key)["ability"];
        if (!abilities.is_array() || index >= abilities.size())
            fail("no ability " + std::to_string(index) + " of " + hero_key);
        const json& entry = abilities[index];
        // Ability indices count from 0 in the hero's "ability" array; an entry with a non-empty
        // string key gives that key, any other entry gives the hero key, an underscore and the
        // index, so libai with index 2 and no key gives "libai_2".
        if (entry.contains("key") && entry["key"].is_string() &&
            !entry["key"].get<std::string>().empty())
            return entry["key"];
        return hero_key + "_" + std::to_string(index);
    }

    bool ok() const { return ok_; }

private:
    // Leaves `into` untouched on any failure; a missing file, bad JSON and a non-array all give
    // false alike.
    static bool read(const fs::path& path, json& into) {
        auto text = lx::FileSystem::read_file(path, kMaxSourceBytes);
        auto value = text ? lx::JsonReader::parse(*text) : std::nullopt;
        if (!value || !value->is_array())
            return false;
        into = std::move(*value);
        return true;
    }

    const json& find(const json& records, const std::string& key, const char* what) {
        // A linear scan that returns the first record whose "key" equals the wanted one, so a
        // repeated key later in a file is never reached.
        for (const auto& record : records) {
            if (record.value("key", "") == key)
                return record;
        }
        fail(std::string("no ") + what + " " + key);
        // The placeholder carries the fields callers index, "key", "name" and "ability", so the
        // build can go on after a miss; being static, it outlives the call and the returned
        // reference stays valid.
        static const json empty = {{"key", ""}, {"name", ""}, {"ability", json::array()}};
        return empty;
    }

    void fail(const std::string& message) {
        std::fprintf(stderr, "make_community_seed: %s\n", message.c_str());
        ok_ = false;
    }

    json heroes_, items_, runes_;
    bool ok_ = true;
};

// Only the name is required; the description and the item list are added only when given, so the
// team-up post's text-only blocks have no "items" at all.
json block(const std::string& name,
           const std::optional<std::string>& des,
           const std::optional<std::vector<std::string>>& items) {
    json b = {{"name", name}};
    if (des)
        b["des"] = *des;
    if (items)
        b["items"] = *items;
    return b;
}

// "json:" + the post's object, written as the composers write it.
std::string structured(const std::string& title_pre,
                       const std::string& title,
                       const std::string& type_key,
                       const json& blocks) {
    // The four keys are added in the order title_pre, title, type_key, blocks before the text is
    // generated.
    WGenOrderJson writer;
    writer.add_object_key(title_pre, "title_pre");
    writer.add_object_key(title, "title");
    writer.add_object_key(type_key, "type_key");
    writer.add_object_key(blocks, "blocks");
    return "json:" + writer.gen_order_json();
}

// Cairo's PNG stream callback: `closure` is the std::string handed to
// cairo_surface_write_to_png_stream, each chunk is appended to it, and success is always reported.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Simple drawn pictures: a soft gradient, a ring and a few shapes in the picture's colours; the
// PNG bytes, or nothing.
std::optional<std::string> draw(int width, int height, double hue, int shapes) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Sets the source colour from a hue: the hue plus the shift, wrapped to 0 to 1, is scaled to
    // six sectors, the fully saturated hue-to-RGB formula gives r, g and b, and each channel is
    // then mixed with white by (1 - light). For hue 0.08 with no shift, h = 0.48 in sector 0 and x
    // = 0.48, so (1, 0.48, 0); at light 0.75 that becomes (1, 0.61, 0.25).
    auto colour = [&](double shift, double light) {
        const double h = std::fmod(hue + shift, 1.0) * 6;
        const double x = 1 - std::fabs(std::fmod(h, 2) - 1);
        double r = 0, g = 0, b = 0;
        switch (static_cast<int>(h)) {
            case 0:
                r = 1, g = x;
                break;
            case 1:
                r = x, g = 1;
                break;
            case 2:
                g = 1, b = x;
                break;
            case 3:
                g = x, b = 1;
                break;
            case 4:
                r = x, b = 1;
                break;
            // Sector 5, h from 5 up to 6.
            default:
                r = 1, b = x;
                break;
        }
        cairo_set_source_rgb(cr, r * light + (1 - light), g * light + (1 - light),
                             b * light + (1 - light));
    };
    // A diagonal gradient from near-white at the top left to a pale blue-grey at the bottom right
    // fills the whole picture first.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.95, 0.95, 0.97);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.80, 0.85, 0.92);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    // Each shape is a filled circle whose hue steps by 0.13 per index. The fmod terms lie in [0,
    // 1), so centres stay in the middle half of each side, and radii cycle through 0.18, 0.23 and
    // 0.28 of the shorter side. For a 200 by 200 picture with hue 0.55, shape 0 is centred at
    // (105, 60) with radius 36.
    for (int i = 0; i < shapes; ++i) {
        colour(i * 0.13, 0.75);
        const double cx = width * (0.25 + 0.5 * std::fmod(i * 0.37 + hue, 1.0));
        const double cy = height * (0.25 + 0.5 * std::fmod(i * 0.61 + hue * 2, 1.0));
        cairo_arc(cr, cx, cy, std::min(width, height) * (0.18 + 0.05 * (i % 3)), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // The ring takes the opposite hue (shift 0.5) at 90% colour and 10% white, with a stroke 6% of
    // the shorter side at a radius of 42%, so on a 200-point picture a 12-point line of radius 84,
    // drawn over the circles.
    colour(0.5, 0.9);
    cairo_set_line_width(cr, std::min(width, height) * 0.06);
    cairo_arc(cr, width / 2.0, height / 2.0, std::min(width, height) * 0.42, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The context is released first; the surface keeps the drawn pixels for the PNG write.
    cairo_destroy(cr);
    std::string png;
    const bool written =
        cairo_surface_write_to_png_stream(surface, append_bytes, &png) == CAIRO_STATUS_SUCCESS;
    // The surface is destroyed on both paths, before the result is checked.
    cairo_surface_destroy(surface);
    if (!written)
        return std::nullopt;
    return png;
}

// Draws one picture and writes its small, middle and large JPEGs beside seed.json as
// <stem>_s.jpg, _m.jpg and _l.jpg; the entry seed.json lists it under, or nothing.
std::optional<json> write_picture(const fs::path& out,
                                  const std::string& name,
                                  double hue,
                                  int shapes) {
    // Names starting with "photo_" are post photos drawn at 960 by 720; avatars, medals and topic
    // icons are drawn at 200 by 200.
    const bool photo = name.rfind("photo_", 0) == 0;
    auto png = draw(photo ? 960 : 200, photo ? 720 : 200, hue, shapes);
    // A failed drawing or encoding gives nothing here, and main stops the whole build on that.
    auto encoded = png ? CommunityBackendImages::encode(*png) : std::nullopt;
    if (!encoded)
        return std::nullopt;
    const std::string stem = fs::path(name).stem().string();
    // The entry records the width and height that the encoder reports.
    json entry = {{"width", encoded->width}, {"height", encoded->height}};
    // For photo_1.png the files are photo_1_s.jpg, photo_1_m.jpg and photo_1_l.jpg, and the entry
    // maps small, middle and large to those names; the first failed write returns nothing.
    for (const auto& [key, suffix, bytes] : {std::tuple{"small", "_s.jpg", &encoded->small},
                                             std::tuple{"middle", "_m.jpg", &encoded->middle},
                                             std::tuple{"large", "_l.jpg", &encoded->large}}) {
        const std::string file = stem + suffix;
        if (!lx::FileSystem::write_file_atomic(out / file, *bytes))
            return std::nullopt;
        entry[key] = file;
    }
    return entry;
}

// Builds the seed in memory. Every picture() call made while building records a file name with its
// look, so pictures() is complete only after build(), and main then draws exactly those files.
// References inside the seed, such as medal, feed and comment ids, are written as literals that
// must match across the sections.
class SeedBuilder {
public:
    explicit SeedBuilder(Sources& sources) : s_(sources) {}

    json build() {
        // Medals, users, topics and both follow lists come first; feeds and comments are added
        // after, each as its own assignment.
        json seed = {{"medals", medals()},
                     {"users", users()},
                     {"topics", topics()},
                     {"follows", follows()},
                     {"topic_follows", topic_follows()}};
        seed["feeds"] = feeds();
        seed["comments"] = comments();
        // One notice by the editor, three days old.
        seed["notices"] = json::array(
            {{{"id", "5c7a50000000000000000001"},
              {"creator", editor},
              {"content", "欢迎来到灵犀社区！分享出装、连招和阵容，文明发言，一起上分。"},
              {"age_minutes", 3 * day}}});
        seed["places"] = places();
        // Every new account finds this conversation in its private letters.
        seed["welcome_letter"] = {
            {"creator", assistant},
            {"messages", json::array({"你好，欢迎来到灵犀社区！我是官方助手。",
                                      "玩法、账号或社区的问题，直接在这里私信我就好。"})}};
        return seed;
    }

    // The pictures the seed names, by file name, with a hue and a shape count each.
    const std::map<std::string, std::pair<double, int>>& pictures() const { return pictures_; }

private:
    // Registering the same name again overwrites its hue and shape count, so the map keeps one
    // entry per file.
    std::string picture(const std::string& name, double hue, int shapes) {
        pictures_[name] = {hue, shapes};
        return name;
    }

    // These medal ids are the ones the users below list under "medals".
    json medals() {
        return json::array({{{"id", "5c7a30000000000000000001"},
                             {"name", "社区编辑"},
                             {"icon", picture("medal_editor.png", 0.08, 1)}},
                            {{"id", "5c7a30000000000000000002"},
                             {"name", "出装达人"},
                             {"icon", picture("medal_builds.png", 0.55, 2)}},
                            {{"id", "5c7a30000000000000000003"},
                             {"name", "开黑队长"},
                             {"icon", picture("medal_teamup.png", 0.33, 3)}}});
    }

    json users() {
        // Every user gets an avatar named after the id, drawn with two shapes, and an age of 400
        // days.
        auto user = [&](const char* id, const char* name, int gender, int atype, int rights,
                        int point, const char* level, int recommended, json medals, double hue) {
            return json{{"id", id},
                        {"name", name},
                        {"gender", gender},
                        {"atype", atype},
                        {"rights", rights},
                        {"point", point},
                        {"level_title", level},
                        {"recommended", recommended},
                        {"medals", std::move(medals)},
                        {"icon", picture(std::string("avatar_") + id + ".png", hue, 2)},
                        {"age_minutes", 400 * day}};
        };
        // Three players were last seen north of the default location, 850 m, 1,234 m and 12 km
        // away, so the nearby users list shows each way of writing a distance.
        auto seen_north = [](json u, double metres) {
            // Metres per degree of latitude on a sphere of radius 6,371 km, about 111,195. Only
            // the latitude moves, so 850 m becomes about 0.00764 degrees and 12,000 m about 0.1079
            // degrees, due north.
            constexpr double metres_per_degree = 6371000 * 3.14159265358979323846 / 180;
            u["position"] = {{"lat", home_lat + metres / metres_per_degree}, {"lon", home_lon}};
            return u;
        };
        return json::array(
            {user(editor, "灵犀小编", 0, 1, 3, 9999, "版主", 1, {"5c7a30000000000000000001"}, 0.02),
             user(assistant, "官方助手", 1, 3, 0, 8888, "官方", 1, json::array(), 0.6),
             user(player1, "峡谷射手", 1, 0, 0, 1280, "钻石", 1, {"5c7a30000000000000000002"},
                  0.15),
             seen_north(user(player2, "月下剑仙", 1, 0, 0, 960, "星耀", 0, json::array(), 0.7),
                        850),
             seen_north(user(player3, "安琪拉不哭", 0, 0, 0, 420, "黄金", 0,
                             {"5c7a30000000000000000003"}, 0.9),
                        1234),
             seen_north(user(player4, "野区小霸王", 1, 0, 0, 150, "白银", 0, json::array(), 0.4),
                        12000)});
    }

    json topics() {
        // Topic icons are named after the topic id and drawn with three shapes; every topic is 500
        // days old.
        auto topic = [&](const char* id, const char* name, const char* description, int recommended,
                         int order, double hue) {
            return json{{"id", id},
                        {"name", name},
                        {"description", description},
                        {"recommended", recommended},
                        {"sort_order", order},
                        {"icon", picture(std::string("topic_") + id + ".png", hue, 3)},
                        {"age_minutes", 500 * day}};
        };
        return json::array(
            {topic(topic_items, "出装分享", "晒出你的神装思路，讨论每个英雄的最优出装。", 1, 1,
                   0.05),
             topic(topic_combos, "连招心得", "技能顺序与连招技巧，从入门到秀翻全场。", 1, 2, 0.25),
             topic(topic_lineups, "阵容搭配", "五人开黑怎么搭？分享你的阵容与思路。", 1, 3, 0.45),
             topic(topic_runes, "符文推荐", "符文页怎么配，看这里。", 0, 4, 0.65),
             topic(topic_teamup, "一起开黑", "找队友、约开黑，报上大区和段位。", 1, 5, 0.85),
             topic(topic_show, "来秀颜值战绩", "五杀截图、皮肤美照，尽情来秀。", 0, 6, 0.95),
             topic(topic_version, "版本讨论", "新版本改动与强势英雄讨论。", 0, 7, 0.35),
             topic(topic_newbie, "新手求助", "新手问题都可以在这里提问。", 0, 8, 0.75)});
    }

    json follows() {
        // Pairs of user ids; player1 and player2 appear in both orders, as do player2 and player3.
        return json::array({{player1, player2},
                            {player2, player1},
                            {player3, player1},
                            {player4, player1},
                            {player1, editor},
                            {player3, editor},
                            {player2, player3},
                            {player3, player2}});
    }

    json topic_follows() {
        return json::array({{player1, topic_items},
                            {player2, topic_combos},
                            {player3, topic_teamup},
                            {player4, topic_newbie}});
    }

    // The fields every post has; callers add likes, images, origins and the rest afterwards
    // through list.back().
    json feed(const char* id, const char* creator, std::string text, int age, json topics) {
        return json{{"id", id},
                    {"creator", creator},
                    {"text", std::move(text)},
                    {"age_minutes", age},
                    {"topics", std::move(topics)}};
    }

    json item_build(const std::string& hero_key,
                    const std::string& title,
                    std::vector<std::string> start,
                    std::vector<std::string> mid,
                    std::vector<std::string> late) {
        // Takes the names by value and replaces each with its looked-up key, so a missing item is
        // recorded as a failure of the build.
        auto keys = [&](std::vector<std::string> names) {
            for (auto& key : names)
                key = s_.item(key);
            return names;
        };
        // The hero's name becomes the post's title_pre, followed by 出装.
        const std::string name = s_.hero(hero_key)["name"];
        return structured(
            name + "出装", title, "globe_share_item",
            json::array({block("出门装备", "前期稳住发育，先补刀再对拼。", keys(start)),
                         block("中期出装", "有了攻速鞋就可以参团了。", keys(mid)),
                         block("后期神装", "六神装，逆风也能翻盘。", keys(late))}));
    }

    json feeds() {
        json list = json::array();
        const std::string houyi = s_.hero("houyi")["name"];
        const std::string libai = s_.hero("libai")["name"];
        list.push_back(
            feed("5c7a40000000000000000001", player1,
                 item_build("houyi", "后羿暴力输出流", {"tiejian", "bishou", "xixuezhilian"},
                            {"jisuzhanxue", "fengbaojujian", "kuangbaoshuangren"},
                            {"jisuzhanxue", "wujinzhanren", "kuangbaoshuangren", "pojun", "yingren",
                             "fanshangcijia"}),
                 2 * 60, {topic_items}));
        // Extra fields are set on list.back() right after each push, so they land on the post just
        // added.
        list.back()["recommended"] = 1;
        list.push_back(
            feed("5c7a40000000000000000002", player2,
                 item_build("libai", "李白一刀流", {"tiejian", "shouliekuanren", "bojiquantao"},
                            {"jibuzhixue", "youjiwandao", "fengbaojujian"},
                            {"dikangzhixue", "zhuijidaofeng", "wujinzhanren", "pojun",
                             "anyingzhanfu", "businiaozhiyan"}),
                 9 * day, {topic_items}));
        std::vector<std::string> combo;
        // The combo uses ability indices 1, 2, 1, 3, 2, 1; repeats are looked up again and kept in
        // that order.
        for (size_t i : {1u, 2u, 1u, 3u, 2u, 1u})
            combo.push_back(s_.skill("libai", i));
        list.push_back(
            feed("5c7a40000000000000000003", player2,
                 structured(
                     libai + "连招", "李白进场收割连招", "globe_share_skill",
                     json::array({block(
                         "连招", "一技能进场，二技能控住，大招收割，再一技能回到起点。", combo)})),
                 25, {topic_combos}));
        std::vector<std::string> lineup;
        // Each hero is looked up so a missing one fails the build; the key stored is the one read
        // from the found record.
        for (const char* key : {"yase", "daji", "houyi", "zhaoyun", "sunbin"})
            lineup.push_back(s_.hero(key)["key"]);
        list.push_back(feed(
            "5c7a40000000000000000004", player1,
            structured(
                "5v5阵容", "前排坦克加双核输出", "globe_share_team",
                json::array({block("5v5阵容", "亚瑟开团，妲己秒杀，后羿输出，赵云带线，孙膑保护。",
                                   lineup)})),
            40 * day, {topic_lineups}));
        std::vector<std::string> favourites;
        for (const char* key : {"anqila", "daji", "houyi"})
            favourites.push_back(s_.hero(key)["key"]);
        list.push_back(
            feed("5c7a40000000000000000005", player3,
                 structured("开黑", "今晚上分车队缺两人", "globe_share_team",
                            json::array({block("游戏大区", "苹果微信1区", std::nullopt),
                                         block("玩家昵称", "安琪拉不哭", std::nullopt),
                                         block("排位段位", "黄金", std::nullopt),
                                         block("上线时间", "每晚8点", std::nullopt),
                                         block("擅长英雄", "法师和射手都可以", favourites)})),
                 3 * 60, {topic_teamup}));
        list.push_back(
            feed("5c7a40000000000000000006", player1,
                 structured(houyi + "符文", "后羿通用符文", "globe_share_rune",
                            json::array({block("红色符文", "十个红月，攻速暴击都有。",
                                               std::vector<std::string>{s_.rune("1")}),
                                         block("蓝色符文", "十个狩猎，移速更灵活。",
                                               std::vector<std::string>{s_.rune("6")}),
                                         block("绿色符文", "十个鹰眼，穿透护甲。",
                                               std::vector<std::string>{s_.rune("8")})})),
                 70 * day, {topic_runes}));

        list.push_back(feed("5c7a40000000000000000007", editor,
                            "【公告】社区新版上线：结构化出装帖、连招帖全面支持，欢迎大家来晒！",
                            4 * day, {topic_version}));
        // update merges these fields into the post and leaves its other fields as they are.
        list.back().update({{"type", 1}, {"top_bits", 6}});
        list.push_back(feed("5c7a40000000000000000008", player2,
                            "@峡谷射手 你的后羿出装我试了，确实猛！ #出装分享#", 90,
                            {topic_items}));
        list.back()["mentions"] = {player1};
        list.push_back(feed("5c7a40000000000000000009", player3,
                            "今天在国贸附近开黑，三连胜，截图留念～", 5 * 60, {topic_show}));
        // The place matches the 国贸 spot in places(): home_lat + 0.002, and 116.3975 + 0.0625 =
        // 116.46.
        list.back()["images"] = {picture("photo_1.png", 0.1, 4), picture("photo_2.png", 0.4, 5),
                                 picture("photo_3.png", 0.7, 3)};
        list.back()["place"] = {{"name", "国贸"},
                                {"address", "北京市朝阳区建国门外大街"},
                                {"lat", 39.9087 + 0.002},
                                {"lon", 116.4600}};
        list.push_back(feed("5c7a4000000000000000000a", player4,
                            "新手请问，打野先刷红还是先刷蓝？ #新手求助#", 12, {topic_newbie}));
        list.push_back(feed("5c7a4000000000000000000b", player1,
                            "精华帖：射手对线的五个细节，看完少死一半。", 20 * day, {topic_items}));
        // Elite, and pinned in its topic.
        list.back().update({{"tag", 1}, {"recommended", 1}, {"top_bits", 4}});
        list.push_back(feed("5c7a4000000000000000000c", assistant,
                            "官方助手提醒：文明游戏，理性发言。", 400 * day, json::array()));
        list.push_back(feed("5c7a4000000000000000000d", player2, "这个版本李白到底强不强？来讨论！",
                            2 * day, {topic_version}));
        list.back()["recommended"] = 1;
        list.push_back(feed("5c7a4000000000000000000e", editor, "图文攻略：新版本野区改动详解",
                            6 * day, {topic_version}));
        // Adds media_type, rich_text and forwardable to this post; its text is set again to the
        // same title.
        list.back().update({{"text", "图文攻略：新版本野区改动详解"},
                            {"media_type", 1},
                            {"rich_text",
                             "<h3>野区改动</h3><p>红蓝buff刷新时间调整为<b>90秒</"
                             "b>，打野节奏更快。</p><p>河道之灵提供视野，记得争夺。</p>"},
                            {"forwardable", 0}});
        list.push_back(feed("5c7a4000000000000000000f", player4,
                            "#一起开黑# 求一个一起练英雄的朋友 @安琪拉不哭", 8 * 60,
                            {topic_teamup}));
        list.back()["mentions"] = {player3};
        list.push_back(feed("5c7a40000000000000000010", player3, "安琪拉的火球术怎么放更准？",
                            30 * day, {topic_combos}));
        list.push_back(
            feed("5c7a40000000000000000011", player1, "晚上有人双排吗？", 3, json::array()));
        list.push_back(feed("5c7a40000000000000000012", player2, "五杀了！李白一刀一个。",
                            370 * day, {topic_show}));
        list.push_back(feed("5c7a40000000000000000013", player4, "这条帖子已经被我删掉了。",
                            10 * day, json::array()));
        // Forwards: of a structured post, a chain of two, and of a post deleted afterwards.
        list.push_back(
            feed("5c7a40000000000000000014", player4, "转发收藏，照着出装。", 60, json::array()));
        // The origin ids form the forwards: ...14 forwards ...01, ...15 forwards ...14, and ...16
        // forwards ...13, the post given a status further down.
        list.back()["origin"] = "5c7a40000000000000000001";
        list.push_back(
            feed("5c7a40000000000000000015", player3, "好东西再转一次", 30, json::array()));
        list.back()["origin"] = "5c7a40000000000000000014";
        list.push_back(
            feed("5c7a40000000000000000016", player2, "转一下这条", 9 * day, json::array()));
        list.back()["origin"] = "5c7a40000000000000000013";
        list.push_back(feed("5c7a40000000000000000017", player1, "今日份上分成功 ✌️", 1,
                            json::array()));
        list.push_back(feed("5c7a40000000000000000018", player3, "夜猫子的开黑时间到了", 15 * day,
                            {topic_teamup}));
        // A photographer's posts, one to three pictures each, enough for more than one page
        // of the album (20 posts a page).
        const std::vector<std::string> photos = {
            picture("photo_4.png", 0.2, 4), picture("photo_5.png", 0.5, 3),
            picture("photo_6.png", 0.8, 5), picture("photo_7.png", 0.05, 2)};
        const std::vector<std::string> captions = {"今日战绩", "新皮肤到手",   "峡谷风景",
                                                   "五排合影", "晚霞下的水晶", "MVP截图"};
        // Twenty-four posts by player2: the id suffix is i in two hex digits (i = 10 gives "0a"),
        // the caption cycles through six, and ages run from 45 days up to 45 + 23 * 3 = 114 days.
        for (int i = 0; i < 24; ++i) {
            char id[25];
            std::snprintf(id, sizeof id, "5c7a400000000000000001%02x", i);
            list.push_back(feed(id, player2, captions[i % captions.size()] + std::string(" ✨"),
                                (45 + i * 3) * day, {topic_show}));
            json images = json::array();
            // Each post gets i % 3 + 1 pictures taken in turn from the four photos; for i = 5 that
            // is three pictures, photos[1], [2] and [3].
            for (int j = 0; j <= i % 3; ++j)
                images.push_back(photos[(i + j) % photos.size()]);
            list.back()["images"] = images;
        }
        // The deleted post: deleted after it was forwarded.
        for (auto& f : list) {
            if (f["id"] == "5c7a40000000000000000013")
                f["status"] = 2;
        }
        // Likes, spread over the posts.
        const std::vector<std::string> likers = {player1, player2, player3, player4, editor};
        // Liker j likes post i when (i + j) % 3 == 0, but never their own post. Post 0, by
        // player1, is liked only by player4 (j = 3); post 1, by player2, only by player3 (j = 2).
        for (size_t i = 0; i < list.size(); ++i) {
            json likes = json::array();
            for (size_t j = 0; j < likers.size(); ++j) {
                if ((i + j) % 3 == 0 && likers[j] != list[i]["creator"])
                    likes.push_back(likers[j]);
            }
            list[i]["likes"] = likes;
        }
        return list;
    }

    json comments() {
        // The thirty comment lines pair with the thirty feed ids below by position: comment i goes
        // on feeds[i].
        const std::vector<std::pair<const char*, const char*>> lines = {
            {player2, "学到了，今晚就试试。"},
            {player3, "后期神装为什么不出破军？"},
            {player1, "破军留到最后一件，伤害最高。"},
            {player4, "收藏了！"},
            {editor, "已加精，感谢分享。"},
            {player1, "连招顺序很清楚，赞。"},
            {player4, "大招收割那一下要看准。"},
            {player3, "我是辅助，带我一个！"},
            {player2, "几点开？"},
            {player3, "八点准时上线。"},
            {player1, "亚瑟开团确实稳。"},
            {player4, "孙膑换成蔡文姬可以吗？"},
            {player1, "可以，看对面阵容。"},
            {player2, "红月狩猎鹰眼，经典搭配。"},
            {player3, "先刷红，前期伤害更高。"},
            {player1, "看英雄，法师打野可以先蓝。"},
            {player4, "明白了，谢谢大佬！"},
            {player2, "强，但是吃操作。"},
            {player1, "李白这版本还是一线。"},
            {player3, "照片好看！"},
            {player4, "国贸那边有好网吧吗？"},
            {player1, "双排+1"},
            {player2, "五杀截图呢？"},
            {player3, "恭喜！"},
            {player4, "已关注。"},
            {player1, "夜猫子+1"},
            {player2, "野区改动太大了。"},
            {player3, "河道之灵要抢。"},
            {player4, "长知识了。"},
            {player1, "支持小编！"}};
        const std::vector<const char*> feeds = {
            "5c7a40000000000000000001", "5c7a40000000000000000001", "5c7a40000000000000000001",
            "5c7a40000000000000000001", "5c7a40000000000000000001", "5c7a40000000000000000003",
            "5c7a40000000000000000003", "5c7a40000000000000000005", "5c7a40000000000000000005",
            "5c7a40000000000000000005", "5c7a40000000000000000004", "5c7a40000000000000000004",
            "5c7a40000000000000000004", "5c7a40000000000000000006", "5c7a4000000000000000000a",
            "5c7a4000000000000000000a", "5c7a4000000000000000000a", "5c7a4000000000000000000d",
            "5c7a4000000000000000000d", "5c7a40000000000000000009", "5c7a40000000000000000009",
            "5c7a40000000000000000011", "5c7a40000000000000000012", "5c7a40000000000000000012",
            "5c7a4000000000000000000b", "5c7a40000000000000000018", "5c7a4000000000000000000e",
            "5c7a4000000000000000000e", "5c7a4000000000000000000e", "5c7a40000000000000000007"};
        // Replies: a comment answering the one before it in the same post.
        const std::map<size_t, size_t> replies = {{2, 1}, {9, 8}, {12, 11}, {15, 14}, {16, 15}};
        // A reply copies the id of a comment already in the list, so every replied-to index is
        // lower than the replying one (1 before 2, 8 before 9 and so on), and each pair sits on
        // the same post.
        json list = json::array();
        for (size_t i = 0; i < lines.size(); ++i) {
            char id[25];
            // Ids count from 1, so the first comment ends in "01" and the thirtieth in "1e".
            std::snprintf(id, sizeof id, "5c7a600000000000000000%02zx", i + 1);
            json comment = {{"id", id},
                            {"feed", feeds[i]},
                            {"creator", lines[i].first},
                            {"content", lines[i].second},
                            {"age_minutes", static_cast<int>(lines.size() - i)}};
            if (auto reply = replies.find(i); reply != replies.end())
                comment["reply_to"] = list[reply->second]["id"];
            list.push_back(comment);
        }
        return list;
    }

    json places() {
        // Offsets in degrees from the default location; 天安门广场 sits exactly on it.
        const std::vector<std::tuple<const char*, const char*, double, double>> spots = {
            {"天安门广场", "北京市东城区东长安街", 0.0, 0.0},
            {"故宫博物院", "北京市东城区景山前街4号", 0.0090, 0.0},
            {"王府井", "北京市东城区王府井大街", 0.0050, 0.0110},
            {"前门大街", "北京市东城区前门大街", -0.0100, 0.0},
            {"国家大剧院", "北京市西城区西长安街2号", -0.0010, -0.0060},
            {"西单", "北京市西城区西单北大街", 0.0040, -0.0230},
            {"景山公园", "北京市西城区景山西街44号", 0.0180, 0.0},
            {"北海公园", "北京市西城区文津街1号", 0.0190, -0.0100},
            {"南锣鼓巷", "北京市东城区南锣鼓巷", 0.0290, 0.0060},
            {"东单", "北京市东城区东单北大街", 0.0010, 0.0200},
            {"天坛公园", "北京市东城区天坛路甲1号", -0.0250, 0.0090},
            {"国贸", "北京市朝阳区建国门外大街", 0.0020, 0.0625}};
        json list = json::array();
        for (const auto& [name, address, dlat, dlon] : spots)
            list.push_back({{"name", name},
                            {"address", address},
                            {"lat", home_lat + dlat},
                            {"lon", home_lon + dlon}});
        return list;
    }

    Sources& s_;
    std::map<std::string, std::pair<double, int>> pictures_;
};

}  // namespace

// Loads the sources, builds the seed and exits with status 1 before writing anything if any lookup
// failed; then draws and writes every picture, and writes seed.json last, only once all its
// pictures exist. Wrong arguments exit with 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_community_seed <data folder> <resource folder>\n");
        return 2;
    }
    Sources sources;
    if (!sources.load(argv[1])) {
        std::fprintf(stderr, "make_community_seed: cannot read the game data sources\n");
        return 1;
    }
    SeedBuilder builder(sources);
    json seed = builder.build();
    if (!sources.ok())
        return 1;
    const fs::path out = fs::path(argv[2]) / "community";
    lx::FileSystem::create_directories(out);
    json pictures = json::object();
    // Pictures are drawn in the map's name order; the first failure exits with 1 and seed.json is
    // not written.
    for (const auto& [name, look] : builder.pictures()) {
        auto entry = write_picture(out, name, look.first, look.second);
        if (!entry) {
            std::fprintf(stderr, "make_community_seed: cannot write %s\n", name.c_str());
            return 1;
        }
        pictures[name] = std::move(*entry);
    }
    // seed.json gets a "pictures" object keyed by picture name, each entry giving the encoded size
    // and the three file names.
    seed["pictures"] = std::move(pictures);
    if (!lx::FileSystem::write_file_atomic(out / "seed.json", lx::JsonWriter::write(seed, true))) {
        std::fprintf(stderr, "make_community_seed: cannot write seed.json\n");
        return 1;
    }
    return 0;
}
