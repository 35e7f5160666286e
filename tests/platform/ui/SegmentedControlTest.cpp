#include "platform/ui/SegmentedControl.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"

namespace lx {
namespace {

// The first and last red columns (in pixels) of the row through the control's middle.
std::pair<int, int> red_span(const ImageSurface& surface) {
    int first = -1, last = -1;
    const int y = surface.pixel_height() / 2;
    for (int x = 0; x < surface.pixel_width(); ++x) {
        const Color c = surface.pixel(x, y);
        if (c.r > 0.5 && c.g < 0.3 && c.b < 0.3) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Titles stay laid out between frames: a new font, from the attributes or from the
// selection, and a new size draw the title anew.
TEST(SegmentedControlTest, TitlesFollowTheirFontAndSegmentSize) {
    auto control = std::make_shared<SegmentedControl>(std::vector<std::string>{"■■", "■"},
                                                      Rect(0, 0, 200, 40));
    control->set_title_text_attributes({Font::bold_system(30), Color::red()}, ControlStateNormal);
    control->set_title_text_attributes({Font::bold_system(15), Color::red()}, ControlStateSelected);
    ImageSurface surface({200, 40}, 1);
    auto draw = [&] {
        ViewRenderer::render_into(*control, surface);
        return red_span(surface);
    };
    const auto large = draw();
    ASSERT_GE(large.first, 0);

    control->set_selected_segment_index(0);
    const auto selected = draw();
    EXPECT_GT(selected.first, large.first);  // the smaller font's title is narrower
    control->set_selected_segment_index(1);
    EXPECT_EQ(draw().first, large.first);

    control->set_title_text_attributes({Font::bold_system(20), Color::red()}, ControlStateNormal);
    const auto smaller = draw();
    EXPECT_GT(smaller.first, large.first);

    control->set_frame(Rect(0, 0, 300, 40));  // the first segment is 50 points wider
    ImageSurface wider({300, 40}, 1);
    ViewRenderer::render_into(*control, wider);
    EXPECT_EQ(red_span(wider).first, smaller.first + 25);
}

}  // namespace
}  // namespace lx
