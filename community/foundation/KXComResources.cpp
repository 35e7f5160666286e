#include "community/foundation/KXComResources.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/SafeName.h"
#include "platform/graphics/ImageCache.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kImageScale = 2;
// A list of posts draws the same placeholder portraits and icons in every row: one decode
// serves them all, and the pictures of screens long gone make room for new ones.
constexpr std::size_t kResourcePictureBytes = 2 * 1024 * 1024;
// The bundled strings table is a few kilobytes; a longer one is read as none.
constexpr std::size_t kMaxStringsBytes = 1024 * 1024;

lx::ImageCache& resource_pictures() {
    // Never destroyed: a picture may still be asked for while the process exits.
    static auto* cache = new lx::ImageCache(kResourcePictureBytes);
    return *cache;
}

// The table of the current resource folder, read once per folder.
const nlohmann::json& strings_table() {
    static std::filesystem::path loaded_from;
    static nlohmann::json table = nlohmann::json::object();
    auto path = lx::AppPaths::resource_dir() / "KXCommunityStrings.json";
    if (path != loaded_from) {
        loaded_from = path;
        table = nlohmann::json::object();
        if (auto text = lx::FileSystem::read_file(path, kMaxStringsBytes)) {
            if (auto parsed = lx::JsonReader::parse(*text); parsed && parsed->is_object())
                table = std::move(*parsed);
        }
    }
    return table;
}

}  // namespace

std::string KXComResources::string(const std::string& key, const std::string& fallback) {
    const auto& table = strings_table();
    auto it = table.find(key);
    if (it == table.end() || !it->is_string())
        return fallback;
    return it->get<std::string>();
}

lx::Font KXComResources::font(double nominal_size) {
    return lx::Font::named(fontName, nominal_size * lx::Screen::width() / 375);
}

lx::ImageRef KXComResources::image(const std::string& name) {
    std::string file = name + ".png";
    // Pressed twins carry a "+" ("Back+x"), the editor's items a "#", "@" or "!"
    // ("kx_edit_#_normal") and the gender marks are named by their symbols ("♂", "♀"): harmless
    // in a file name, though the safe-name rule takes letters only.
    std::string checked = file;
    std::replace_if(
        checked.begin(), checked.end(),
        [](char c) { return c == '+' || c == '#' || c == '@' || c == '!'; }, '_');
    for (std::string_view mark : {"♂", "♀"}) {
        for (auto at = checked.find(mark); at != std::string::npos; at = checked.find(mark))
            checked.replace(at, mark.size(), "_");
    }
    if (name.empty() || !lx::SafeName::is_safe(checked))
        return nullptr;
    const auto path =
        (lx::AppPaths::resource_dir() / "KXComSDKResources.bundle" / "images" / file).string();
    if (auto cached = resource_pictures().cached(path))
        return cached;
    auto image = lx::Image::from_file(path, kImageScale);
    if (image)
        resource_pictures().insert(path, image);
    return image;
}

std::string KXComResources::fill(const std::string& format, const std::string& value) {
    for (std::string_view placeholder : {"%@", "%d", "%lu"}) {
        auto at = format.find(placeholder);
        if (at != std::string::npos)
            return format.substr(0, at) + value + format.substr(at + placeholder.size());
    }
    return format;
}
