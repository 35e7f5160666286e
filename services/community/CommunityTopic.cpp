#include "services/community/CommunityTopic.h"

#include "platform/foundation/Record.h"

std::shared_ptr<CommunityTopic> CommunityTopic::makeFromDictionary(const nlohmann::json& entry) {
    auto id = lx::Record::string(entry, "id");
    if (!id || id->empty())
        return nullptr;
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = *id;
    topic->name = lx::Record::string(entry, "name").value_or("");
    topic->descriptor = lx::Record::string(entry, "description").value_or("");
    topic->icon_url = lx::Record::string(entry, "icon_url").value_or("");
    topic->is_focused = lx::Record::boolean(entry, "is_focused").value_or(false);
    return topic;
}
