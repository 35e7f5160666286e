#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReuseQueue.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace lx {

// The cells a table or collection view has on screen, by index path, and the queues of cells
// that left the screen, by reuse identifier (a cell without one is not kept). It also follows
// the cell a finger went down on, which stays highlighted until the finger lifts or the touch
// is cancelled.
template <typename Cell>
class ReusableCells {
public:
    std::shared_ptr<Cell> find(const IndexPath& path) const {
        auto it = visible_.find(path);
        return it != visible_.end() ? it->second : nullptr;
    }
    bool contains(const IndexPath& path) const { return visible_.count(path) > 0; }
    void insert(const IndexPath& path, std::shared_ptr<Cell> cell) {
        visible_[path] = std::move(cell);
    }

    // In index path order.
    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> cells;
        cells.reserve(visible_.size());
        for (const auto& [path, cell] : visible_)
            cells.push_back(cell);
        return cells;
    }
    std::vector<IndexPath> index_paths() const {
        std::vector<IndexPath> paths;
        paths.reserve(visible_.size());
        for (const auto& [path, cell] : visible_)
            paths.push_back(path);
        return paths;
    }
    std::optional<IndexPath> index_path_for(const Cell& cell) const {
        for (const auto& [path, visible] : visible_)
            if (visible.get() == &cell)
                return path;
        return std::nullopt;
    }

    // The index path of the on-screen cell of owner (a direct subview) that holds the view the
    // touch began in, or nothing when the touch began outside every cell.
    std::optional<IndexPath> index_path_for_touch(const View& owner, const Touch& touch) const {
        for (auto view = touch.view.lock(); view; view = view->superview()) {
            if (view.get() == &owner)
                return std::nullopt;
            if (view->superview().get() == &owner) {
                auto cell = std::dynamic_pointer_cast<Cell>(view);
                return cell ? index_path_for(*cell) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Takes the cell of the index path, if one is on screen, off screen into its queue.
    void recycle(const IndexPath& path) {
        auto it = visible_.find(path);
        if (it == visible_.end())
            return;
        auto cell = std::move(it->second);
        visible_.erase(it);
        enqueue(cell);
    }
    // Takes every on-screen cell whose index path the predicate names off screen.
    template <typename Predicate>
    void recycle_if(Predicate should_recycle) {
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (!should_recycle(it->first)) {
                ++it;
                continue;
            }
            auto cell = std::move(it->second);
            it = visible_.erase(it);
            enqueue(cell);
        }
    }
    void recycle_all() {
        auto cells = std::exchange(visible_, {});
        for (const auto& [path, cell] : cells)
            enqueue(cell);
    }

    // A queued cell of the identifier, prepared for reuse, or nothing.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        return queue_.dequeue(identifier);
    }
    size_t queued_count() const { return queue_.size(); }

    // A finger went down on the cell of the index path (or on none).
    void press(const std::optional<IndexPath>& path) {
        pressed_ = path;
        if (auto cell = pressed_ ? find(*pressed_) : nullptr)
            cell->set_highlighted(true);
    }
    // The finger lifted over the cell of under_touch: ends the press and answers the pressed
    // index path when the finger lifted over the same cell it went down on.
    std::optional<IndexPath> release(const std::optional<IndexPath>& under_touch) {
        const auto pressed = std::exchange(pressed_, std::nullopt);
        auto cell = pressed ? find(*pressed) : nullptr;
        if (!cell)
            return std::nullopt;
        cell->set_highlighted(false);
        return under_touch == pressed ? pressed : std::nullopt;
    }
    void cancel_press() {
        if (auto cell = pressed_ ? find(*pressed_) : nullptr)
            cell->set_highlighted(false);
        pressed_.reset();
    }

private:
    void enqueue(const std::shared_ptr<Cell>& cell) {
        cell->remove_from_superview();
        cell->set_highlighted(false);
        cell->set_selected(false);
        if (!cell->reuse_identifier().empty())
            queue_.enqueue(cell->reuse_identifier(), cell);
    }

    std::map<IndexPath, std::shared_ptr<Cell>> visible_;
    ReuseQueue<std::string, Cell> queue_;
    std::optional<IndexPath> pressed_;
};

}  // namespace lx
