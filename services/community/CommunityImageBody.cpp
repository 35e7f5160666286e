#include "services/community/CommunityImageBody.h"

#include <future>
#include <memory>

#include "platform/widgets/PictureDownloads.h"
#include "services/community/CommunityImageCache.h"
#include "services/community/CommunityService.h"
#include "services/community/backend/CommunityBackend.h"

std::optional<std::string> CommunityImageBody::fetch(const std::string& url) {
    if (url.rfind("community-image://", 0) != 0) {
        lx::HttpOptions options;
        options.max_body_bytes = CommunityImageCache::max_download_bytes;
        return std::move(lx::PictureDownloads::get(url, options).result).body_if_ok();
    }
    // The backend answers exactly once, on a thread of its own.
    auto blob = std::make_shared<std::promise<std::optional<std::string>>>();
    auto answer = blob->get_future();
    CommunityService::backend()->fetch_blob(
        url, [blob](std::optional<std::string> bytes, std::optional<lx::Error>) {
            // The error is dropped, so a failed fetch returns only an empty optional.
            blob->set_value(std::move(bytes));
        });
    return answer.get();
}
