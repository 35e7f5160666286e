#pragma once

#include <functional>
#include <memory>
#include <string>

class CommunityTopic;

// Finds one community topic by id for a post without ever blocking the caller: a topic the
// client already holds answers at once, any other is fetched from the topic list page by page
// until it turns up. Main thread only; the answer comes on a later turn of the main queue, null
// when the community has no such topic or cannot be reached.
class WFeedTopicLookup {
public:
    using Done = std::function<void(std::shared_ptr<CommunityTopic> topic)>;

    WFeedTopicLookup() = delete;

    static void find(const std::string& topic_id, Done done);

    static constexpr int kPageSize = 20;
    // The community has a few dozen topics; a lookup reads no further than this.
    static constexpr int kMaxPages = 10;
};
