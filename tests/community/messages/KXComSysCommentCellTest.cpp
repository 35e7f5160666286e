/*
 * Tests the comment notice cell with no backend. Users, posts and comments are built in memory,
 * and the cell is filled as the comment lists fill it. The cell's text views are then drawn onto
 * an offscreen surface so that their tappable runs get rects. The tests tap those runs and the
 * cell's actions, and compare the ordered list of delegate reports; they also check the post
 * preview box and the comment area's layout.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComImageView.h"
#include "community/messages/KXComNoticePreview.h"
#include "community/messages/KXComSysCommentCell.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

// The width is used both for the cell and for measuring its text.
constexpr double kWidth = 375;

// Records the row's taps.
class TapRecorder : public KXComClickActionDelegate {
public:
    void customObj_clickOnUser(View&, const std::shared_ptr<CommunityUser>& user) override {
        taps.push_back("user:" + (user ? user->name : std::string("<none>")));
    }
    void customObj_clickOnTopic(View&, const std::shared_ptr<CommunityTopic>& topic) override {
        taps.push_back("topic:" + (topic ? topic->name : std::string("<none>")));
    }
    void customObj_clickOnFeedText(View&, const std::shared_ptr<CommunityFeed>& feed) override {
        taps.push_back("feed:" + (feed ? feed->feedID : std::string("<none>")));
    }
    void customObj_clickOnURL(View&, const std::string& url) override {
        taps.push_back("url:" + url);
    }
    void customObj_clickOnComment_feed(View&,
                                       const std::shared_ptr<CommunityComment>& comment,
                                       const std::shared_ptr<CommunityFeed>&) override {
        // Only the comment's id is recorded; the post passed with it is ignored.
        taps.push_back("reply:" + comment->commentID);
    }
    std::vector<std::string> taps;
};

std::shared_ptr<CommunityUser> user(const std::string& name) {
    auto u = std::make_shared<CommunityUser>();
    // Ids are "uid-" plus the name, so each name maps to a single id.
    u->uid = "uid-" + name;
    u->name = name;
    return u;
}

std::shared_ptr<CommunityFeed> feed(const std::string& id, int pictures, int status = 0) {
    auto f = std::make_shared<CommunityFeed>();
    f->feedID = id;
    // The text carries a link, a topic and a mention that match the post's topics and related
    // users below.
    f->text = "看 www.kx.cn 的 #出装# 和 @小红";
    f->creator = user("作者");
    auto topic = std::make_shared<CommunityTopic>();
    topic->name = "出装";
    f->topics = {topic};
    f->related_user = {user("小红")};
    for (int i = 0; i < pictures; ++i)
        f->image_urls.push_back({"community-image://small/" + id, "", ""});
    f->status = status;
    return f;
}

std::shared_ptr<CommunityComment> comment(const std::string& content,
                                          std::shared_ptr<CommunityFeed> post) {
    auto c = std::make_shared<CommunityComment>();
    c->commentID = "c-" + content;
    c->creator = user("评论者");
    c->reply_user = user("被回复");
    c->content = content;
    c->feed = std::move(post);
    return c;
}

class KXComSysCommentCellTest : public UiTest {
protected:
    std::shared_ptr<KXComSysCommentCell> make_cell(double height = 44) {
        // The height is only the starting size; the layout test shows it does not change where the
        // comment sits.
        auto cell = View::make<KXComSysCommentCell>(TableViewCellStyle::Default, "cellId",
                                                    Size(kWidth, height));
        cell->delegate = recorder_;
        return cell;
    }

    // Fills the row as the comment lists do, then draws it so the runs can be tapped.
    void reload(KXComSysCommentCell& cell, const std::shared_ptr<CommunityComment>& c) {
        std::shared_ptr<KXComMutiText> text;
        // An empty comment passes a null text, which the layout test expects to show as a
        // 14-point-high empty line.
        if (!c->content.empty())
            text = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords(
                {kWidth - 81, FLT_MAX}, Font::system(14), "回复@被回复:" + c->content, 2,
                {"@被回复"});
        cell.reloadCellWithObj_timeString_mutiText_feedMutiText(
            c, "12:30", text, KXComNoticePreview::feedText(c->feed, kWidth, Color::black()));
        // Drawing the three text views once at scale 1 lays out the run rects that first_run
        // reads.
        ImageSurface surface({kWidth, 400}, 1);
        for (auto* view : {cell.commentTextView().get(), cell.feedTextView().get(),
                           cell.feedCreatorView().get()})
            view->draw(surface.painter());
    }

    static Point first_run(const KXComMutiStyleTextView& view, const std::string& text) {
        for (const auto& [rect, run] : view.runRects())
            if (run->text() == text || run->text() == "http://" + text)
                return rect.center();
        ADD_FAILURE() << "no run " << text;
        return {};
    }

    std::shared_ptr<TapRecorder> recorder_ = std::make_shared<TapRecorder>();
};

TEST_F(KXComSysCommentCellTest, PreviewBoxFollowsThePost) {
    struct Case {
        const char* name;
        int pictures;
        int status;
        double box;
        bool author;
        bool picture;
    };
    for (const Case& c :
         {Case{"pictures", 2, 0, 92, true, true}, Case{"no pictures", 0, 0, 37, true, false},
          Case{"removed with pictures", 2, 2, 37, false, false}}) {
        SCOPED_TRACE(c.name);
        auto cell = make_cell();
        auto row = comment("好", feed("f", c.pictures, c.status));
        reload(*cell, row);
        const Rect box = cell->bgimageView()->frame();
        // The box starts at x 58, 11 points below the comment text, and is 375 - 69 = 306 points
        // wide.
        EXPECT_EQ(box, Rect(58, cell->commentTextView()->frame().max_y() + 11, kWidth - 69, c.box));
        EXPECT_EQ(cell->feedCreatorView()->is_hidden(), !c.author);
        EXPECT_EQ(cell->feedImgView()->is_hidden(), !c.picture);
        // Any status of 2 or more shows the removed-content text in place of the post.
        if (c.status >= 2) {
            EXPECT_EQ(cell->feedTextView()->text(), "该内容已被删除");
        }
        if (c.pictures == 0) {
            // The post's text starts right after the author, on the author's line.
            const Rect author = cell->feedCreatorView()->frame();
            EXPECT_EQ(cell->feedTextView()->frame().x(), author.max_x());
            EXPECT_EQ(cell->feedCreatorView()->text(), "@作者:");
        }
    }
}

TEST_F(KXComSysCommentCellTest, LayoutIgnoresHeightAndSizesCommentArea) {
    auto tall = make_cell(300);
    auto low = make_cell(20);
    auto empty = comment("", feed("f", 0));
    reload(*tall, empty);
    reload(*low, empty);
    // Equal frames for 300- and 20-point-high cells show that the layout ignores the cell's
    // height.
    EXPECT_EQ(tall->commentTextView()->frame(), low->commentTextView()->frame());
    EXPECT_EQ(tall->commentTextView()->frame().height(), 14);
    EXPECT_EQ(tall->commentTextView()->text(), "");
    // With the reply button the comment stops at the button; without, 11 points from the edge.
    EXPECT_EQ(tall->commentTextView()->frame().max_x(), tall->replyButton()->frame().x());
    tall->replyButton()->set_hidden(true);
    reload(*tall, comment("好", feed("f", 0)));
    EXPECT_EQ(tall->commentTextView()->frame().max_x(),
              tall->content_view()->bounds().width() - 11);
}

TEST_F(KXComSysCommentCellTest, ReusedRowShowsPlaceholderForPostWithoutPictureAddress) {
    auto cell = make_cell();
    reload(*cell, comment("一", feed("f1", 1)));
    EXPECT_EQ(cell->feedImgView()->imageURL(), "community-image://small/f1");
    auto bare = feed("f2", 1);
    // Clearing the second post's small address checks that the reused cell drops f1's address and
    // shows its placeholder instead of the old picture.
    bare->image_urls[0].small_url_string.clear();
    reload(*cell, comment("二", bare));
    EXPECT_FALSE(cell->feedImgView()->is_hidden());
    EXPECT_EQ(cell->feedImgView()->imageURL(), "");
    EXPECT_EQ(cell->feedImgView()->image(), cell->feedImgView()->placeholderImage());
}

TEST_F(KXComSysCommentCellTest, TapsGoToTheDelegate) {
    auto cell = make_cell();
    auto row = comment("去 ftp://kx.cn 看", feed("f", 0));
    reload(*cell, row);
    // The order of taps matters, because the delegate's record is compared as one ordered list.
    cell->commentTextView()->tapInCerrentView(first_run(*cell->commentTextView(), "@被回复"));
    cell->commentTextView()->tapInCerrentView(first_run(*cell->commentTextView(), "ftp://kx.cn"));
    // A link in the post's preview opens the post; mentions and topics open theirs.
    cell->feedTextView()->tapInCerrentView(first_run(*cell->feedTextView(), "www.kx.cn"));
    cell->feedTextView()->tapInCerrentView(first_run(*cell->feedTextView(), "#出装#"));
    cell->feedTextView()->tapInCerrentView(first_run(*cell->feedTextView(), "@小红"));
    // A tap anywhere on the author view reports the post's author.
    cell->feedCreatorView()->tapInCerrentView({1, 1});
    // The gesture reports the post, and the user and reply actions report the commenter and the
    // comment.
    cell->handleGesture();
    cell->didSelectedUser();
    cell->didClickOnReplyButton();
    EXPECT_EQ(recorder_->taps,
              (std::vector<std::string>{"user:被回复", "url:ftp://kx.cn", "feed:f", "topic:出装",
                                        "user:小红", "user:作者", "feed:f", "user:评论者",
                                        "reply:c-去 ftp://kx.cn 看"}));

    // Without a delegate nothing is reported.
    cell->delegate.reset();
    // With the delegate reset, the same three actions leave the record at its 9 entries.
    cell->handleGesture();
    cell->didSelectedUser();
    cell->didClickOnReplyButton();
    EXPECT_EQ(recorder_->taps.size(), 9u);
}

}  // namespace
}  // namespace lx::test
