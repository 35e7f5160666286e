/*
 * Checks the medal view helpers. createMedalViews gives one view for an owner, and
 * computeMedalViewSize sizes that view from its picture within a height limit and the owner's
 * width, setting the view's bounds too. requestIMGForMedalViews fills the views from a user's
 * medal list and returns how many medals it used. picture() makes a solid red image of a given
 * size for the sizing cases.
 */
#include <gtest/gtest.h>

#include "community/users/KXComMedalImageView.h"
#include "platform/graphics/ImageSurface.h"
#include "services/community/CommunityUser.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class KXComMedalImageViewTest : public UiTest {};

ImageRef picture(Size size) {
    // At scale 1 the image's pixel size equals the points asked for.
    ImageSurface surface(size, 1);
    surface.painter().fill_rect(Rect(Point(), size), Color::red());
    return surface.image();
}

TEST_F(KXComMedalImageViewTest, AMedalTakesItsPictureSizeWithinTheLimits) {
    struct Case {
        std::optional<Size> picture;
        double limit_height;
        Size size;
    };
    // A picture taller than the limit keeps its proportions: 40x60 under a 30-point limit gives
    // 20x30, and 64x32 under 21 gives 42x21. One within the limit, such as 12x12, keeps its size.
    const Case cases[] = {
        {Size{12, 12}, 30, {12, 12}},  {Size{40, 60}, 30, {20, 30}},  // the header's 30-point name
        {Size{64, 32}, 21, {42, 21}},                                 // the bar's 21-point name
        {Size{400, 16}, 30, {16, 16}},  // as wide as its owner: the default width
        {std::nullopt, 30, {16, 16}},   // still loading
    };
    auto owner = View::make(Rect(0, 0, 375, 80));
    auto views = KXComMedalImageView::createMedalViews(*owner);
    ASSERT_EQ(views.size(), 1u);
    for (const auto& c : cases) {
        views[0]->set_image(c.picture ? picture(*c.picture) : nullptr);
        EXPECT_EQ(KXComMedalImageView::computeMedalViewSize(views[0].get(), c.limit_height, 375),
                  c.size);
        EXPECT_EQ(views[0]->bounds().size, c.size);
    }
    // With no view at all the size is zero rather than the 16x16 default.
    EXPECT_EQ(KXComMedalImageView::computeMedalViewSize(nullptr, 30, 375), (Size{0, 0}));
}

TEST_F(KXComMedalImageViewTest, OnlyTheFirstMedalShowsAndNoMedalsClearTheRow) {
    auto owner = View::make(Rect(0, 0, 375, 80));
    auto views = KXComMedalImageView::createMedalViews(*owner);
    CommunityUser decorated;
    for (const char* id : {"m1", "m2", "m3"})
        decorated.medal_list.push_back({id, id, std::string("http://127.0.0.1:1/") + id + ".png"});
    // Three medals count as 1, and only the first medal's picture is asked for.
    EXPECT_EQ(KXComMedalImageView::requestIMGForMedalViews(views, decorated, {}), 1);
    EXPECT_FALSE(views[0]->is_hidden());
    EXPECT_EQ(views[0]->imageURL(), "http://127.0.0.1:1/m1.png");

    // A user without medals after one with: the reused view must not keep the old medal.
    CommunityUser plain;
    EXPECT_EQ(KXComMedalImageView::requestIMGForMedalViews(views, plain, {}), 0);
    EXPECT_TRUE(views[0]->is_hidden());

    // A medal without a picture address stays hidden.
    decorated.medal_list[0].icon_url.clear();
    // The medal is still counted, but its view stays hidden without a picture address.
    EXPECT_EQ(KXComMedalImageView::requestIMGForMedalViews(views, decorated, {}), 1);
    EXPECT_TRUE(views[0]->is_hidden());
}

}  // namespace
}  // namespace lx::test
