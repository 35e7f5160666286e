#pragma once

#include <string>

class WPickRankViewController;

// Hears the choice made in a WPickRankViewController, and pops it.
class WPickRankDelegate {
public:
    virtual ~WPickRankDelegate() = default;

    // The picker and the tapped row's text ("荣耀黄金").
    virtual void didPickRank_rank(WPickRankViewController& picker, const std::string& rank) = 0;
};
