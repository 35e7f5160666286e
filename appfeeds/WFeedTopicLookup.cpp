#include "appfeeds/WFeedTopicLookup.h"

#include "platform/dispatch/DispatchQueue.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityTopic.h"

namespace {

std::shared_ptr<CommunityTopic> find_in(const CommunityItems& items, const std::string& id) {
    for (const auto& item : items) {
        auto topic = std::dynamic_pointer_cast<CommunityTopic>(item);
        if (topic && topic->topicID == id)
            return topic;
    }
    return nullptr;
}

void read_page(std::shared_ptr<AllTopicsListRequest> request,
               std::string id,
               int page,
               WFeedTopicLookup::Done done) {
    auto* raw = request.get();
    raw->fetchNextPage(
        [request = std::move(request), id = std::move(id), page, done = std::move(done)](
            std::optional<CommunityItems> items, bool has_next, std::optional<lx::Error> error) {
            if (error || !items) {
                done(nullptr);
                return;
            }
            if (auto topic = find_in(*items, id)) {
                done(topic);
                return;
            }
            if (!has_next || page + 1 >= WFeedTopicLookup::kMaxPages) {
                done(nullptr);
                return;
            }
            read_page(request, id, page + 1, done);
        });
}

}  // namespace

void WFeedTopicLookup::find(const std::string& topic_id, Done done) {
    if (auto topic = CommunityStore::shared().topicWithID(topic_id)) {
        lx::main_async([topic, done = std::move(done)] { done(topic); });
        return;
    }
    read_page(std::make_shared<AllTopicsListRequest>(kPageSize), topic_id, 0, std::move(done));
}
