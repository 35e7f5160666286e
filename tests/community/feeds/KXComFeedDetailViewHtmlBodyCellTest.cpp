/*
 * Tests the HTML body cell of the feed detail screen inside a cut-down screen, HtmlRowScreen,
 * which serves as the table's data source and delegate and as the cell's two delegates. Each test
 * builds a layout model (KXComHtmlFeedStyle) for a post and shows it in a one-row table with
 * show(). Some tests then wait for the web view to finish loading. They check row heights, the
 * page HTML, link handling, mark icons or the reports the cell sends to its delegate. The screen
 * reloads the table on each finish report, which is how a measured page height moves from the
 * model into the row. SetUp must set self_ before wiring the table, because cell_for_row_at hands
 * each cell weak pointers taken from self().
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedDetailViewHtmlBodyCell.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComWebView.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// Id of the seeded HTML post that seeded_html_post fetches from the seeded community store.
constexpr const char* kHtmlPostId = "5c7a4000000000000000000e";
// Topic id carried by the seeded post; the link test expects a link to it to report
// feed->topics[0].
constexpr const char* kSeededTopicId = "5c7a10000000000000000001";

// The detail screen's part in the row, cut down: one HTML body row whose height is the layout
// model's, a reload of the table on every finished page, and a log of the cell's reports.
class HtmlRowScreen : public TableViewDataSource,
                      public TableViewDelegate,
                      public KXComHtmlBodyCellDelegate,
                      public KXComClickActionDelegate {
public:
    // The table is 320 wide, the same view width show() passes to initWithFeed_viewWidth, so the
    // cell and the model lay out at one width.
    std::shared_ptr<TableView> table = View::make<TableView>(Rect(0, 0, 320, 560));
    std::shared_ptr<KXComHtmlFeedStyle> style;
    std::vector<std::string> reports;
    // Counts the cell's finish reports; each one also reloads the table.
    int finishes = 0;

    // There are no rows until show() sets a style, so a reload before that leaves the table empty
    // and height_for_row_at is never asked.
    int number_of_rows_in_section(TableView&, int) override { return style ? 1 : 0; }
    std::shared_ptr<TableViewCell> cell_for_row_at(TableView& view,
                                                   const IndexPath& path) override {
        // The cast gives null for a missing or foreign cell, and a fresh cell is then made.
        auto cell = std::dynamic_pointer_cast<KXComFeedDetailViewHtmlBodyCell>(
            view.dequeue_reusable_cell(KXComFeedDetailViewHtmlBodyCell::kReuseIdentifier));
        if (!cell)
            cell = View::make<KXComFeedDetailViewHtmlBodyCell>();
        // The cell gets only weak pointers, so the screen's lifetime stays with the fixture's
        // screen_. If self_ were unset both pointers would be empty and no reports would arrive.
        cell->delegate = std::weak_ptr<KXComClickActionDelegate>(self());
        cell->htmlBodyCellDelegate = std::weak_ptr<KXComHtmlBodyCellDelegate>(self());
        // The cell lays itself out from the same style object that height_for_row_at reads, so the
        // row and the cell agree on height.
        cell->layoutFeedWithfeedStyle_tableView_cellForRowAtIndexPath(style, view, path);
        return cell;
    }
    std::optional<double> height_for_row_at(TableView&, const IndexPath&) override {
        // Only called while a row exists, so style is set; the total grows once the page height is
        // known.
        return style->totalHeight();
    }
    void KXComHtmlBodyCellDidFinishLoad(KXComFeedDetailViewHtmlBodyCell&) override {
        ++finishes;
        // The reload makes the table ask height_for_row_at again, so a page height measured after
        // load reaches the row.
        table->reload_data();
    }
    void customObj_clickOnUser(View&, const std::shared_ptr<CommunityUser>& user) override {
        reports.push_back("user:" + user->name);
    }
    void customObj_clickOnTopic(View&, const std::shared_ptr<CommunityTopic>& topic) override {
        reports.push_back("topic:" + topic->name);
    }
    void customObj_clickOnURL(View&, const std::string& url) override {
        reports.push_back("url:" + url);
    }
    void customObj_clickOnForward(View&, const std::shared_ptr<CommunityFeed>& feed) override {
        reports.push_back("forward:" + feed->feedID);
    }
    void customObj_clickOnLikeFeed(View&, const std::shared_ptr<CommunityFeed>& feed) override {
        reports.push_back("like:" + feed->feedID);
    }
    void customObj_clickOnComment_feed(View&,
                                       const std::shared_ptr<CommunityComment>& comment,
                                       const std::shared_ptr<CommunityFeed>& feed) override {
        // A null comment means the cell asked for a new comment on the post rather than acting on
        // an existing one.
        reports.push_back(std::string(comment ? "comment:" : "new comment:") + feed->feedID);
    }
    void customObj_clickOnFeedText(View&, const std::shared_ptr<CommunityFeed>& feed) override {
        reports.push_back("post:" + feed->feedID);
    }
    void customObj_clickOnOriginFeedText(View&,
                                         const std::shared_ptr<CommunityFeed>& feed) override {
        reports.push_back("forwarded:" + feed->feedID);
    }
    void customObj_clikeOnMoreButton(View&, Button& sender) override {
        reports.push_back("more:" + sender.current_title());
    }

    // Answers null if self_ was never set or the screen is already gone.
    std::shared_ptr<HtmlRowScreen> self() { return self_.lock(); }
    std::weak_ptr<HtmlRowScreen> self_;
};

class KXComFeedDetailViewHtmlBodyCellTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        screen_ = std::make_shared<HtmlRowScreen>();
        // Must come before the table is wired, since any cell the table builds takes its delegates
        // from self().
        screen_->self_ = screen_;
        screen_->table->set_data_source(screen_);
        screen_->table->set_delegate(screen_);
        window().add_subview(screen_->table);
    }
    void TearDown() override {
        // Takes the table out of the window before the screen is dropped, so the next test starts
        // with a clean window.
        screen_->table->remove_from_superview();
        screen_.reset();
        KXComUiTest::TearDown();
    }

    // The seeded rich HTML post, read through the community client.
    std::shared_ptr<CommunityFeed> seeded_html_post() {
        use_seeded_community();
        auto page = first_page(std::make_shared<OneFeedRequest>(kHtmlPostId, nlohmann::json()));
        EXPECT_FALSE(page.error);
        // An empty or missing page gives null, and the tests stop at ASSERT_TRUE(feed) instead of
        // dereferencing it.
        if (!page.items || page.items->empty())
            return nullptr;
        return std::dynamic_pointer_cast<CommunityFeed>(page.items->front());
    }

    static std::shared_ptr<CommunityFeed> local_post(const std::string& rich_text) {
        auto feed = std::make_shared<CommunityFeed>();
        feed->feedID = "5c7a4000000000000000ff01";
        feed->creator = std::make_shared<CommunityUser>();
        feed->creator->name = "作者";
        feed->create_time = "2016-01-02 03:04:05";
        // Same media_type the seeded HTML post is asserted to have, so local posts take the same
        // path through the cell.
        feed->media_type = 1;
        feed->rich_text = rich_text;
        return feed;
    }

    // Shows the post in the row and answers the row's cell.
    std::shared_ptr<KXComFeedDetailViewHtmlBodyCell> show(const std::shared_ptr<CommunityFeed>& f) {
        screen_->style = KXComHtmlFeedStyle::initWithFeed_viewWidth(f, 320);
        // The model is reset with the post right after it is built, the same call the height test
        // later repeats.
        screen_->style->resetWithFeed(f);
        screen_->table->reload_data();
        // Laying out forces the table to build and place the cell before cell() fetches it.
        screen_->table->layout_if_needed();
        return cell();
    }
    std::shared_ptr<KXComFeedDetailViewHtmlBodyCell> cell() {
        // Asks the table for the current row-0 cell. After reloads this may not be the object
        // show() returned, so tests fetch it again.
        return std::dynamic_pointer_cast<KXComFeedDetailViewHtmlBodyCell>(
            screen_->table->cell_for_row_at({0, 0}));
    }
    // Lets the page load and its finish report (half a second later) arrive.
    void finish_loading() {
        // An ASSERT in a void helper ends only this helper; the calling test goes on and fails at
        // its next check.
        ASSERT_TRUE(
            wait_for([&] { return cell()->webView()->webviewState() != KXComWebView::Loading; }));
        // Moves the driver's clock just past the delayed finish report, then lays out so the
        // reload that report triggers takes effect.
        driver().advance(KXComWebView::kFinishDelay + 0.1);
        screen_->table->layout_if_needed();
    }
    // Reads the height from the table's geometry rather than the model, so it checks that the
    // model's value reached the table.
    double row_height() { return screen_->table->rect_for_row_at({0, 0}).height(); }

    std::shared_ptr<HtmlRowScreen> screen_;
};

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, TheSeededPostGetsItsHeightOncePerLoad) {
    auto feed = seeded_html_post();
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->media_type, 1);
    auto row = show(feed);
    // Before the page is measured the row is 76 tall, the fixed part of the layout, with the web
    // view placed at y 65.
    EXPECT_EQ(row_height(), 76);
    EXPECT_EQ(row->webView()->frame().y(), 65);
    EXPECT_EQ(row->nameLabel()->text(), feed->creator->name);

    finish_loading();
    EXPECT_EQ(screen_->finishes, 1);
    const double page = screen_->style->webViewHeight();
    EXPECT_GT(page, 20);
    // After one finish the total is the page height plus the same 76; a 300 page, for example,
    // gives a 376 row. float() matches the model's float heights.
    EXPECT_EQ(screen_->style->totalHeight(), float(page + 76));
    EXPECT_EQ(row_height(), float(page + 76));
    EXPECT_EQ(cell()->webView()->frame().height(), page);

    // More finish reports, table reloads, a reset of the model and a second load of the same
    // page all leave the row as measured.
    for (int i = 0; i < 3; ++i) {
        // Each forced report goes through the screen's finish handler, so finishes rises by one
        // per pass and the table reloads.
        cell()->KXComWebViewDidFinishLoad(*cell()->webView());
        screen_->table->reload_data();
        screen_->table->layout_if_needed();
    }
    screen_->style->resetWithFeed(feed);
    cell()->webView()->setReloadWebViewState();
    screen_->table->reload_data();
    finish_loading();
    // 5 = the first load, three forced reports and the second load.
    EXPECT_EQ(screen_->finishes, 5);
    // Measuring the same page again sets the height again; it does not add to it.
    EXPECT_EQ(screen_->style->webViewHeight(), page);
    EXPECT_EQ(row_height(), float(page + 76));
    EXPECT_EQ(cell()->frame().height(), float(page + 76));
    EXPECT_EQ(cell()->feedBgView()->frame().height(), float(page + 76));
}

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, LinksOpenValidatedTopicsAndUsersAndNeverNavigate) {
    auto feed = seeded_html_post();
    ASSERT_TRUE(feed);
    auto row = show(feed);
    finish_loading();
    // Kept so the end of the test can show that no link replaced the page.
    const std::string page = row->webView()->localHtmlData();
    const std::string author = feed->creator->uid;
    struct Case {
        std::string url;
        WebNavigationType type;
        std::vector<std::string> reports;
    };
    const std::string host = "https://kx.example/open?";
    // Known topic and user ids report that topic or user. Well-formed unknown ids report nothing.
    // A malformed topic id falls back to a url report. A user link with a trailing %00 under
    // Other, and a link with another scheme, report nothing.
    const Case cases[] = {
        {host + "topic_id=" + kSeededTopicId,
         WebNavigationType::LinkClicked,
         {"topic:" + feed->topics.at(0)->name}},
        {host + "user_id=" + author,
         WebNavigationType::LinkClicked,
         {"user:" + feed->creator->name}},
        // Unknown ids of the right form: the store is asked and knows nothing.
        {host + "topic_id=5c7a1000000000000000ffff", WebNavigationType::LinkClicked, {}},
        {host + "user_id=5c7a2000000000000000ffff", WebNavigationType::LinkClicked, {}},
        // Ids of another form never reach the store: the link is a plain web link.
        {host + "topic_id=../../" + std::string(kSeededTopicId),
         WebNavigationType::LinkClicked,
         {"url:" + host + "topic_id=../../" + kSeededTopicId}},
        {host + "user_id=" + author + "%00", WebNavigationType::Other, {}},
        {"https://kx.example/page",
         WebNavigationType::LinkClicked,
         {"url:https://kx.example/page"}},
        {"kx://open?topic_id=" + std::string(kSeededTopicId), WebNavigationType::LinkClicked, {}},
    };
    for (const auto& c : cases) {
        screen_->reports.clear();
        // Every case must answer false: the web view never navigates on its own and acts only
        // through reports.
        EXPECT_FALSE(row->webView()->web_view_should_start_load(*row->webView(), c.url, c.type))
            << c.url;
        EXPECT_EQ(screen_->reports, c.reports) << c.url;
    }
    EXPECT_EQ(row->webView()->localHtmlData(), page);
    // The web view still has no url, so no case started a load.
    EXPECT_EQ(row->webView()->url(), "");
}

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, ThePageIsTheSanitisedBodyWrappedUnlessWhole) {
    const std::string whole = "<html><body><p>出装</p></body></html>";
    // Prefix placed around any rich text that is not already a whole document.
    const std::string wrapped = "<html><head></head><body>";
    struct Case {
        std::string rich_text;
        std::string page;
    };
    // Empty text gets the placeholder page. The exact whole document is kept as is, but the same
    // text with a trailing newline is wrapped. Scripts, event attributes, the img and the
    // javascript link are removed, leaving only the text.
    const Case cases[] = {
        {"", wrapped + KXComFeedDetailViewHtmlBodyCell::kPlaceholderPage + "</body></html>"},
        {whole, whole},
        {whole + "\n", wrapped + whole + "\n</body></html>"},
        {"<p onclick=\"steal()\">你好<script>alert(1)</script><img src=x onerror=alert(1)>"
         "<a href=\"javascript:alert(1)\">链接</a></p>",
         wrapped + "<p>你好链接</p></body></html>"},
    };
    // The placeholder is 240 UTF-16 units long.
    EXPECT_EQ(Text::utf16_length(KXComFeedDetailViewHtmlBodyCell::kPlaceholderPage), 240u);
    for (const auto& c : cases) {
        auto row = show(local_post(c.rich_text));
        EXPECT_EQ(row->webView()->localHtmlData(), c.page) << c.rich_text;
    }
}

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, MarksSitWhereTheirKindPutsThem) {
    struct Case {
        int top_type;
        int tag;
        int type;
        bool pinned;
        double elite_x;  // < 0: hidden
        bool bulletin;
    };
    // is_topType 2 shows the pin and pushes the elite icon to x 33; without the pin it sits at x
    // 10. type 1 hides the elite icon and shows the bulletin icon.
    const Case cases[] = {
        {2, 1, 0, true, 33, false},
        {0, 1, 0, false, 10, false},
        {0, 0, 1, false, -1, true},
    };
    for (const auto& c : cases) {
        auto feed = local_post("<p>正文</p>");
        feed->is_topType = c.top_type;
        feed->tag = c.tag;
        feed->type = c.type;
        auto row = show(feed);
        EXPECT_EQ(!row->topImage()->is_hidden(), c.pinned);
        // The pin keeps x 10 even when hidden, so only the elite icon moves.
        EXPECT_EQ(row->topImage()->frame().x(), 10);
        EXPECT_EQ(row->eletImage()->is_hidden(), c.elite_x < 0);
        if (c.elite_x >= 0) {
            EXPECT_EQ(row->eletImage()->frame().x(), c.elite_x);
        }
        EXPECT_EQ(!row->publicImage()->is_hidden(), c.bulletin);
        EXPECT_EQ(row->publicImage()->frame().x(), 291);
        // The location icon and name stay hidden in every case.
        EXPECT_TRUE(row->loacationIMG()->is_hidden());
        EXPECT_TRUE(row->loacationName()->is_hidden());
    }
}

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, ActionReportsCarryThePostOrTheSender) {
    auto row = show(local_post("<p>正文</p>"));
    auto more = View::make<Button>();
    more->set_title("更多");
    row->onClickUserProfile();
    row->didClickOnForwardButton();
    row->didClickOnLikeButton();
    row->didClickOnCommentButton();
    row->onClickOnMoreButton(*more);
    const std::string id = "5c7a4000000000000000ff01";
    // The comment button with no comment gives a "new comment:" report for the post.
    EXPECT_EQ(screen_->reports,
              (std::vector<std::string>{"user:作者", "forward:" + id, "like:" + id,
                                        "new comment:" + id, "more:更多"}));

    // Without a delegate nothing is reported.
    screen_->reports.clear();
    // With the weak delegate emptied, the cell's actions find no receiver and report nothing.
    row->delegate.reset();
    row->onClickUserProfile();
    row->didClickOnLikeButton();
    row->onClickOnMoreButton(*more);
    EXPECT_TRUE(screen_->reports.empty());
}

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, TextReportsFindThePostsOwnUsersTopicsAndForward) {
    auto post = local_post("<p>正文</p>");
    auto friend_user = std::make_shared<CommunityUser>();
    friend_user->name = "小明";
    post->related_user = {friend_user};
    auto topic = std::make_shared<CommunityTopic>();
    topic->name = "出装分享";
    post->topics = {topic};
    auto row = show(post);
    // Mentions are matched against the post's own related users and topics after their @ or #
    // marks; names the post lacks give no report.
    row->clickInUserWithUserNameString("@小明");
    row->clickInUserWithUserNameString("@路人");  // not mentioned by the post
    row->clickInTopicWithTopicNameString("#出装分享#");
    row->clickInTopicWithTopicNameString("#别的#");
    row->goToFeedDetaiView();
    row->tapOnImageGridView();  // no forward: the post itself
    // With no forwarded origin this adds nothing, so the list holds two post reports, from the
    // text and the pictures.
    row->goToForwardDetailView();
    const std::string id = "5c7a4000000000000000ff01";
    EXPECT_EQ(screen_->reports, (std::vector<std::string>{"user:小明", "topic:出装分享",
                                                          "post:" + id, "post:" + id}));

    // A forward: its origin's author is found too, and the pictures open the origin unless it
    // was removed.
    auto origin = local_post("<p>原文</p>");
    origin->feedID = "5c7a4000000000000000ff02";
    origin->creator->name = "原作者";
    // The origin is attached after show(), and the test expects the cell to see it without the
    // post being shown again.
    post->origin_feed = origin;
    screen_->reports.clear();
    row->clickInUserWithUserNameString("@原作者");
    row->tapOnImageGridView();
    // Once the origin is marked deleted by its author, a tap on the pictures reports nothing.
    origin->status = CommunityFeed::DeletedByAuthor;
    row->tapOnImageGridView();
    EXPECT_EQ(screen_->reports,
              (std::vector<std::string>{"user:原作者", "forwarded:5c7a4000000000000000ff02"}));
}

TEST_F(KXComFeedDetailViewHtmlBodyCellTest, AFailedLoadShowsTheErrorAndKeepsTheHeight) {
    auto row = show(local_post("<p>正文</p>"));
    finish_loading();
    const float height = screen_->style->totalHeight();
    row->webView()->web_view_did_fail_load(*row->webView(), Error{"lx.web", 3, "网页载入失败"});
    // Lets the alert the failure raises appear in the window.
    settle();
    const auto alert = shown_alert(window());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "网页载入失败");
    ASSERT_EQ(alert->number_of_buttons(), 1);
    EXPECT_EQ(alert->button_title_at_index(0), "OK");
    // A failed load leaves the model's height as it was measured.
    EXPECT_EQ(screen_->style->totalHeight(), height);
}

}  // namespace
}  // namespace lx::test
