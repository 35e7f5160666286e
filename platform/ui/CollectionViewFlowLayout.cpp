/*
 * Computes frames for items, section headers and footers in one pass when prepare is called, then
 * answers lookups from sections_ without asking the delegate again. Items fill lines across the
 * view and lines stack downward, or rightward when scrolling horizontally; a line of two or more
 * is spread so its first item starts at the leading inset and its last ends at the trailing one.
 * Each section stacks header, inset, lines, inset and footer, and its extent covering them lets
 * items_in_rect skip sections outside a rect.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/CollectionView.h"

namespace lx {

void CollectionViewFlowLayout::prepare(CollectionView& view) {
    sections_.clear();
    const bool vertical = scroll_direction_ == CollectionViewScrollDirection::Vertical;
    const Rect b = view.bounds();
    // Lengths along a line ("across") and along the stacking ("down").
    const double across_total = vertical ? b.width() : b.height();
    // Maps across and down to x and y, swapping position and size when horizontal, so the rest of
    // prepare is written once.
    auto rect = [vertical](double across, double down, double across_len, double down_len) {
        return vertical ? Rect(across, down, across_len, down_len)
                        : Rect(down, across, down_len, across_len);
    };
    auto across_of = [vertical](Size s) { return vertical ? s.width : s.height; };
    auto down_of = [vertical](Size s) { return vertical ? s.height : s.width; };

    auto delegate = view.delegate();
    auto data_source = view.data_source();
    // Without a data source there are no sections, so the data source calls inside the loop never
    // run on null; negative counts clamp to 0.
    const int section_count = data_source ? std::max(0, data_source->number_of_sections(view)) : 0;
    double down = 0;
    for (int s = 0; s < section_count; ++s) {
        Section section;
        const double section_start = down;
        // Answers the delegate's value when there is a delegate and it gives one, else the
        // layout's own property.
        auto ask = [&](auto fn, auto fallback) {
            if (delegate)
                if (auto value = fn(*delegate))
                    return *value;
            return fallback;
        };
        const EdgeInsets inset =
            ask([&](CollectionViewDelegate& d) { return d.inset_for_section_at(view, *this, s); },
                section_inset_);
        const double line_spacing = ask(
            [&](CollectionViewDelegate& d) {
                return d.minimum_line_spacing_for_section_at(view, *this, s);
            },
            minimum_line_spacing_);
        const double item_spacing = ask(
            [&](CollectionViewDelegate& d) {
                return d.minimum_interitem_spacing_for_section_at(view, *this, s);
            },
            minimum_interitem_spacing_);
        const Size header = ask(
            [&](CollectionViewDelegate& d) {
                return d.reference_size_for_header_in_section(view, *this, s);
            },
            header_reference_size_);
        const Size footer = ask(
            [&](CollectionViewDelegate& d) {
                return d.reference_size_for_footer_in_section(view, *this, s);
            },
            footer_reference_size_);

        // A header with no depth keeps its default frame and takes no room.
        if (down_of(header) > 0) {
            section.header = rect(0, down, across_total, down_of(header));
            down += down_of(header);
        }
        const double lead = vertical ? inset.left : inset.top;
        const double trail = vertical ? inset.right : inset.bottom;
        down += vertical ? inset.top : inset.left;
        // Width left for items, clamped to 0 so wide insets cannot make it negative.
        const double room = std::max(0.0, across_total - lead - trail);

        const int count = std::max(0, data_source->number_of_items_in_section(view, s));
        std::vector<Size> sizes;
        sizes.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            sizes.push_back(ask(
                [&](CollectionViewDelegate& d) {
                    return d.size_for_item_at(view, *this, IndexPath::for_item(i, s));
                },
                item_size_));
        section.items.resize(sizes.size());

        size_t first = 0;
        bool first_line = true;
        while (first < sizes.size()) {
            // Fill a line.
            size_t end = first + 1;
            // A line always takes its first item, even one wider than room, so every item is
            // placed and the loop ends.
            double used = across_of(sizes[first]);
            // Items join while they fit with spacing. Example: room 300, spacing 10, items 100
            // wide: 100, then 210, then 320 exceeds 300, so two per line.
            while (end < sizes.size() && used + item_spacing + across_of(sizes[end]) <= room) {
                used += item_spacing + across_of(sizes[end]);
                ++end;
            }
            // Line spacing goes between lines only, not before the first.
            if (!first_line)
                down += line_spacing;
            first_line = false;
            double line_depth = 0;
            for (size_t i = first; i < end; ++i)
                line_depth = std::max(line_depth, down_of(sizes[i]));
            const size_t n = end - first;
            double gap = item_spacing;
            if (n > 1) {
                double widths = 0;
                for (size_t i = first; i < end; ++i)
                    widths += across_of(sizes[i]);
                // Leftover room spreads into the gaps; since the line fit, this is never below
                // item_spacing. In the example (300 − 200) / 1 = 100, placing items at lead and
                // lead + 200, so the second ends at lead + room.
                gap = std::max(item_spacing, (room - widths) / static_cast<double>(n - 1));
            }
            double across = lead;
            for (size_t i = first; i < end; ++i) {
                const Size s_i = sizes[i];
                // Items shallower than the line are centred within its depth.
                section.items[i] = rect(across, down + (line_depth - down_of(s_i)) / 2,
                                        across_of(s_i), down_of(s_i));
                across += across_of(s_i) + gap;
            }
            down += line_depth;
            first = end;
        }
        down += vertical ? inset.bottom : inset.right;
        if (down_of(footer) > 0) {
            section.footer = rect(0, down, across_total, down_of(footer));
            down += down_of(footer);
        }
        // The extent runs from the section's start to past its footer, across the full width.
        section.extent = rect(0, section_start, across_total, down - section_start);
        sections_.push_back(std::move(section));
    }
    // The across size matches the bounds, so only the stacking direction scrolls.
    content_size_ = vertical ? Size{b.width(), down} : Size{down, b.height()};
}

int CollectionViewFlowLayout::number_of_items(int section) const {
    // Out-of-range sections answer 0 items; the frame lookups below likewise answer an empty Rect
    // for a bad section or row.
    if (section < 0 || section >= number_of_sections())
        return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].items.size());
}

Rect CollectionViewFlowLayout::frame_for_item(const IndexPath& path) const {
    if (path.row < 0 || path.row >= number_of_items(path.section))
        return {};
    return sections_[static_cast<size_t>(path.section)].items[static_cast<size_t>(path.row)];
}

Rect CollectionViewFlowLayout::frame_for_header(int section) const {
    if (section < 0 || section >= number_of_sections())
        return {};
    return sections_[static_cast<size_t>(section)].header;
}

Rect CollectionViewFlowLayout::frame_for_footer(int section) const {
    if (section < 0 || section >= number_of_sections())
        return {};
    return sections_[static_cast<size_t>(section)].footer;
}

std::vector<IndexPath> CollectionViewFlowLayout::items_in_rect(const Rect& rect) const {
    std::vector<IndexPath> paths;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // Sections whose extent misses the rect are skipped without testing their items.
        if (!section.extent.intersects(rect))
            continue;
        for (size_t i = 0; i < section.items.size(); ++i)
            if (section.items[i].intersects(rect))
                paths.push_back(IndexPath::for_item(static_cast<int>(i), static_cast<int>(s)));
    }
    return paths;
}

}  // namespace lx
