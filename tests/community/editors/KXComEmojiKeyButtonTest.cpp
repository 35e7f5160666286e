#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "community/editors/KXComEmojiKeyButton.h"
#include "platform/graphics/FontMap.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class KXComEmojiKeyButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        holder = View::make(Rect(0, 0, 60, 60));
        key = View::make<KXComEmojiKeyButton>();
        key->set_frame(Rect(0, 0, 53, 50));
        key->set_title(kSmile);
        holder->add_subview(key);
    }
    // The holder with the key at `origin`, drawn at `scale`.
    std::optional<std::string> drawn(Point origin, double scale) {
        key->set_frame(Rect(origin, key->frame().size));
        ImageSurface surface(holder->bounds().size, scale);
        ViewRenderer::render_into(*holder, surface);
        return surface.image()->png_data();
    }
    // A red square of the title's size, which no glyph draws.
    ImageRef red_picture(double scale) const {
        ImageSurface surface(key->title_rect().size, scale);
        surface.painter().fill_rect(Rect({0, 0}, surface.size()), Color::rgb(1, 0, 0));
        return surface.image();
    }
    Color centre_of_title(Point origin, double scale) {
        key->set_frame(Rect(origin, key->frame().size));
        ImageSurface surface(holder->bounds().size, scale);
        ViewRenderer::render_into(*holder, surface);
        const Rect title = key->title_rect();
        return surface.color_at({origin.x + title.mid_x(), origin.y + title.mid_y()});
    }

    static constexpr const char* kSmile = "😀";
    std::shared_ptr<View> holder;
    std::shared_ptr<KXComEmojiKeyButton> key;
};

// On whole device pixels copying the picture gives the very pixels the glyphs give, a picture
// made through a font map of its own too; between device pixels the picture is copied at the
// nearest whole pixels.
TEST_F(KXComEmojiKeyButtonTest, APictureDrawsThePixelsTheGlyphsDraw) {
    const FontMap own;
    for (const FontMap* fonts : {static_cast<const FontMap*>(nullptr), &own}) {
        for (const double scale : {2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << (fonts ? "own fonts, " : "") << "scale " << scale);
            const auto picture = KXComEmojiKeyButton::rasterise(kSmile, scale, fonts);
            for (const Point origin : {Point{0, 0}, Point{3, 5}, Point{1, 2}}) {
                key->setPicture(kSmile, nullptr);
                const auto glyphs = drawn(origin, scale);
                key->setPicture(kSmile, picture);
                ASSERT_TRUE(glyphs);
                EXPECT_EQ(drawn(origin, scale), glyphs) << "at " << origin.x;
            }
            // The key moved so that its title lies on the nearest whole device pixels.
            const Point title = key->title_rect().origin;
            auto to_whole = [scale](double at) {
                return (std::round(at * scale) - at * scale) / scale;
            };
            for (const Point origin : {Point{0.25, 0}, Point{0.4, 2.3}}) {
                const Point nearest{origin.x + to_whole(origin.x + title.x),
                                    origin.y + to_whole(origin.y + title.y)};
                EXPECT_EQ(drawn(origin, scale), drawn(nearest, scale)) << "at " << origin.x;
            }
        }
    }
}

// A key copies its picture only while its title is the picture's emoji, at the picture's
// scale, on whole device pixels or off them.
TEST_F(KXComEmojiKeyButtonTest, APictureShowsOnlyForItsOwnEmoji) {
    const Color red = Color::rgb(1, 0, 0);
    key->setPicture(kSmile, red_picture(2));
    EXPECT_EQ(centre_of_title({0, 0}, 2), red);
    EXPECT_EQ(centre_of_title({1.5, 2}, 2), red);
    EXPECT_EQ(centre_of_title({0.25, 0}, 2), red);
    EXPECT_NE(centre_of_title({0, 0}, 3), red);
    // A reused key with another emoji draws that emoji, not the picture it still holds.
    key->set_title("😁");
    EXPECT_NE(centre_of_title({0, 0}, 2), red);
    key->set_title(kSmile);
    key->set_title_color(Color::black());
    EXPECT_NE(centre_of_title({0, 0}, 2), red);
}

TEST_F(KXComEmojiKeyButtonTest, NothingToRasteriseGivesNoPicture) {
    EXPECT_FALSE(KXComEmojiKeyButton::rasterise("", 2));
    EXPECT_FALSE(KXComEmojiKeyButton::rasterise("\xff\xfe", 2));
    const auto picture = KXComEmojiKeyButton::rasterise(kSmile, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->scale(), 2);
    EXPECT_EQ(picture->size(), key->title_rect().size);
}

}  // namespace
}  // namespace lx::test
