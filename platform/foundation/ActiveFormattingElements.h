#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// The HTML parser's list of active formatting elements as HtmlNestingLimiter follows it. The
// parser keeps each formatting element (<b>, <font>, <a> and the like) on the list until its
// end tag, and where a block closed one before that, re-creates it in front of the next text
// or inline element: a page may make the parser build many elements of one tag. Where the
// parser may do either, the list keeps the element and counts it closed, so what it counts to
// re-create may run over what the parser does, never under.
class ActiveFormattingElements {
public:
    struct Entry {
        std::string name;
        // The start tag's attributes as written, to tell identical elements apart.
        std::string_view attributes;
        // How many open elements lay below it when it went on the parser's stack of open
        // elements, it included when its start tag opened it: what opens later lies above.
        std::size_t level = 0;
        // Whether the parser may have closed it, to re-create it next.
        bool closed = false;
    };

    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t index) const { return entries_[index]; }
    // The last entry of the name, or npos.
    std::size_t last(std::string_view name) const;

    // Adds an element just opened at the level. Of three identical elements already on the
    // list, the earliest leaves it, as the parser keeps no more.
    void add(std::string name, std::string_view attributes, std::size_t level);
    void remove(std::size_t index);

    // How many entries the parser re-creates once it closed the open elements from `index` up.
    std::size_t closed_above(std::size_t index) const;
    // The parser may have closed the open elements from `index` up.
    void close_above(std::size_t index);
    // Every closed entry is re-created on top of `level` open elements.
    void reopen(std::size_t level);

private:
    std::vector<Entry> entries_;
};

}  // namespace lx
