/*
 * Derives lookups from a post's fields: a location record built from the raw location JSON, and
 * the mentioned user or attached topic that matches a name as it appears in the post's text, with
 * its marker stripped.
 */
#include "services/community/CommunityFeed.h"

#include "platform/foundation/Record.h"

std::shared_ptr<CommunityLocation> CommunityFeed::locationModel() const {
    if (!location || !location->is_object())
        return nullptr;
    const nlohmann::json* point = lx::Record::array(*location, "geo_point");
    if (!point || point->size() != 2 || !(*point)[0].is_number() || !(*point)[1].is_number())
        return nullptr;
    auto model = std::make_shared<CommunityLocation>();
    // geo_point holds longitude then latitude, so the two elements are swapped into the coordinate
    // here.
    model->coordinate = {(*point)[1].get<double>(), (*point)[0].get<double>()};
    model->name = lx::Record::string(*location, "name").value_or("");
    model->address = lx::Record::string(*location, "address").value_or("");
    model->distance = distance;
    return model;
}

std::shared_ptr<CommunityUser> CommunityFeed::relatedUserWithUserName(
    const std::string& name) const {
    // rfind at position 0 tests only a leading "@": "@ann" looks up "ann", while "a@b" is searched
    // whole.
    const std::string wanted = name.rfind('@', 0) == 0 ? name.substr(1) : name;
    for (const auto& user : related_user) {
        if (user && user->name == wanted)
            return user;
    }
    return nullptr;
}

std::shared_ptr<CommunityTopic> CommunityFeed::relatedTopicWithTopicName(
    const std::string& name) const {
    std::string wanted = name;
    // Both ends must be "#": "#food#" becomes "food", while "#food" is searched as it is.
    if (wanted.size() >= 2 && wanted.front() == '#' && wanted.back() == '#')
        wanted = wanted.substr(1, wanted.size() - 2);
    for (const auto& topic : topics) {
        if (topic && topic->name == wanted)
            return topic;
    }
    return nullptr;
}
