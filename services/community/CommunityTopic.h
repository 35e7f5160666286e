/*
 * A followable topic record, keyed by topicID; followTopic sets is_focused after the backend
 * accepts a follow.
 */
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "services/community/CommunityObject.h"

class CommunityTopic : public CommunityObject {
public:
    const std::string& objectID() const override { return topicID; }

    std::string topicID;
    std::string name;
    std::string descriptor;
    std::string icon_url;
    bool is_focused = false;
};
