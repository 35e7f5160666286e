#pragma once

#include <map>
#include <memory>
#include <vector>

namespace lx {

// Views waiting to be handed out again, by key (a reuse identifier, or a kind and an
// identifier). The most recently queued view of a key goes out first, prepared for reuse.
template <typename Key, typename ReusableView>
class ReuseQueue {
public:
    void enqueue(const Key& key, std::shared_ptr<ReusableView> view) {
        queues_[key].push_back(std::move(view));
    }

    std::shared_ptr<ReusableView> dequeue(const Key& key) {
        auto it = queues_.find(key);
        if (it == queues_.end() || it->second.empty())
            return nullptr;
        auto view = std::move(it->second.back());
        it->second.pop_back();
        view->prepare_for_reuse();
        return view;
    }

    size_t size() const {
        size_t count = 0;
        for (const auto& [key, queue] : queues_)
            count += queue.size();
        return count;
    }

private:
    std::map<Key, std::vector<std::shared_ptr<ReusableView>>> queues_;
};

}  // namespace lx
