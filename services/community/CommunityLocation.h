#pragma once

#include <string>

#include "services/community/CommunityObject.h"

struct CommunityCoordinate {
    double latitude = 0;
    double longitude = 0;
};

// A place: a post's place, or one of the places near a location. Places have no id of their
// own and are never shared; the name stands in for one.
class CommunityLocation : public CommunityObject {
public:
    const std::string& objectID() const override { return name; }

    CommunityCoordinate coordinate;
    std::string name;
    std::string address;
    // Metres from the asking location; -1 when not known.
    double distance = -1;
};
