/*
 * Keeps an ordered list of entries (name, attributes, level, closed flag), searched from the
 * newest end. add keeps at most three entries with the same name and attributes by dropping the
 * oldest such entry. close_above and reopen flag and unflag entries by level, and closed_above
 * counts the entries close_above would leave flagged.
 */
#include "platform/foundation/ActiveFormattingElements.h"

#include <algorithm>

namespace lx {

namespace {

constexpr std::size_t kIdenticalKept = 3;

}  // namespace

std::size_t ActiveFormattingElements::last(std::string_view name) const {
    for (std::size_t i = entries_.size(); i > 0; --i) {
        if (entries_[i - 1].name == name)
            return i - 1;
    }
    // The answer is npos when no entry has the name, so callers check for it before indexing.
    return std::string_view::npos;
}

void ActiveFormattingElements::add(std::string name,
                                   std::string_view attributes,
                                   std::size_t level) {
    std::size_t identical = 0;
    std::size_t earliest = 0;
    for (std::size_t i = entries_.size(); i > 0; --i) {
        if (entries_[i - 1].name == name && entries_[i - 1].attributes == attributes) {
            ++identical;
            earliest = i - 1;
        }
    }
    // Example: identical entries at indices 0, 2 and 5 give identical 3 and earliest 0. Entry 0
    // goes, the new entry is pushed, and three remain.
    if (identical >= kIdenticalKept)
        remove(earliest);
    entries_.push_back(Entry{std::move(name), attributes, level, false});
}

void ActiveFormattingElements::remove(std::size_t index) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t ActiveFormattingElements::closed_above(std::size_t index) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [index](const Entry& entry) { return entry.closed || entry.level > index; }));
}

void ActiveFormattingElements::close_above(std::size_t index) {
    for (Entry& entry : entries_)
        entry.closed = entry.closed || entry.level > index;
}

void ActiveFormattingElements::reopen(std::size_t level) {
    // Every reopened entry takes the given level, whatever level it had before.
    for (Entry& entry : entries_) {
        if (entry.closed) {
            entry.closed = false;
            entry.level = level;
        }
    }
}

}  // namespace lx
