#pragma once

#include <string>

class WPickZoneViewController;

// Hears the choice made in a WPickZoneViewController, and pops it.
class WPickZoneDelegate {
public:
    virtual ~WPickZoneDelegate() = default;

    // The picker and the zone's text: platform, zone number and "区" ("安卓手Q1区").
    virtual void didPickZone_zone(WPickZoneViewController& picker, const std::string& zone) = 0;
};
