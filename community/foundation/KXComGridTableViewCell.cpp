/*
 * Lays out one line of a grid inside a table row and keeps its item views in step with that line's
 * data. The static helpers split a flat item count into lines and give each line its slice of the
 * data. The owner must register a row class and an item class before any reload, because frames
 * and item views both come from them. reloadWithDataArray makes or reuses tagged item views, and a
 * tap on one maps its tag back to a position in data_ and passes that datum to handleTap.
 */
#include "community/foundation/KXComGridTableViewCell.h"

#include <cmath>

#include "community/foundation/KXComGridTableViewCellOne.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComGridTableViewCell::KXComGridTableViewCell(std::string reuse_identifier)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

std::size_t KXComGridTableViewCell::getGridTableLineNumber_countOfOneLine(std::size_t all,
                                                                          std::size_t per_line) {
    if (per_line == 0)
        return 0;
    // Rounds up, so a short last line still counts: 10 items at 4 a line give (10 + 3) / 4 = 3
    // lines.
    return (all + per_line - 1) / per_line;
}

KXComGridTableViewCell::Range
KXComGridTableViewCell::getGridTableRangeForIndex_allCount_countOfOneLine(std::size_t line,
                                                                          std::size_t all,
                                                                          std::size_t per_line) {
    if (per_line == 0 || line >= getGridTableLineNumber_countOfOneLine(all, per_line))
        return {all, 0};
    const std::size_t location = per_line * line;
    return {location, location + per_line < all ? per_line : all - location};
}

void KXComGridTableViewCell::registerCellClasser_CellOneViewClasser(KXComGridRowClass row,
                                                                    KXComGridItemClass item) {
    registerCellClass_ = row;
    registerCellOneClass_ = std::move(item);
    // Registration counts only with a positive items-a-line and a maker. Without both,
    // getRectForIndex and reloadWithDataArray do nothing.
    registered_ =
        registerCellClass_.countOfOneLine > 0 && static_cast<bool>(registerCellOneClass_.make);
}

lx::Rect KXComGridTableViewCell::getRectForIndex(std::size_t index) const {
    if (!registered_)
        return {};
    // Worked out per row from its own width, so rows of different widths each space evenly.
    const int per_line = registerCellClass_.countOfOneLine;
    const lx::Size size = registerCellOneClass_.staticSize;
    // The gaps are truncated to whole points. A width of 320 with 4 items of width 60 gives (320 -
    // 240) / 5 = 16, so item 2 sits at 16 + 2 * 76 = 168.
    const double gap = std::trunc((bounds().width() - per_line * size.width) / (per_line + 1));
    // Centres the item vertically. A row height of 100 with items 60 high gives a top of 20.
    const double top = std::trunc((registerCellClass_.staticHeight - size.height) * 0.5);
    return {gap + static_cast<double>(index) * (size.width + gap), top, size.width, size.height};
}

std::shared_ptr<KXComGridTableViewCellOne> KXComGridTableViewCell::itemViewAt(std::size_t index) {
    // Position 0 carries tag 99, so a position and its tag always differ by itemTagBase.
    return std::dynamic_pointer_cast<KXComGridTableViewCellOne>(
        view_with_tag(itemTagBase + static_cast<int>(index)));
}

void KXComGridTableViewCell::reloadWithDataArray(std::vector<std::any> items) {
    if (!registered_)
        return;
    data_ = std::move(items);
    for (std::size_t i = 0; i < data_.size(); ++i) {
        auto view = itemViewAt(i);
        if (!view) {
            view = registerCellOneClass_.make(getRectForIndex(i));
            view->set_tag(itemTagBase + static_cast<int>(i));
            const int tag = view->tag();
            auto tap = std::make_shared<lx::TapGestureRecognizer>(
                [this, tag](lx::GestureRecognizer&) { handleWithTap(tag); });
            view->add_gesture_recognizer(tap);
            add_subview(view);
        }
        // Reused views are reframed as well, since the row's width may have changed since they
        // were made.
        view->set_frame(getRectForIndex(i));
        view->set_hidden(false);
        view->setWithData(data_[i]);
    }
    // Views of positions past this row's data stay for reuse but hidden, so they take no taps.
    for (std::size_t i = data_.size();; ++i) {
        auto view = itemViewAt(i);
        if (!view)
            break;
        view->set_hidden(true);
    }
}

void KXComGridTableViewCell::handleWithTap(int tag) {
    const int position = tag - itemTagBase;
    // Ignores a tag whose position has no datum, such as a hidden view's tag.
    if (position < 0 || static_cast<std::size_t>(position) >= data_.size())
        return;
    handleTap(data_[static_cast<std::size_t>(position)]);
}

void KXComGridTableViewCell::handleTap(const std::any&) {}
