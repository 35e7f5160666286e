#include "services/CommunityHttpApi.h"

#include "platform/dispatch/DispatchQueue.h"

void CommunityHttpApi::allTopics(int /*count*/, Completion completion) {
    if (!completion)
        return;
    lx::DispatchQueue::main()->async([completion = std::move(completion)] {
        completion({{"items", nlohmann::json::array()}}, 200, std::nullopt);
    });
}
