/*
 * Exercises the profile header view: each test builds a header for a made-up user through `show`,
 * then reloads it with changed users or images and checks buttons, frames, texts and colours. A
 * `Recorder` stands in as the header's delegate and writes each tap it receives as a short string,
 * so one vector comparison checks both which callbacks fired and their order. Follow-button
 * pictures are compared by their PNG bytes rather than by image identity.
 */
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComUserProfileDetailView.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// A picture's PNG bytes: each lookup of a named picture makes a new image.
std::optional<std::string> png_of_detail_image(const ImageRef& image) {
    // A missing image gives nullopt, so two missing pictures compare equal.
    return image ? image->png_data() : std::nullopt;
}

// A plain red picture of the given size, so the header's layout of a loaded medal depends only on
// the size passed in.
ImageRef detail_picture(Size size) {
    ImageSurface surface(size, 1);
    surface.painter().fill_rect(Rect(Point(), size), Color::red());
    return surface.image();
}

class Recorder : public KXComUserProfileDetaiViewDelegate {
public:
    void userProfileDetailView_clickOnfocuse(KXComUserProfileDetailView&, View&) override {
        taps.push_back("follow");
    }
    void userProfileDetailView_clickOnAlbum(KXComUserProfileDetailView&, View&) override {
        taps.push_back("album");
    }
    void userProfileDetailView_clickOnFollowTopic(KXComUserProfileDetailView&, View&) override {
        taps.push_back("topics");
    }
    // The text records both the tapped column and the header's `lastIndex` at the moment of the
    // call; "column 1 after 0" means column 1 was reported while `lastIndex` was still 0.
    void userProfileDetailView_clickAtIndex(KXComUserProfileDetailView& header,
                                            int column) override {
        taps.push_back("column " + std::to_string(column) + " after " +
                       std::to_string(header.lastIndex));
    }
    std::vector<std::string> taps;
};

class KXComUserProfileDetailViewTest : public KXComUiTest {
protected:
    // Makes a 375-wide header of the given height, wires the recorder as its delegate, adds it to
    // the window, then settles and forces layout so frames are final before any test reads them.
    std::shared_ptr<KXComUserProfileDetailView> show(const std::shared_ptr<CommunityUser>& user,
                                                     double height = 220) {
        auto header = KXComUserProfileDetailView::make(Rect(0, 0, 375, height), user);
        header->deleagte = recorder_;
        window().add_subview(header);
        settle();
        window().layout_if_needed();
        return header;
    }

