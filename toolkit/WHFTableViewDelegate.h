#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

class WHFTableView;

// The owner that loads a WHFTableView's rows. The table calls refreshData on a pull-down and
// loadMoreData on a pull-up; both are optional.
class WHFTableViewDelegate {
public:
    virtual ~WHFTableViewDelegate() = default;

    // Reload from the start.
    virtual void refreshData(WHFTableView&) {}
    // Append the next page.
    virtual void loadMoreData(WHFTableView&) {}
    // How many rows the source has in all, given the reply of the last load (may be null), or
    // -1 when the owner cannot tell.
    virtual std::int64_t getTotalRows(const nlohmann::json* /*ret_data*/) { return -1; }
};
