#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/Control.h"

namespace lx {

// A row of dots, one a page, centred in the view, the current page's dot bright. Shows
// nothing for no pages (nor for one page when asked to hide then); a current page out of range
// marks no dot. It takes no touches unless user interaction is switched on: then a tap on the
// left half of the view goes back a page and on the right half forward one, within the pages,
// and sends value-changed when the page changed. Main thread only.
class PageControl : public Control {
public:
    static constexpr double kDotSide = 7;
    static constexpr double kDotGap = 9;
    static constexpr double kHeight = 37;

    explicit PageControl(Rect frame = {});

    const char* class_name() const override { return "PageControl"; }

    int number_of_pages() const { return number_of_pages_; }
    void set_number_of_pages(int pages);
    int current_page() const { return current_page_; }
    void set_current_page(int page);
    bool hides_for_single_page() const { return hides_for_single_page_; }
    void set_hides_for_single_page(bool hides);
    Color page_indicator_tint_color() const { return dot_color_; }
    void set_page_indicator_tint_color(Color color);
    Color current_page_indicator_tint_color() const { return current_dot_color_; }
    void set_current_page_indicator_tint_color(Color color);

    // The size the dots of that many pages need: their row with a dot's gap on either side,
    // kHeight high.
    static Size size_for_number_of_pages(int pages);

    void touches_ended(const Touch& touch) override;
    void draw(Painter& painter) override;

private:
    int number_of_pages_ = 0;
    int current_page_ = 0;
    bool hides_for_single_page_ = false;
    Color dot_color_ = Color::white(1, 0.35);
    Color current_dot_color_ = Color::white(1, 1);
};

}  // namespace lx
