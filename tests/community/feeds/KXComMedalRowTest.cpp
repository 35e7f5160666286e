#include <gtest/gtest.h>

#include "community/feeds/KXComMedalRow.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Label.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class KXComMedalRowTest : public UiTest {};

ImageRef picture(Size size) {
    ImageSurface surface(size, 1);
    surface.painter().fill_rect(Rect(Point(), size), Color::red());
    return surface.image();
}

TEST_F(KXComMedalRowTest, AMedalTakesItsPictureSizeWithinTheNameHeight) {
    struct Case {
        std::optional<Size> picture;
        Size size;
    };
    const Case cases[] = {
        {Size{40, 20}, {40, 20}},  // taller than 16: the name's 20, and wide in proportion
        {Size{8, 8}, {8, 8}},      {Size{30, 40}, {15, 20}},
        {Size{400, 16}, {16, 16}},  // as wide as the row: the default width
        {std::nullopt, {16, 16}},
    };
    auto parent = View::make(Rect(0, 0, 320, 60));
    KXComMedalRow row(*parent);
    const auto& view = row.medalViewArray().at(0);
    for (const auto& c : cases) {
        view->set_image(c.picture ? picture(*c.picture) : nullptr);
        EXPECT_EQ(KXComMedalRow::computeMedalViewSize(view.get(), 20, 320), c.size);
        EXPECT_EQ(view->bounds().size, c.size);
    }
    EXPECT_EQ(KXComMedalRow::computeMedalViewSize(nullptr, 20, 320), (Size{0, 0}));
}

TEST_F(KXComMedalRowTest, TheNameNarrowsAndTheMedalFollowsIt) {
    auto parent = View::make(Rect(0, 0, 320, 60));
    auto name = View::make<Label>(Rect(60, 16, 100, 20));
    name->set_text("一个很长很长很长很长很长很长的名字");
    parent->add_subview(name);
    KXComMedalRow row(*parent);
    CommunityUser author;
    author.medal_list.push_back({"m1", "射手王", "http://127.0.0.1:1/medal.png"});
    row.request(author, {});
    ASSERT_EQ(row.curMedalCount(), 1);
    const auto& medal = row.medalViewArray().at(0);
    EXPECT_FALSE(medal->is_hidden());
    medal->set_image(picture({40, 20}));
    row.layout(*name, 100, 320);
    // The room less the medal, its space and 10 points; the text takes what it can of it.
    EXPECT_LE(name->frame().width(), 100 - (40 + 5) - 10);
    EXPECT_GT(name->frame().width(), 20);
    EXPECT_EQ(medal->frame(), Rect(name->frame().max_x() + 5, 16, 40, 20));

    // No picture address: hidden; a cleared row forgets its medals.
    author.medal_list[0].icon_url.clear();
    row.request(author, {});
    EXPECT_TRUE(medal->is_hidden());
    row.clear();
    EXPECT_EQ(row.curMedalCount(), 0);
}

}  // namespace
}  // namespace lx::test
