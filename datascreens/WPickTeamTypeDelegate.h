#pragma once

class WPickTeamTypeViewController;

// Hears the choice made in a WPickTeamTypeViewController, and pops it.
class WPickTeamTypeDelegate {
public:
    virtual ~WPickTeamTypeDelegate() = default;

    // The picker and the lineup type: 0 "5v5阵容", 1 "单条之王", 2 "3v3阵容".
    virtual void didPickTeamType_type(WPickTeamTypeViewController& picker, int type) = 0;
};
