/*
 * Implements the paged list behind every list kind. Fetches take turns through busy_ and the
 * waiting_ queue: start builds the wire arguments from kind, params, count and cursor and calls
 * the client's "list" method, and finish hands the turn to the oldest waiting fetch. Each reply is
 * cut to most_items and merged into the shared store. Its page flags and cursor are written only
 * while its generation still matches, so a reply sent before resetParam cannot move the list on. A
 * current page 1 is stored under cache_key, and fetchLocalPage reads that page back and drops
 * deleted feeds.
 */
#include "services/community/CommunityListRequest.h"

#include <algorithm>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Record.h"
#include "services/community/CommunityClient.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunitySession.h"

using nlohmann::json;

namespace {

// True only for a feed flagged deleted on the object or known deleted in the store; other kinds
// and a null item are never hidden.
bool hidden_feed(const std::shared_ptr<CommunityObject>& item) {
    auto feed = std::dynamic_pointer_cast<CommunityFeed>(item);
    return feed && (feed->isDeleted || CommunityStore::shared().is_feed_deleted(feed->feedID));
}

// The reply's first `most` records: a server may send more than the page asked for, and each
// one kept costs a live object and a place in the stored page.
json first_records(const json& data, size_t most) {
    json records = json::array();
    if (const json* all = lx::Record::array(data, "items")) {
        for (size_t i = 0; i < all->size() && i < most; ++i)
            records.push_back((*all)[i]);
    }
    return records;
}

}  // namespace

CommunityListRequest::CommunityListRequest(std::string kind,
                                           CommunityStore::Kind items,
                                           int count,
                                           json params)
    : kind_(std::move(kind)), items_(items), count_(count), params_(std::move(params)) {}

bool CommunityListRequest::hasNextPage() const {
    std::lock_guard lock(mutex_);
    return has_next_;
}

bool CommunityListRequest::canReadNextPage() const {
    std::lock_guard lock(mutex_);
    return visitor_more_;
}

// A key absent from params yields a null json.
json CommunityListRequest::param(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = params_.find(key);
    return it == params_.end() ? json() : *it;
}

// Bumping generation makes any reply in flight stale. busy_ and waiting_ are left alone, so queued
// fetches still run, and with replied_ false start sends each as page 1.
void CommunityListRequest::resetParam(const std::string& key, json value) {
    std::lock_guard lock(mutex_);
    params_[key] = std::move(value);
    cursor_.reset();
    replied_ = false;
    has_next_ = false;
    ++generation_;
}

// A count of 0 or below keeps kMaxUnaskedPageItems (100); a count of 20 keeps 20.
size_t CommunityListRequest::most_items() const {
    return count_ > 0 ? size_t(count_) : kMaxUnaskedPageItems;
}

// Kind, compact params, count and viewer joined by bars, so lists with other params, sizes or
// users never share a stored page. The replace handler keeps invalid UTF-8 in a param from
// throwing. E.g. NewFeeds with count 20 and no login gives "NewFeeds|{}|20|visitor".
std::string CommunityListRequest::cache_key(const std::string& viewer) const {
    std::lock_guard lock(mutex_);
    return kind_ + "|" + params_.dump(-1, ' ', false, json::error_handler_t::replace) + "|" +
           std::to_string(count_) + "|" + (viewer.empty() ? "visitor" : viewer);
}

void CommunityListRequest::fetchLocalPage(LocalCompletion completion) {
    // Posted even when nothing is stored, so the completion runs after this returns; items come
    // back empty rather than nullopt, and the error is always empty.
    lx::DispatchQueue::main()->async(
        [self = shared_from_this(), completion = std::move(completion)] {
            auto& store = CommunityStore::shared();
            CommunityItems items;
            if (auto page = store.page(self->cache_key(CommunitySession::shareInstance().uid()));
                page && page->items.is_array()) {
                // An earlier build stored the page whole, however long the reply was.
                const size_t kept = std::min(page->items.size(), self->most_items());
                for (size_t i = 0; i < kept; ++i) {
                    auto item = store.merge(self->items_, page->items[i], true);
                    // Only items the store could merge and that are not hidden are kept.
                    if (item && !hidden_feed(item))
                        items.push_back(std::move(item));
                }
            }
            if (completion)
                completion(std::move(items), std::nullopt);
        });
}

