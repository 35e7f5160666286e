#pragma once

#include <string>

#include "platform/ui/Label.h"

// The line in the middle of a list's view that says why the list holds no row (nothing there,
// the network failed, the source is not set, the community's data cannot be opened), so an
// empty list is never a blank page, also once the toast that said it has gone. It starts
// hidden and takes no touches. Main thread only.
class WListStatusLabel : public lx::Label {
public:
    explicit WListStatusLabel(lx::Rect frame = {});

    const char* class_name() const override { return "WListStatusLabel"; }

    // Shows the text, as tall as it needs at the label's width and never lower than
    // kLeastHeight, so a long message wraps whole on a narrow phone.
    void show_text(std::string text);

    static constexpr double kLeastHeight = 60;
    // Where a list puts it: clear of the rows an ad or a pinned post takes first.
    static lx::Rect frame_in(const lx::View& list);
};
