#include "platform/graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/FontSystem.h"
#include "platform/graphics/LruCache.h"

namespace lx {

namespace {

struct FontHash {
    std::size_t operator()(const Font& font) const {
        return std::hash<std::string>()(font.family()) ^ (std::hash<double>()(font.size()) << 1) ^
               std::size_t(font.bold());
    }
};

// The height Pango gives one line of text in this font: an empty layout still has one line.
double measure_line_height(const Font& font) {
    PangoLayout* layout = pango_layout_new(FontSystem::thread_context());
    auto desc = FontSystem::description(font);
    pango_layout_set_font_description(layout, desc.get());
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return double(logical.height) / PANGO_SCALE;
}

}  // namespace

// Sizes beyond this would overflow Pango's units; sizes that are not a positive number draw
// nothing.
constexpr double largest_size = 10000;

Font::Font(std::string family, double size, bool bold)
    : family_(std::move(family)),
      size_(std::isfinite(size) && size > 0 ? std::min(size, largest_size) : 0),
      bold_(bold) {}

Font Font::system(double size) {
    return Font(FontSystem::system_family, size, false);
}

Font Font::bold_system(double size) {
    return Font(FontSystem::system_family, size, true);
}

Font Font::named(std::string_view name, double size) {
    auto resolved = FontSystem::resolve(name);
    if (!resolved)
        return system(size);
    return Font(resolved->family, size, resolved->bold);
}

Font Font::with_size(double size) const {
    return Font(family_, size, bold_);
}

double Font::line_height() const {
    // Never destroyed, so nothing that lays text out late in the exit finds it gone.
    static auto* heights = new LruCache<Font, double, FontHash>(256);
    if (auto known = heights->get(*this))
        return *known;
    double height = measure_line_height(*this);
    heights->put(*this, height);
    return height;
}

}  // namespace lx
