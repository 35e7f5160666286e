#pragma once

#include <functional>
#include <memory>
#include <string>

class CommunityTopic;

// Finds the community topic a post goes to without ever blocking the caller, through the
// app-wide topic cache (WGlobalDataMng::find_topic_by_id): the first lookup fills it from the
// community's topic list, later ones read it. Main thread only; the answer comes on a later turn
// of the main queue as the client's own object for the topic, null when the topics could not be
// fetched or hold none with the id.
class WFeedTopicLookup {
public:
    using Done = std::function<void(std::shared_ptr<CommunityTopic> topic)>;

    WFeedTopicLookup() = delete;

    static void find(const std::string& topic_id, Done done);
};