    // Fixed uid and counts; only the name and relation vary, with the relation defaulting to 0.
    static std::shared_ptr<CommunityUser> someone(const std::string& name, int relation = 0) {
        auto user = std::make_shared<CommunityUser>();
        user->uid = "5c7a2000000000000000aaaa";
        user->name = name;
        user->relation = relation;
        user->feed_count = 12;
        user->following_count = 3;
        user->fans_count = 45678;
        user->point = 1280;
        return user;
    }

    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(KXComUserProfileDetailViewTest, TheFollowButtonFollowsTheRelation) {
    struct Case {
        int relation;
        int atype;
        const char* picture;  // nullptr: hidden
    };
    // Relations 0 and 2 both expect the plain follow picture, 1 expects the followed picture, and
    // 3 with an administrator expects the mutual picture. An official account hides the button
    // even at relation 1.
    const Case cases[] = {
        {0, CommunityUser::Ordinary, "kx_forum_user_focuse"},
        {2, CommunityUser::Ordinary, "kx_forum_user_focuse"},
        {1, CommunityUser::Ordinary, "kx_forum_user_hasfocused"},
        {3, CommunityUser::Administrator, "kx_forum_user_interfocuse"},
        {1, CommunityUser::Official, nullptr},
    };
    // One header is reused for every case, so each `reloadSubViewsWithUser` must fully reset the
    // button from the previous case.
    auto header = show(someone("月下剑仙"));
    for (const auto& c : cases) {
        auto user = someone("月下剑仙", c.relation);
        user->atype = c.atype;
        header->reloadSubViewsWithUser(user);
        // Tags failures with the relation, since two cases share relation 1.
        SCOPED_TRACE(c.relation);
        EXPECT_EQ(header->focuseButton()->is_hidden(), c.picture == nullptr);
        if (c.picture) {
            EXPECT_EQ(png_of_detail_image(
                          header->focuseButton()->background_image_for_state(ControlStateNormal)),
                      png_of_detail_image(KXComResources::image(c.picture)));
        }
    }

    // The login user's own header: no follow button, the buttons as for anyone.
    login_guest("玩家甲");
    // Reloads with the session's own login user, so the follow button is expected hidden
    // regardless of relation.
    header->reloadSubViewsWithUser(CommunitySession::shareInstance().loginUser());
    EXPECT_TRUE(header->focuseButton()->is_hidden());
    EXPECT_FALSE(header->albumButton()->is_hidden());
    EXPECT_FALSE(header->topicButton()->is_hidden());
}

TEST_F(KXComUserProfileDetailViewTest, TheNameStaysCentredAndTheGenderFollowsIt) {
    auto header = show(someone("短"));
    const double short_width = header->nameLabel()->frame().width();
    // The long name must widen the label but stay within the 375-point header, centred at 187.5.
    header->reloadSubViewsWithUser(someone("一个非常非常非常非常非常长的名字啊"));
    const Rect name = header->nameLabel()->frame();
    EXPECT_GT(name.width(), short_width);
    EXPECT_LE(name.width(), 375);
    EXPECT_NEAR(name.mid_x(), 375 / 2.0, 0.5);
    // The gender mark starts 10 points right of the name's right edge and lines up with the name's
    // vertical middle.
    EXPECT_NEAR(header->genderView()->frame().x(), name.max_x() + 10, 0.5);
    EXPECT_NEAR(header->genderView()->center().y, name.mid_y(), 0.5);
    EXPECT_EQ(header->scoreButton()->current_title(), "1280");
}

TEST_F(KXComUserProfileDetailViewTest, TheMedalPushesTheButtonsDownWhenItArrives) {
    auto user = someone("峡谷射手");
    // The medal picture URL points at a closed loopback port, so the picture only arrives when the
    // test sets it by hand.
    user->medal_list.push_back({"m1", "射手王", "http://127.0.0.1:1/medal.png"});
    auto header = show(user, 250);
    const double under_name = header->nameLabel()->frame().max_y();
    const auto& medal = header->medalViewArray()[0];
    EXPECT_FALSE(medal->is_hidden());
    // Before the medal has an image, the buttons sit directly under the name.
    EXPECT_EQ(header->albumButton()->frame().y(), under_name);  // not there yet

    medal->set_image(detail_picture({40, 60}));
    // The load callback is called by hand after setting the image, as a real load would. The 40×60
    // picture is expected at 20×30, at x = (375 − 20) / 2 = 177.5, and the three buttons drop by
    // that 30-point height.
    header->kxcomImageViewLoadedImage(*medal);
    EXPECT_EQ(medal->frame(), Rect((375 - 20) / 2.0, under_name, 20, 30));
    for (const auto& button : {header->albumButton(), header->topicButton(), header->scoreButton()})
        EXPECT_EQ(button->frame().y(), under_name + 30);
}

TEST_F(KXComUserProfileDetailViewTest, TheStripShowsTheCountsAndReportsTheColumn) {
    auto header = show(someone("月下剑仙"));
    const auto& labels = header->countLabelList();
    EXPECT_EQ(labels[0]->text(), "12");
    EXPECT_EQ(labels[1]->text(), "3");
    // 45678 fans are expected to read "4.5W".
    EXPECT_EQ(labels[2]->text(), "4.5W");
    ASSERT_TRUE(driver().tap_text("关注"));
    settle();
    ASSERT_TRUE(driver().tap(header->albumButton()));
    ASSERT_TRUE(driver().tap(header->topicButton()));
    // Tapping the "关注" column reports column 1 while `lastIndex` is 0. The album and topic buttons
    // then report in tap order.
    EXPECT_EQ(recorder_->taps, (std::vector<std::string>{"column 1 after 0", "album", "topics"}));
    // After the tap, the chosen column's count turns blue and the previous column's turns grey.
    EXPECT_EQ(labels[1]->text_color(), KXComTools::colorWithHexString("#008BEA"));
    EXPECT_EQ(labels[0]->text_color(), KXComTools::colorWithHexString("#A5A5A5"));
}

}  // namespace
}  // namespace lx::test
