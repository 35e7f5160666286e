#pragma once

#include <string>

class WPickTimeViewController;

// Hears the choice made in a WPickTimeViewController, and pops it.
class WPickTimeDelegate {
public:
    virtual ~WPickTimeDelegate() = default;

    // The picker and the tapped row's text ("周末晚上").
    virtual void didPickTime_time(WPickTimeViewController& picker, const std::string& time) = 0;
};
