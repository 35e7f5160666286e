/*
 * Each send is checked for a first page of the chosen list kind; while holding, such a page is
 * parked either before the inner backend sees it or after its reply comes back. The mutex guards
 * holding_ and held_ only, and inner sends and callbacks always run with it released.
 */
#include "tests/support/HoldingCommunityBackend.h"

#include <utility>

#include "services/community/CommunityService.h"

namespace lx::test {

std::shared_ptr<HoldingCommunityBackend> HoldingCommunityBackend::install(std::string list_kind,
                                                                          Hold hold) {
    // The backend in use becomes the inner one before it is replaced, so passed calls still reach
    // it.
    auto holding = std::make_shared<HoldingCommunityBackend>(CommunityService::backend(),
                                                             std::move(list_kind), hold);
    CommunityService::setBackend(holding);
    return holding;
}

HoldingCommunityBackend::HoldingCommunityBackend(std::shared_ptr<CommunityBackend> inner,
                                                 std::string list_kind,
                                                 Hold hold)
    : inner_(std::move(inner)), list_kind_(std::move(list_kind)), hold_(hold) {}

bool HoldingCommunityBackend::is_held_page(const nlohmann::json& request) const {
    if (request.value("op", "") != "list")
        return false;
    const auto args = request.value("args", nlohmann::json::object());
    // A first page is a list of the matching kind whose cursor is absent or null; one with cursor
    // "next" passes straight through.
    return args.value("kind", "") == list_kind_ && args.value("cursor", nlohmann::json()).is_null();
}

void HoldingCommunityBackend::send(nlohmann::json request, ReplyHandler done) {
    if (is_held_page(request)) {
        std::unique_lock lock(mutex_);
        if (holding_ && hold_ == Hold::Request) {
            held_.push_back({std::move(request), nullptr, std::move(done)});
            return;
        }
        if (holding_ && hold_ == Hold::Reply) {
            // Released before the inner send, since an inner backend that answers at once would
            // reach hold_reply, which locks the same mutex again.
            lock.unlock();
            // Through the weak pointer a reply that arrives after the wrapper is gone is still
            // delivered, directly.
            std::weak_ptr<HoldingCommunityBackend> weak = weak_from_this();
            inner_->send(std::move(request),
                         [weak, done = std::move(done)](nlohmann::json reply) mutable {
                             if (auto self = weak.lock())
                                 self->hold_reply(std::move(reply), std::move(done));
                             else
                                 done(std::move(reply));
                         });
            return;
        }
    }
    inner_->send(std::move(request), std::move(done));
}

void HoldingCommunityBackend::hold_reply(nlohmann::json reply, ReplyHandler done) {
    {
        std::lock_guard lock(mutex_);
        // Checked again when the reply arrives: a release between send and reply lets it through
        // at once.
        if (holding_) {
            held_.push_back({nullptr, std::move(reply), std::move(done)});
            return;
        }
    }
    done(std::move(reply));
}

void HoldingCommunityBackend::fetch_blob(std::string url, BlobHandler done) {
    inner_->fetch_blob(std::move(url), std::move(done));
}

std::size_t HoldingCommunityBackend::held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

void HoldingCommunityBackend::release() {
    std::vector<Held> held;
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        // Swapping under the lock and delivering after it lets a callback send again, see holding_
        // false and pass through.
        held.swap(held_);
    }
    for (auto& page : held) {
        if (hold_ == Hold::Request)
            inner_->send(std::move(page.request), std::move(page.done));
        else
            page.done(std::move(page.reply));
    }
}

}  // namespace lx::test
