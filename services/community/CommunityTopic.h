#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "services/community/CommunityObject.h"

class CommunityTopic : public CommunityObject {
public:
    const std::string& objectID() const override { return topicID; }

    // A detached topic from an allTopics entry ("id", "name", "description", "icon_url",
    // "is_focused"); null without an id. Any thread; never touches the identity map.
    static std::shared_ptr<CommunityTopic> makeFromDictionary(const nlohmann::json& entry);

    std::string topicID;
    std::string name;
    std::string descriptor;
    std::string icon_url;
    bool is_focused = false;
};
