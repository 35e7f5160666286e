#include <cairo.h>

#include <cstdint>

#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComUserInfoBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/UnopenableClientStore.h"

namespace lx::test {
namespace {

class KXComUserInfoBarTest : public KXComUiTest {};

ImageRef picture(Size size) {
    ImageSurface surface(size, 1);
    surface.painter().fill_rect(Rect(Point(), size), Color::red());
    return surface.image();
}

// The label shows all of its text: it fits the label's width, on as many lines as its height
// holds.
void expect_whole(const Label& label) {
    const Size room = label.bounds().size;
    const Size needed = label.size_that_fits(Size(room.width, 10000));
    EXPECT_LE(needed.width, room.width) << label.text();
    EXPECT_LE(needed.height, room.height) << label.text();
}

TEST_F(KXComUserInfoBarTest, ShowsTheLoginUserAndTheLoginTipWithoutOne) {
    auto bar = View::make<KXComUserInfoBar>(375);
    bar->refresh();
    EXPECT_FALSE(bar->loginTip()->is_hidden());
    EXPECT_TRUE(bar->name()->is_hidden());
    EXPECT_TRUE(bar->medalViewArray()[0]->is_hidden());

    login_guest("玩家甲");
    auto me = CommunitySession::shareInstance().loginUser();
    me->fans_count = 12000;
    me->following_count = 3;
    me->point = 77;
    me->level_title = "钻石";
    me->medal_list.push_back({"m1", "射手王", "http://127.0.0.1:1/medal.png"});
    bar->refresh();
    EXPECT_TRUE(bar->loginTip()->is_hidden());
    EXPECT_EQ(bar->name()->text(), "玩家甲");
    EXPECT_EQ(bar->status()->text(), "钻石");
    EXPECT_EQ(bar->follower()->text(), "粉丝 1.2W");
    EXPECT_EQ(bar->folowing()->text(), "关注 3");
    EXPECT_EQ(bar->score()->text(), "积分 77");
    EXPECT_FALSE(bar->medalViewArray()[0]->is_hidden());

    // The same login user without medals: the earlier medal goes.
    me->medal_list.clear();
    bar->refresh();
    EXPECT_TRUE(bar->medalViewArray()[0]->is_hidden());

    CommunitySession::shareInstance().dropLogin();
    bar->refresh();
    EXPECT_FALSE(bar->loginTip()->is_hidden());
    EXPECT_TRUE(bar->score()->is_hidden());
    EXPECT_TRUE(bar->medalViewArray()[0]->is_hidden());
    EXPECT_NE(bar->avatar()->image(), nullptr);  // the default avatar
}

// A logged-in player whose client store cannot be opened is not asked to log in: the tip says
// why, and says its own words again once the store opens and nobody is logged in.
TEST_F(KXComUserInfoBarTest, WhileTheClientStoreCannotOpenTheTipSaysWhy) {
    login_guest("峡谷玩家");
    auto bar = View::make<KXComUserInfoBar>(375);
    for_each_unopenable_client_store([&] {
        bar->refresh();
        EXPECT_FALSE(bar->loginTip()->is_hidden());
        EXPECT_TRUE(bar->name()->is_hidden());
        EXPECT_EQ(bar->loginTip()->text(), "社区数据无法打开，暂时无法访问请见谅。");
        expect_whole(*bar->loginTip());
    });
    bar->refresh();
    EXPECT_TRUE(bar->loginTip()->is_hidden());
    EXPECT_EQ(bar->name()->text(), "峡谷玩家");
    CommunitySession::shareInstance().dropLogin();
    bar->refresh();
    EXPECT_FALSE(bar->loginTip()->is_hidden());
    EXPECT_EQ(bar->loginTip()->text(), "点击登录，加入社区");
}

// The bordered boxes the bar shows: the level title's, when there is one.
std::vector<std::shared_ptr<View>> shown_boxes(const View& bar) {
    std::vector<std::shared_ptr<View>> boxes;
    for (const auto& view : bar.subviews()) {
        if (!view->is_hidden() && view->border_width() > 0)
            boxes.push_back(view);
    }
    return boxes;
}

// A new account has no level title yet: its row shows no empty box under the name.
TEST_F(KXComUserInfoBarTest, TheLevelTitleIsBoxedOnlyWhenThereIsOne) {
    login_guest("新玩家");
    auto me = CommunitySession::shareInstance().loginUser();
    auto bar = View::make<KXComUserInfoBar>(375);
    struct Case {
        const char* title;
        size_t boxes;
    };
    for (const Case& entry : {Case{"", 0}, Case{"钻石", 1}, Case{"", 0}}) {
        SCOPED_TRACE(entry.title);
        me->level_title = entry.title;
        bar->refresh();
        const auto boxes = shown_boxes(*bar);
        ASSERT_EQ(boxes.size(), entry.boxes);
        if (!boxes.empty())
            EXPECT_EQ(boxes[0], bar->status());
        EXPECT_FALSE(bar->name()->is_hidden());
        EXPECT_FALSE(bar->score()->is_hidden());
    }
}

TEST_F(KXComUserInfoBarTest, ANewAvatarShowsAtOnce) {
    login_guest("玩家丙");
    auto me = CommunitySession::shareInstance().loginUser();
    auto bar = View::make<KXComUserInfoBar>(375);
    window().add_subview(bar);
    bar->refresh();
    bool uploaded = false;
    CommunityWriteRequests::updateUserIcon(Image::solid(Color::red()),
                                           [&](auto, auto) { uploaded = true; });
    ASSERT_TRUE(wait_for([&] { return uploaded; }));
    ASSERT_FALSE(me->icon_url.small_url_string.empty());
    EXPECT_NE(bar->avatar()->imageURL(), me->icon_url.small_url_string);
    NotificationCenter::default_center().post(
        KXComProfileSettingController::updateSuccessNotification);
    EXPECT_EQ(bar->avatar()->imageURL(), me->icon_url.small_url_string);
}

TEST_F(KXComUserInfoBarTest, ALongNameMakesRoomForTheMedal) {
    login_guest("玩家乙");
    auto me = CommunitySession::shareInstance().loginUser();
    me->name = "一个非常非常非常非常非常非常非常非常长的名字";
    me->medal_list.push_back({"m1", "射手王", "http://127.0.0.1:1/medal.png"});
    auto bar = View::make<KXComUserInfoBar>(375);
    bar->refresh();
    const auto& medal = bar->medalViewArray()[0];
    medal->set_image(picture({64, 32}));
    bar->layoutMedalViews();
    const Rect name = bar->name()->frame();
    EXPECT_EQ(medal->bounds().size, (Size{42, 21}));
    EXPECT_DOUBLE_EQ(name.width(), 375 - name.x() - (42 + 5) - 10);
    EXPECT_EQ(medal->frame().origin, (Point{name.max_x() + 5, name.y()}));
}

// Where an image's ink reaches farthest right, as a fraction of its height from the top.
double rightmost_ink_height(const Image& image) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int best_x = -1;
    int best_y = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = width - 1; x > best_x; --x) {
            if ((row[x] >> 24) > 64) {
                best_x = x;
                best_y = y;
                break;
            }
        }
    }
    return height > 0 ? (best_y + 0.5) / height : 0;
}

// Tapping the bar opens the user centre: its arrow is a disclosure, pointing right.
TEST_F(KXComUserInfoBarTest, TheArrowPointsRight) {
    auto bar = View::make<KXComUserInfoBar>(375);
    const auto image = bar->accessoryView()->image();
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(rightmost_ink_height(*image), 0.5, 0.15);
}

}  // namespace
}  // namespace lx::test
