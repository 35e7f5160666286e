#pragma once

#include <nlohmann/json.hpp>

// Hears the choice made in a WHeroRankHistoryPickViewController.
class WHeroRankHistoryPickDelegate {
public:
    virtual ~WHeroRankHistoryPickDelegate() = default;

    // The chosen history entry ({"name", "file"}).
    virtual void did_sel_history(const nlohmann::json& entry) = 0;
};
