#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace lx {
class Control;
}

// The foot menu of the guide, news and video pages: a clear 40-point bar with one box per
// entry, each a tenth of the bar wide whatever the number of entries, the chosen one orange
// and the others grey, with a white label of up to two lines. Box i is tagged 100 + i, its
// label 200 + i and the transparent button over both 300 + i.
class WFootMenu {
public:
    WFootMenu() = delete;

    static std::shared_ptr<lx::View> make(const lx::Rect& frame,
                                          const std::vector<std::string>& labels,
                                          std::function<void(lx::Control&)> on_tap);
    // Colours box `index` orange and the others grey.
    static void select(lx::View& menu, std::size_t count, int index);
    // The entry a button of the menu stands for, or -1.
    static int index_of(const lx::Control& button, std::size_t count);

    static constexpr int kBoxTag = 100;
    static constexpr int kLabelTag = 200;
    static constexpr int kButtonTag = 300;
};
