/*
 * Builds and fills the first row of a rich HTML post's detail screen. createSubViews adds the
 * card, the marks, the labels, the web view, the portrait and the medal row once.
 * layoutFeedWithfeedStyle_tableView_cellForRowAtIndexPath then stores the feed, style and index
 * path, lays out the header and hands the sanitised page to the web view on every display. When
 * the web view reports a finished load, the cell measures the page, writes its height into the
 * shared KXComHtmlFeedStyle and its frames, and then tells htmlBodyCellDelegate. Link requests
 * become reports to the click delegate, and taps go through a KXComFeedTapReports built from the
 * current feed.
 */
#include "community/feeds/KXComFeedDetailViewHtmlBodyCell.h"

#include "community/feeds/KXComFeedCard.h"
#include "community/feeds/KXComFeedTapReports.h"
#include "community/feeds/KXComHtmlSanitizer.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/foundation/KXComWebView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/CommunityStore.h"

namespace {

// Layout constants in points. kInset is both the left edge of the portrait and web view and the
// margin taken off each side of the web view's first width. The name and time labels start at
// kNameX, to the right of the portrait.
constexpr double kInset = 11;
constexpr double kAuthorPortraitTop = 16;
constexpr double kAuthorPortraitSide = 39;
constexpr double kNameX = 60;
constexpr double kAuthorNameHeight = 20;
constexpr double kTimeHeight = 12;
// The pinned and elite marks are 13-point squares and the bulletin mark is a 29-point square.
// kMarkGap separates the elite mark from a visible pinned mark.
constexpr double kMarkSide = 13;
constexpr double kBulletinSide = 29;
constexpr double kMarkGap = 10;

// Marks start hidden; placeMarks shows each one only when the feed or style calls for it.
std::shared_ptr<lx::ImageView> mark(const char* image, lx::Rect frame) {
    auto view = lx::View::make<lx::ImageView>(frame, KXComResources::image(image));
    view->set_hidden(true);
    return view;
}

// Labels get their frames later, in doLayoutWebViewAboveWithFeedStyle_viewWidth; only font, hex
// colour and a clear background are fixed here.
std::shared_ptr<lx::Label> label(double font_size, const char* color) {
    auto view = lx::View::make<lx::Label>(lx::Rect());
    view->set_font(KXComResources::font(font_size));
    view->set_text_color(KXComTools::colorWithHexString(color));
    view->set_background_color(lx::Color::clear());
    return view;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The size check keeps the subtraction from wrapping: text "ml" with suffix "</html>" answers
// false before any substr.
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

}  // namespace

// Built once at static initialisation from fixed tags padded with runs of spaces. pageForRichText
// uses it in place of an empty rich text.
const std::string KXComFeedDetailViewHtmlBodyCell::kPlaceholderPage =
    "<html>" + blanks(33) + "<head>" + blanks(14) + "</head>" + blanks(13) + "<body>" + blanks(39) +
    "<p>内容为空。</p>" + blanks(24) + "</body>" + blanks(33) + "</html>" + blanks(33);

// All subviews are built once here, so later fills only move, fill and hide them; the row shows no
// selection highlight.
KXComFeedDetailViewHtmlBodyCell::KXComFeedDetailViewHtmlBodyCell()
    : lx::TableViewCell(lx::TableViewCellStyle::Default, kReuseIdentifier) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
    createSubViews();
}

void KXComFeedDetailViewHtmlBodyCell::createSubViews() {
    // Every other subview goes into this card, so placing the card in the fill method moves the
    // header and the page together.
    feedBgView_ = KXComFeedCard::addTo(*content_view(), 0);

    topImage_ = mark("kx_micro_feed_top", lx::Rect(10, 0, kMarkSide, kMarkSide));
    eletImage_ = mark("kx_micro_feed_elite", lx::Rect(31, 0, kMarkSide, kMarkSide));
    publicImage_ = mark("kx_forum_post_bulletin", lx::Rect(336, 0, kBulletinSide, kBulletinSide));
    nameLabel_ = label(14, "#333333");
    createTime_ = label(10, "#A5A5A5");
    // The location icon and label are built and added, but every header layout hides them.
    loacationIMG_ = KXComImageView::imageViewClassName()(lx::Rect());
    loacationIMG_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    loacationIMG_->set_image(KXComResources::image("kx_forum_location"));
    loacationName_ = label(14, "#A5A5A5");
    // Converting each view to shared_ptr<View> lets one initializer list carry the different view
    // types.
    for (const std::shared_ptr<lx::View>& view :
         {std::shared_ptr<lx::View>(topImage_), std::shared_ptr<lx::View>(eletImage_),
          std::shared_ptr<lx::View>(publicImage_), std::shared_ptr<lx::View>(nameLabel_),
          std::shared_ptr<lx::View>(createTime_), std::shared_ptr<lx::View>(loacationIMG_),
          std::shared_ptr<lx::View>(loacationName_)})
        feedBgView_->add_subview(view);

    // Starts with zero height. Each fill replaces the width with the style's content width, and
    // only a finished load gives the view its page height.
    webView_ = lx::View::make<KXComWebView>(
        lx::Rect(kInset, 0, content_view()->bounds().width() - 2 * kInset, 0));
    feedBgView_->add_subview(webView_);

    portrait_ = KXComImageView::imageViewClassName()(
        lx::Rect(kInset, kAuthorPortraitTop, kAuthorPortraitSide, kAuthorPortraitSide));
    // Interaction must be enabled for the tap recogniser to fire; a tap leads to didTapPortrait.
    portrait_->set_user_interaction_enabled(true);
    // The recogniser lives in the cell's own view: plain `this` never dangles.
    portrait_->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { didTapPortrait(); }));
    feedBgView_->add_subview(portrait_);

    // The medal row puts its views into the card and is cleared and refilled on every header
    // layout.
    medals_ = std::make_unique<KXComMedalRow>(*feedBgView_);
}

