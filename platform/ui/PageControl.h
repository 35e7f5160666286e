#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace lx {

// A row of dots, one a page, centred in the view, the current page's dot bright. Shows
// nothing for no pages; a current page out of range marks no dot. Main thread only.
class PageControl : public View {
public:
    static constexpr double kDotSide = 7;
    static constexpr double kDotGap = 9;

    explicit PageControl(Rect frame = {});

    const char* class_name() const override { return "PageControl"; }

    int number_of_pages() const { return number_of_pages_; }
    void set_number_of_pages(int pages);
    int current_page() const { return current_page_; }
    void set_current_page(int page);

    void draw(Painter& painter) override;

private:
    int number_of_pages_ = 0;
    int current_page_ = 0;
};

}  // namespace lx
