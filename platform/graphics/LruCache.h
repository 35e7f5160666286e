#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace lx {

// A bounded map that forgets the least recently used entries first. Every entry has a cost
// (1 by default); inserting beyond the capacity evicts until the total fits again. All
// operations take one lock, so a cache can be shared between threads; values are handed out
// by copy (use shared pointers for anything large).
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

    std::optional<Value> get(const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end())
            return std::nullopt;
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->value;
    }

    void put(const Key& key, Value value, std::size_t cost = 1) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found != index_.end()) {
            total_cost_ -= found->second->cost;
            entries_.erase(found->second);
            index_.erase(found);
        }
        if (cost > capacity_)
            return;
        entries_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, entries_.begin());
        total_cost_ += cost;
        while (total_cost_ > capacity_)
            evict_last();
    }

    void remove(const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end())
            return;
        total_cost_ -= found->second->cost;
        entries_.erase(found->second);
        index_.erase(found);
    }

    void clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        entries_.clear();
        total_cost_ = 0;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    std::size_t total_cost() const {
        std::lock_guard lock(mutex_);
        return total_cost_;
    }

    std::size_t capacity() const {
        std::lock_guard lock(mutex_);
        return capacity_;
    }

    // A smaller capacity evicts the least recently used entries until the rest fits.
    void set_capacity(std::size_t capacity) {
        std::lock_guard lock(mutex_);
        capacity_ = capacity;
        while (total_cost_ > capacity_)
            evict_last();
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };

    void evict_last() {
        const Entry& last = entries_.back();
        total_cost_ -= last.cost;
        index_.erase(last.key);
        entries_.pop_back();
    }

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
    std::size_t total_cost_ = 0;
};

}  // namespace lx