// An empty rich text is replaced by kPlaceholderPage before sanitising. The tag test runs on the
// sanitised string without trimming, so a leading space counts: " <html>…</html>" is wrapped in a
// second html/head/body shell.
std::string KXComFeedDetailViewHtmlBodyCell::pageForRichText(const std::string& rich_text) {
    std::string html =
        KXComHtmlSanitizer::sanitize(rich_text.empty() ? kPlaceholderPage : rich_text);
    if (starts_with(html, "<html>") && ends_with(html, "</html>"))
        return html;
    return "<html><head></head><body>" + html + "</body></html>";
}

// Order matters here. The card is placed and feed_, indexPath_ and feedStyle_ are stored before
// any layout, because layoutMedalViews reads feedStyle_ and the web view layout reads feed_. The
// card takes the style's current total height, which grows once a load has been measured.
void KXComFeedDetailViewHtmlBodyCell::layoutFeedWithfeedStyle_tableView_cellForRowAtIndexPath(
    const std::shared_ptr<KXComHtmlFeedStyle>& style,
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // The content view takes the table's width once the table lays the row out.
    KXComFeedCard::place(*feedBgView_, cellBgViewTopEdge, table.bounds().width(),
                         style->totalHeight());
    feed_ = style->feed();
    indexPath_ = index_path;
    feedStyle_ = style;
    // shared_from_this requires the cell to be owned by a shared_ptr already. The cell registers
    // on every fill, so finish, fail and link reports come back to it.
    webView_->setKXComWebViewDelegate(
        std::static_pointer_cast<KXComFeedDetailViewHtmlBodyCell>(shared_from_this()));
    // The header width comes from the card bounds just set by place; the returned name-label
    // bottom is not used here.
    doLayoutWebViewAboveWithFeedStyle_viewWidth(*style, feedBgView_->bounds().width());
    doLayoutWebViewWithFeedStyle_viewWidth(*style);
}

double KXComFeedDetailViewHtmlBodyCell::doLayoutWebViewAboveWithFeedStyle_viewWidth(
    const KXComHtmlFeedStyle& style,
    double width) {
    // Without a feed, only the name label's current bottom is returned, and nothing is filled or
    // hidden.
    const auto& feed = style.feed();
    if (!feed)
        return nameLabel_->frame().max_y();
    const auto& author = feed->creator;
    // A missing creator gives an empty name, the gender-0 placeholder portrait and no medal
    // request.
    nameLabel_->set_text(author ? author->name : "");
    doLayoutAvatarImageViewWithFeed(*feed);
    placeMarks(*feed, style, width);

    // The place is not shown in the body of an HTML post.
    loacationName_->set_text("");
    loacationName_->set_hidden(true);
    loacationIMG_->set_hidden(true);

    // Both labels take the style's content width. The time sits 6 points below the name: the
    // name's bottom at 16 + 20 = 36 puts the time at y 42, 12 points high.
    nameLabel_->set_frame(
        lx::Rect(kNameX, kAuthorPortraitTop, style.contentWidth(), kAuthorNameHeight));
    createTime_->set_frame(
        lx::Rect(kNameX, nameLabel_->frame().max_y() + 6, style.contentWidth(), kTimeHeight));
    createTime_->set_text(timeTextFromDateString(feed->create_time));

    // Clearing before the request keeps a reused cell from showing the previous author's medals.
    // The cell itself is handed to the request, and imageViewLoadedImage lays the row out again
    // when a picture arrives.
    medals_->clear();
    if (author)
        medals_->request(
            *author, std::static_pointer_cast<KXComFeedDetailViewHtmlBodyCell>(shared_from_this()));
    layoutMedalViews();
    return nameLabel_->frame().max_y();
}

