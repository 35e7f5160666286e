/*
 * Measures plain text for TextLayout by laying it out in a TextBlock and caching its rounded size
 * and line count in one process-wide LRU. measured normalizes the container before building the
 * key, so a width of 0 and a huge width share one entry. Alignment is not in the key, since it
 * changes neither size nor line count. Misses are laid out on the spot; text that is not clean
 * UTF-8 is measured through a sanitized copy.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/LruCache.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

namespace {

struct MeasureKey {
    std::string text;
    Font font;
    double width;
    int max_lines;
    double max_height;
    LineBreakMode mode;

    friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
};

struct MeasureKeyHash {
    std::size_t operator()(const MeasureKey& key) const {
        std::size_t h = std::hash<std::string>()(key.text);
        // Folds each field's hash into h, so the order of fields matters.
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>()(key.font.family()));
        mix(std::hash<double>()(key.font.size()));
        // Font fields not hashed here still take part in the defaulted ==, so they only share
        // buckets.
        mix(key.font.bold());
        mix(std::hash<double>()(key.width));
        mix(std::hash<int>()(key.max_lines));
        mix(std::hash<double>()(key.max_height));
        mix(std::size_t(key.mode));
        return h;
    }
};

struct Measured {
    Size size;
    int line_count = 0;
};

// Never destroyed, so nothing that measures text late in the exit finds it gone.
LruCache<MeasureKey, Measured, MeasureKeyHash>& cache() {
    // Holds up to 4096 measures.
    static auto* shared = new LruCache<MeasureKey, Measured, MeasureKeyHash>(4096);
    return *shared;
}

// Widths and heights round up to whole points, as the platform's measuring does, so a view
// sized to a measure always holds its text.
Size rounded_up(Size size) {
    // 10.2 by 14.0 becomes 11 by 14.
    return {std::ceil(size.width), std::ceil(size.height)};
}

Measured measure_uncached(const std::string& text,
                          const Font& font,
                          const TextContainer& container) {
    // Empty text measures 0 by 0 with 0 lines.
    if (text.empty())
        return {};
    auto lay_out = [&](std::string_view clean) {
        TextBlock block(clean, font, nullptr, container);
        return Measured{rounded_up(block.size()), int(block.lines().size())};
    };
    // Clean text is laid out as it is; anything else goes through a sanitized copy.
    if (is_clean_utf8(text))
        return lay_out(text);
    return lay_out(sanitized_utf8(text));
}

Measured measured(const std::string& text, const Font& font, const TextContainer& any) {
    const TextContainer container = any.normalized();
    // Keyed by the normalized values, so equal limits spelled differently hit the same entry.
    MeasureKey key{text,          font, container.width, container.max_lines, container.max_height,
                   container.mode};
    if (auto hit = cache().get(key))
        return *hit;
    Measured result = measure_uncached(text, font, container);
    cache().put(std::move(key), result);
    return result;
}

// Beyond this a width or height limits nothing on a screen, and Pango's units would overflow.
constexpr double largest_extent = 1e6;

// FLT_MAX, infinity, NaN, -5 and 0 all become 0; 300 stays 300.
double usable_extent(double extent) {
    return std::isfinite(extent) && extent > 0 && extent < largest_extent ? extent : 0;
}

}  // namespace

TextContainer TextContainer::normalized() const {
    TextContainer result = *this;
    result.width = usable_extent(width);
    result.max_height = usable_extent(max_height);
    // A negative line limit means none, like 0.
    result.max_lines = std::max(0, max_lines);
    return result;
}

Size TextLayout::measure(const std::string& text,
                         const Font& font,
                         double width,
                         int max_lines,
                         double max_height,
                         LineBreakMode mode) {
    return measured(text, font, TextContainer{width, max_lines, max_height, mode}).size;
}

Size TextLayout::measure_line(const std::string& text, const Font& font) {
    // Width 0 means no wrapping: one line per paragraph.
    return measure(text, font, 0);
}

int TextLayout::line_count(const std::string& text, const Font& font, double width) {
    // Only the width limits; lines, height and mode take their defaults.
    return measured(text, font, TextContainer{width}).line_count;
}

void TextLayout::clear_cache() {
    cache().clear();
}

}  // namespace lx