void CommunityListRequest::fetchFirstPage(PageCompletion completion) {
    start({true, std::move(completion)});
}

void CommunityListRequest::fetchNextPage(PageCompletion completion) {
    start({false, std::move(completion)});
}

void CommunityListRequest::start(Fetch fetch) {
    std::unique_lock lock(mutex_);
    // One fetch at a time: this one waits until finish starts it, after the running fetch's
    // completion has run.
    if (busy_) {
        waiting_.push_back(std::move(fetch));
        return;
    }
    busy_ = true;
    // A next-page fetch before any accepted reply under the current params goes out as page 1,
    // with no cursor.
    const bool first = fetch.first || !replied_;
    // Past the last page no call is made. The empty answer is posted to the main queue so the
    // completion still runs after this returns, and finish is called from there to release busy_.
    if (!first && !has_next_) {
        lock.unlock();
        lx::DispatchQueue::main()->async([self = shared_from_this(), fetch = std::move(fetch)] {
            if (fetch.completion)
                fetch.completion(CommunityItems{}, false, std::nullopt);
            self->finish();
        });
        return;
    }
    // A non-first fetch reaches here only with replied_ true, and cursor_ is set whenever replied_
    // is; resetParam clears both together.
    const json args = {{"kind", kind_},
                       {"params", params_},
                       {"count", count_},
                       {"cursor", first ? json() : json(*cursor_)}};
    // Captured under the lock so that a resetParam during the call marks this reply stale.
    const uint64_t generation = generation_;
    lock.unlock();
    CommunityClient::shared().call(
        "list", args,
        [self = shared_from_this(), first, generation,
         completion = std::move(fetch.completion)](const CommunityClient::Result& result) {
            // An error leaves the page state as it was, so the completion gets the last accepted
            // hasNext.
            if (result.error) {
                if (completion)
                    completion(std::nullopt, self->hasNextPage(), result.error);
                self->finish();
                return;
            }
            auto& store = CommunityStore::shared();
            const json records = first_records(result.data, self->most_items());
            CommunityItems items;
            for (const auto& record : records) {
                if (auto item = store.merge(self->items_, record))
                    items.push_back(std::move(item));
            }
            // Missing flags mean no further page and a visitor allowed to read more.
            const bool has_next = lx::Record::boolean(result.page, "has_next").value_or(false);
            const bool visitor_more =
                lx::Record::boolean(result.page, "visitor_can_read_more").value_or(true);
            bool current = false;
            {
                std::lock_guard lock(self->mutex_);
                // A stale reply's items still reach its own completion, but its flags and cursor
                // are dropped and it is not stored.
                current = generation == self->generation_;
                if (current) {
                    self->replied_ = true;
                    self->has_next_ = has_next;
                    self->visitor_more_ = visitor_more;
                    self->cursor_ = lx::Record::string(result.page, "cursor").value_or("");
                }
            }
            // Only a current page 1 replaces the stored page, keyed by the viewer logged in when
            // the reply arrives.
            if (current && first) {
                store.store_page(self->cache_key(CommunitySession::shareInstance().uid()),
                                 CommunitySession::shareInstance().uid(), records, has_next,
                                 visitor_more);
            }
            if (completion)
                completion(std::move(items), has_next, std::nullopt);
            self->finish();
        });
}

// start takes the lock again, so the next fetch is started only after unlocking; with nothing
// waiting the list just goes idle.
void CommunityListRequest::finish() {
    std::unique_lock lock(mutex_);
    busy_ = false;
    if (waiting_.empty())
        return;
    Fetch next = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    start(std::move(next));
}