// The bulletin mark is pushed to the right edge: a width of 355 and a side of 29 give x 326. It
// shows only for feed type 1.
void KXComFeedDetailViewHtmlBodyCell::placeMarks(const CommunityFeed& feed,
                                                 const KXComHtmlFeedStyle& style,
                                                 double width) {
    lx::Rect bulletin = publicImage_->frame();
    bulletin.origin.x = width - bulletin.width();
    publicImage_->set_frame(bulletin);
    publicImage_->set_hidden(feed.type != 1);

    topImage_->set_hidden(!style.isShowTopImage());

    lx::Rect elite = eletImage_->frame();
    lx::Rect pinned = topImage_->frame();
    // With the pinned mark hidden, the elite mark takes its x of 10. Otherwise it sits kMarkGap
    // after it: 10 + 13 + 10 = 33. It shows only for tag 1.
    elite.origin.x = topImage_->is_hidden() ? pinned.x() : pinned.max_x() + kMarkGap;
    eletImage_->set_frame(elite);
    eletImage_->set_hidden(feed.tag != 1);
}

// With no creator, the URL is empty and the placeholder is chosen for gender 0.
void KXComFeedDetailViewHtmlBodyCell::doLayoutAvatarImageViewWithFeed(const CommunityFeed& feed) {
    const auto& author = feed.creator;
    portrait_->setImageURL_placeHolderImage(
        author ? author->iconUrlStrWithType(0) : std::string(),
        KXComImageView::placeHolderImageGender(author ? author->gender : 0));
    // A corner radius of half the width (39 / 2 = 19.5), with clipping, draws the portrait as a
    // circle.
    portrait_->set_clips_to_bounds(true);
    portrait_->set_corner_radius(portrait_->frame().width() / 2);
}

double KXComFeedDetailViewHtmlBodyCell::doLayoutWebViewWithFeedStyle_viewWidth(
    const KXComHtmlFeedStyle& style) {
    if (feed_) {
        // The same page again (a table reload) is refused by the web view: no reload, no
        // second measurement.
        webView_->loadHTMLString_baseURL_error(pageForRichText(feed_->rich_text));
    }
    // The web view sits 10 points below the portrait (16 + 39 + 10 = 65). It keeps its current
    // height: zero before the first finished load, the measured page height after it.
    webView_->set_frame(lx::Rect(kInset, portrait_->frame().max_y() + 10, style.contentWidth(),
                                 webView_->frame().height()));
    feedBgView_->set_background_color(lx::Color::clear());
    return webView_->frame().height() + 10;
}

// The room comes from the style's content width once a style is set, otherwise from the name
// label's width; the medals are laid out against the name label.
void KXComFeedDetailViewHtmlBodyCell::layoutMedalViews() {
    double room = feedStyle_ ? feedStyle_->contentWidth() : nameLabel_->frame().width();
    medals_->layout(*nameLabel_, room, content_view()->bounds().width());
}

// A medal picture arriving re-lays the whole medal row.
void KXComFeedDetailViewHtmlBodyCell::imageViewLoadedImage(CommunityRemoteImageView&) {
    layoutMedalViews();
}

// The row is resized before the owner is told, so the owner reads the new total height from the
// style when it lays the table out again. An owner that no longer exists is skipped.
void KXComFeedDetailViewHtmlBodyCell::KXComWebViewDidFinishLoad(KXComWebView&) {
    adjustCellWithWebviewLoadingFinish();
    if (auto owner = htmlBodyCellDelegate.lock())
        owner->KXComHtmlBodyCellDidFinishLoad(*this);
}

void KXComFeedDetailViewHtmlBodyCell::adjustCellWithWebviewLoadingFinish() {
    // The page laid out at the web view's width; its height is the one the row needs.
    lx::Rect frame = webView_->frame();
    // A zero height in the asked size requests the height the page needs at the web view's current
    // width.
    lx::Size fitting = webView_->size_that_fits({frame.width(), 0});
    webView_->set_frame(lx::Rect(frame.origin, fitting));
    // Scrolling is turned off because the row is made tall enough to show the whole page.
    webView_->set_scroll_enabled(false);
    webView_->fullHeight = fitting.height;
    // Without a style, only the web view is resized and the row keeps its height.
    if (!feedStyle_)
        return;
    // Set, never added: every finish report and reload of the same page gives the same row.
    feedStyle_->setWebViewHeight(webView_->fullHeight);
    // KXComHtmlFeedStyle derives the total from the page height; that total is then copied into
    // both the card's frame and the cell's frame.
    feedStyle_->setTotalHeight(KXComHtmlFeedStyle::totalHeightFor(webView_->fullHeight));
    double height = feedStyle_->totalHeight();
    lx::Rect card = feedBgView_->frame();
    card.size.height = height;
    feedBgView_->set_frame(card);
    lx::Rect cell = this->frame();
    cell.size.height = height;
    set_frame(cell);
}

