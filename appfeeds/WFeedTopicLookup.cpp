#include "appfeeds/WFeedTopicLookup.h"

#include "gamedata/WGlobalDataMng.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityTopic.h"

void WFeedTopicLookup::find(const std::string& topic_id, Done done) {
    WGlobalDataMng::shareInstance().find_topic_by_id(
        topic_id, [done = std::move(done)](std::optional<nlohmann::json> record) {
            // A topic the client already holds is answered as it is, so the post and the screens
            // showing that topic share one object.
            done(record ? CommunityStore::shared().mergeTopic(*record, true) : nullptr);
        });
}
