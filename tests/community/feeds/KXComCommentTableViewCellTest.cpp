/*
 * Drives a comment row and a liked-user row through taps and layout, turning every delegate
 * callback into a string in Heard, so one vector comparison checks both what was reported and in
 * what order. The fixture's fill builds a reply from 乙 to 甲 and lays its text into a KXComMutiText
 * at width 305. It then loads both into the cell, wires the delegate and the content-tap block,
 * and draws the text view once. The draw must come before tap_run, because tap_run taps the run
 * rectangles that drawing records.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComCommentTableViewCell.h"
#include "community/feeds/KXComMicLikeUserTableViewCell.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComGridView.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityUser.h"
#include "tests/support/UiTest.h"

namespace {

// What a row reported, one line per report.
struct Heard : KXComClickActionDelegate {
    // Filled in callback order: each entry is a kind word, a space, and then the user name, the
    // link or the comment content.
    std::vector<std::string> reports;
    void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) override {
        reports.push_back("user " + user->name);
    }
    void customObj_clickOnURL(lx::View&, const std::string& url) override {
        reports.push_back("url " + url);
    }
    void customObj_clickOnLikeComment(lx::View&,
                                      const std::shared_ptr<CommunityComment>& c) override {
        reports.push_back("like " + c->content);
    }
};

// The uid is the name as well, so each test user gets a distinct id without a second argument.
std::shared_ptr<CommunityUser> user(const std::string& name) {
    auto u = std::make_shared<CommunityUser>();
    u->uid = name;
    u->name = name;
    return u;
}

class KXComCommentTableViewCellTest : public lx::test::UiTest {
protected:
    // A reply of 乙 to 甲 with a link, drawn so its runs can be tapped.
    void fill(const std::string& text) {
        comment = std::make_shared<CommunityComment>();
        comment->creator = user("乙");
        comment->reply_user = user("甲");
        comment->content = text;
        // The laid-out text carries the reply prefix with @甲 as a checked word, so the mention and
        // the link become the two tappable runs that the first test asserts.
        model = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
            {305, FLT_MAX}, lx::Font::system(14), "回复@甲：" + text, 2, {"@甲"},
            lx::Color::black());
        cell->reloadWithComment_commentStyleView(comment, model);
        cell->delegate = heard;
        // Taps that hit no run land here and are recorded as comment.
        cell->clickOnCommentContent = [this](const auto&) { heard->reports.push_back("comment"); };
        lx::ImageSurface surface({305, 200}, 2);
        cell->commentTextView()->draw(surface.painter());
    }

    // Taps the center of the first drawn run whose text matches exactly. A run that was never
    // drawn fails the test instead of tapping nowhere.
    void tap_run(const std::string& text) {
        const auto& view = *cell->commentTextView();
        for (const auto& [rect, recorded] : view.runRects()) {
            if (recorded->text() == text) {
                cell->commentTextView()->tapInCerrentView(rect.center());
                return;
            }
        }
        ADD_FAILURE() << "run not drawn";
    }

    std::shared_ptr<KXComCommentTableViewCell> cell =
        lx::View::make<KXComCommentTableViewCell>(375.0);
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::shared_ptr<CommunityComment> comment;
    std::shared_ptr<KXComMutiText> model;
};

TEST_F(KXComCommentTableViewCellTest, TheMentionReportsTheRepliedUserAndThePortraitTheCommenter) {
    fill("看 http://a.cn/x 就懂");
    ASSERT_EQ(model->runs().size(), 2u);
    tap_run("@甲");
    tap_run("http://a.cn/x");
    // A point at the top right of the text, away from both runs, counts as a tap on the comment
    // itself.
    cell->commentTextView()->tapInCerrentView({300, 1});
    // The portrait tap reports the commenter 乙, not the replied user 甲.
    cell->tapOnUser(nullptr);
    cell->onClickLikeButton();
    EXPECT_EQ(heard->reports, (std::vector<std::string>{"user 甲", "url http://a.cn/x", "comment",
                                                        "user 乙", "like 看 http://a.cn/x 就懂"}));
    EXPECT_EQ(cell->commentTextView()->frame().height(), model->textSize().height);
    // With no image_urls, the picture grid stays hidden.
    EXPECT_TRUE(cell->commentImageView()->is_hidden());
}

TEST_F(KXComCommentTableViewCellTest, ALikedCommentIsBlueAndPicturesSitBelowTheText) {
    fill("好");
    comment->liked = true;
    comment->likes_count = 12345;
    comment->image_urls.resize(1);
    // Reloading with the changed comment and the same text model applies the like state, the count
    // and the pictures.
    cell->reloadWithComment_commentStyleView(comment, model);
    // 12345 likes are shown as 12345 / 10000 = 1.2345, kept to one decimal, with a W suffix.
    EXPECT_EQ(cell->likeCountLabel()->text(), "1.2W");
    EXPECT_EQ(cell->likeCountLabel()->text_color(), KXComTools::colorWithHexString("#008BEA"));
    EXPECT_FALSE(cell->commentImageView()->is_hidden());
    EXPECT_EQ(cell->commentImageView()->frame().y(), cell->commentTextView()->frame().max_y() + 8);
    // Text + 62, + 92 with pictures: the grid ends 10 above the row's bottom.
    const double row = model->textSize().height + 62 + 92;
    EXPECT_EQ(cell->commentImageView()->frame().max_y(), row - 10);
}

TEST(KXComMicLikeUserTableViewCellTest, TheDetailRowPlacesPortraitAndNameAndAnyTapReportsTheUser) {
    KXComMicLikeUserTableViewCell cell(lx::TableViewCellStyle::Default,
                                       KXComMicLikeUserTableViewCell::kReuseIdentifier,
                                       lx::Size(375, 60));
    // The portrait sits 13 in from the top left and is 34 square. The name starts at 13 + 34 + 10
    // = 57, spans 375 - 57 - 13 = 305, and is as tall as the portrait.
    EXPECT_EQ(cell.portrait()->frame(), lx::Rect(13, 13, 34, 34));
    EXPECT_EQ(cell.nameLabel()->frame(), lx::Rect(57, 13, 305, 34));
    auto heard = std::make_shared<Heard>();
    cell.delegate = heard;
    cell.tapOnUser();  // no user yet: nothing
    cell.user = user("丙");
    // Once a user is set, the same tap reports that user by name.
    cell.tapOnUser();
    EXPECT_EQ(heard->reports, (std::vector<std::string>{"user 丙"}));
}

}  // namespace
