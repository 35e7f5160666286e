#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/TableViewCell.h"

class KXComGridTableViewCellOne;

// What a grid row needs of its row class: items a line and the row height (the base row class
// answers 4 and 0).
struct KXComGridRowClass {
    int countOfOneLine = 4;
    double staticHeight = 0;
};

// What a grid row needs of its item class: the item size (the base item answers a zero size)
// and a maker of item views.
struct KXComGridItemClass {
    lx::Size staticSize;
    std::function<std::shared_ptr<KXComGridTableViewCellOne>(lx::Rect)> make;
};

// A table row that shows one line of a grid of equal items, spaced with equal gaps before,
// between and after them. A tap on an item hands its data to handleTap.
class KXComGridTableViewCell : public lx::TableViewCell {
public:
    explicit KXComGridTableViewCell(std::string reuse_identifier = {});
    const char* class_name() const override { return "KXComGridTableViewCell"; }

    // Lines needed for `all` items at `per_line` a line (0 when either is not positive).
    static std::size_t getGridTableLineNumber_countOfOneLine(std::size_t all, std::size_t per_line);
    // The items of line `line`, clamped to the data: past the end it is empty at `all`.
    struct Range {
        std::size_t location = 0;
        std::size_t length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    static Range getGridTableRangeForIndex_allCount_countOfOneLine(std::size_t line,
                                                                   std::size_t all,
                                                                   std::size_t per_line);

    void registerCellClasser_CellOneViewClasser(KXComGridRowClass row, KXComGridItemClass item);
    bool isRegistered() const { return registered_; }

    // The frame of the item at a position of this row; empty until both classes are registered.
    lx::Rect getRectForIndex(std::size_t index) const;
    void reloadWithDataArray(std::vector<std::any> items);
    const std::vector<std::any>& dataArray() const { return data_; }

    // The item view at a position, if one was made.
    std::shared_ptr<KXComGridTableViewCellOne> itemViewAt(std::size_t index);

    // A subclass's action for a tapped item; the base does nothing.
    virtual void handleTap(const std::any& data);

    static constexpr int itemTagBase = 99;

private:
    void handleWithTap(int tag);

    bool registered_ = false;
    // The row class (items a line, row height) and the item class (item size, item views).
    KXComGridRowClass registerCellClass_;
    KXComGridItemClass registerCellOneClass_;
    std::vector<std::any> data_;
};
