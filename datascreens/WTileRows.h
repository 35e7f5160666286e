#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A list of records laid out as rows of `per_row` tiles, the last row short when the count does
// not divide evenly.
namespace WTileRows {

inline int count(std::size_t records, int per_row) {
    return static_cast<int>((records + per_row - 1) / per_row);
}

// The records of one row; empty for a row past the end.
template <typename T>
std::vector<T> row(const std::vector<T>& records, int row, int per_row) {
    const std::size_t begin = std::min(records.size(), static_cast<std::size_t>(row) * per_row);
    const std::size_t end = std::min(records.size(), begin + per_row);
    return {records.begin() + begin, records.begin() + end};
}

}  // namespace WTileRows
