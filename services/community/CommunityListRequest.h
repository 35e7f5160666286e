#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"
#include "services/community/CommunityObject.h"
#include "services/community/CommunityStore.h"

// A paged list of the community: the first page stored from the last visit, then page 1 from
// the backend, then the pages after it while there are more. Each kind is a subclass made with
// its own arguments (CommunityListRequests.h); make them with std::make_shared. Fetches may be
// asked from any thread; one runs at a time and the others wait their turn. Completions run
// once on the main queue, never before the call returns.
class CommunityListRequest : public std::enable_shared_from_this<CommunityListRequest> {
public:
    using LocalCompletion =
        std::function<void(std::optional<CommunityItems> items, std::optional<lx::Error> error)>;
    using PageCompletion = std::function<
        void(std::optional<CommunityItems> items, bool hasNext, std::optional<lx::Error> error)>;

    virtual ~CommunityListRequest() = default;

    // The first page the last successful fetchFirstPage stored for this list and viewer: empty
    // items when there is none. Never asks the backend; records live in memory win.
    void fetchLocalPage(LocalCompletion completion);
    // Page 1 from the backend; on success it replaces the stored first page.
    void fetchFirstPage(PageCompletion completion);
    // The page after the last one (page 1 before any). After the last page: empty items,
    // false and no error.
    void fetchNextPage(PageCompletion completion);

    // What the last reply said; false before any.
    bool hasNextPage() const;
    // Whether a visitor may read past page 1 (true before any reply).
    bool canReadNextPage() const;
    // Items a page; 0 asks none, and the backend answers its own largest page.
    int pageSize() const { return count_; }

    // The most items a page keeps when its list asks no count: the largest page the backend
    // answers.
    static constexpr size_t kMaxUnaskedPageItems = 100;

    // The kind's name on the wire ("NewFeeds").
    const std::string& kindName() const { return kind_; }

protected:
    CommunityListRequest(std::string kind,
                         CommunityStore::Kind items,
                         int count,
                         nlohmann::json params);

    // Changes an argument and starts the list again from page 1; a reply under the old value
    // reaches only its own completion.
    void resetParam(const std::string& key, nlohmann::json value);
    nlohmann::json param(const std::string& key) const;

private:
    struct Fetch {
        bool first;
        PageCompletion completion;
    };

    void start(Fetch fetch);
    // The most records a page keeps, of a reply or of the stored first page: what the list
    // asked for, whatever a server sends.
    size_t most_items() const;
    void finish();
    std::string cache_key(const std::string& viewer) const;

    const std::string kind_;
    const CommunityStore::Kind items_;
    const int count_;

    mutable std::mutex mutex_;
    nlohmann::json params_;
    std::optional<std::string> cursor_;
    bool replied_ = false;
    bool has_next_ = false;
    bool visitor_more_ = true;
    bool busy_ = false;
    uint64_t generation_ = 0;
    std::deque<Fetch> waiting_;
};