// A failed load shows an alert with an empty title, the error's message, no delegate and a single
// OK button.
void KXComFeedDetailViewHtmlBodyCell::KXComWebView_didFailLoadWithError(KXComWebView&,
                                                                        const lx::Error& error) {
    lx::View::make<lx::AlertView>("", error.message, std::weak_ptr<lx::AlertViewDelegate>(), "OK")
        ->show();
}

// Returns false for every request, so the page itself is never replaced. The checks run in order:
// a topic id found in the URL wins over a user id, and an id the store does not know reports
// nothing. A known topic also needs a live delegate. Only tapped links to web addresses reach
// clickInUrl.
bool KXComFeedDetailViewHtmlBodyCell::KXComWebView_shouldStartLoadWithRequest_navigationType(
    KXComWebView&,
    const std::string& url,
    lx::WebNavigationType type) {
    // Ids in a post's links are written by users: only the community's id form reaches the
    // store, anything else is a plain link.
    if (auto topic_id = KXComTools::communityIdInLink(url, "topic_id")) {
        if (auto topic = CommunityStore::shared().topicWithID(*topic_id)) {
            if (auto target = live_delegate())
                target->customObj_clickOnTopic(*this, topic);
        }
    } else if (auto user_id = KXComTools::communityIdInLink(url, "user_id")) {
        if (auto user = CommunityStore::shared().userWithUID(*user_id))
            turnToUserCenterWithUser(user);
    } else if (type == lx::WebNavigationType::LinkClicked && KXComWebView::isWebAddress(url)) {
        clickInUrl(url);
    }
    return false;
}

// Built at each call, so every report uses the delegate and feed as they are at the moment of the
// tap, not as they were at fill time.
KXComFeedTapReports KXComFeedDetailViewHtmlBodyCell::reports() {
    return KXComFeedTapReports(*this, live_delegate(), feed_);
}

// Before the first fill, feed_ is null and no report is made.
void KXComFeedDetailViewHtmlBodyCell::didTapPortrait() {
    if (feed_)
        turnToUserCenterWithUser(feed_->creator);
}

void KXComFeedDetailViewHtmlBodyCell::turnToUserCenterWithUser(
    const std::shared_ptr<CommunityUser>& user) {
    reports().turnToUserCenterWithUser(user);
}

void KXComFeedDetailViewHtmlBodyCell::clickInUrl(const std::string& url) {
    reports().clickInUrl(url);
}

// Gives the same report as a portrait tap.
void KXComFeedDetailViewHtmlBodyCell::onClickUserProfile() {
    if (feed_)
        turnToUserCenterWithUser(feed_->creator);
}

// Forward, like and comment report only when both a live delegate and a feed are present.
void KXComFeedDetailViewHtmlBodyCell::didClickOnForwardButton() {
    if (auto target = live_delegate(); target && feed_)
        target->customObj_clickOnForward(*this, feed_);
}

void KXComFeedDetailViewHtmlBodyCell::didClickOnLikeButton() {
    if (auto target = live_delegate(); target && feed_)
        target->customObj_clickOnLikeFeed(*this, feed_);
}

void KXComFeedDetailViewHtmlBodyCell::didClickOnCommentButton() {
    if (auto target = live_delegate(); target && feed_)
        target->customObj_clickOnComment_feed(*this, nullptr, feed_);
}

// The more-button report needs only a live delegate, and it passes on the tapped button.
void KXComFeedDetailViewHtmlBodyCell::onClickOnMoreButton(lx::Button& sender) {
    if (auto target = live_delegate())
        target->customObj_clikeOnMoreButton(*this, sender);
}

void KXComFeedDetailViewHtmlBodyCell::goToFeedDetailView() {
    reports().goToFeedDetailView();
}

// Alias that forwards to goToFeedDetailView.
void KXComFeedDetailViewHtmlBodyCell::goToFeedDetaiView() {
    goToFeedDetailView();
}

// This and the remaining actions leave it to KXComFeedTapReports what, if anything, to report.
void KXComFeedDetailViewHtmlBodyCell::goToForwardDetailView() {
    reports().goToForwardDetailView();
}

void KXComFeedDetailViewHtmlBodyCell::tapOnImageGridView() {
    reports().tapOnImageGridView();
}

void KXComFeedDetailViewHtmlBodyCell::clickInUserWithUserNameString(const std::string& mention) {
    reports().clickInUserWithUserNameString(mention);
}

void KXComFeedDetailViewHtmlBodyCell::clickInTopicWithTopicNameString(const std::string& mention) {
    reports().clickInTopicWithTopicNameString(mention);
}
