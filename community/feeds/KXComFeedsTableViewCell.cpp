/*
 * Builds the row of one community post and refills it for each row it shows. The constructor
 * creates every subview once, inside a card. Each reload then positions and fills them from a
 * KXComFeedStyle whose heights are already computed. It lays out a main column (name, text,
 * structured card) and a panel (forwarded text, place row, picture grid), then puts the date and
 * the menu below the panel. Gestures and buttons route taps to a weakly held delegate, mostly
 * through KXComFeedTapReports. A tap is dropped when the delegate is gone.
 */
#include "community/feeds/KXComFeedsTableViewCell.h"

#include "community/feeds/KXComFeedCard.h"
#include "community/feeds/KXComFeedTapReports.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunTopic.h"
#include "community/feeds/KXComMutiTextRunURL.h"
#include "community/foundation/KXComGridView.h"
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr double kCardInset = 5;
constexpr double kPortraitX = 11;
constexpr double kPortraitTop = 16;
constexpr double kPortraitSide = 39;
constexpr double kNameHeight = 20;
constexpr double kMarkWidth = 28;
constexpr double kMarkHeight = 15;
constexpr double kLocationHeight = 21;
constexpr double kDistanceWidth = 60;
constexpr double kDateHeight = 14;
constexpr double kMenuWidth = 200;
constexpr double kMenuHeight = 28;
constexpr unsigned kGridPad = 2;

// Mark labels start hidden, so a new row shows no mark until a reload decides which ones apply.
std::shared_ptr<lx::Label> mark(const std::string& text, lx::Color color) {
    auto label = lx::View::make<lx::Label>(lx::Rect(0, 0, kMarkWidth, kMarkHeight));
    label->set_text(text);
    label->set_font(lx::Font::system(10));
    label->set_text_color(lx::Color::white(1));
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_background_color(color);
    label->set_corner_radius(3);
    label->set_clips_to_bounds(true);
    label->set_hidden(true);
    return label;
}

// The icon is set only when the resource is found.
std::shared_ptr<lx::Button> menu_button(const std::string& image_name) {
    auto button = lx::View::make<lx::Button>(lx::Rect());
    button->set_title_font(KXComResources::font(10));
    button->set_title_color(KXComTools::colorWithHexString("#A5A5A5"));
    button->set_content_horizontal_alignment(lx::ContentHorizontalAlignment::Left);
    if (auto image = KXComResources::image(image_name))
        button->set_image(image);
    return button;
}

// Turns interaction on before adding the recogniser. The recogniser's callback ignores its
// argument and runs the action.
void add_tap(const std::shared_ptr<lx::View>& view, std::function<void()> action) {
    view->set_user_interaction_enabled(true);
    view->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [action = std::move(action)](lx::GestureRecognizer&) { action(); }));
}

}  // namespace

KXComFeedsTableViewCell::KXComFeedsTableViewCell()
    : lx::TableViewCell(lx::TableViewCellStyle::Default, kReuseIdentifier) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
    // Builds every subview once; the reloads only reposition and refill them.
    awakeFromNib();
}

void KXComFeedsTableViewCell::awakeFromNib() {
    // Everything below hangs off the card rather than the content view, so placing the card moves
    // the whole post.
    feedBgView_ = KXComFeedCard::addTo(*content_view(), kCardInset);

    portrait_ = lx::View::make<CommunityRemoteImageView>(
        lx::Rect(kPortraitX, kPortraitTop, kPortraitSide, kPortraitSide));
    portrait_->setNeedCutOff(true);
    portrait_->set_background_color(KXComTools::colorWithHexString("#EEEFF3"));
    // Half the side, 19.5, makes the portrait a circle.
    portrait_->set_corner_radius(kPortraitSide / 2);
    portrait_->set_clips_to_bounds(true);
    feedBgView_->add_subview(portrait_);

    nameLabel_ = lx::View::make<lx::Label>(lx::Rect(60, kPortraitTop, 0, kNameHeight));
    nameLabel_->set_font(KXComResources::font(17));
    nameLabel_->set_text_color(KXComTools::colorWithHexString("#333333"));
    nameLabel_->set_line_break_mode(lx::LineBreakMode::TruncateTail);
    feedBgView_->add_subview(nameLabel_);

    // The three marks share one size; the reload sets their positions for each feed.
    topImage_ = mark("置顶", KXComTools::colorWithHexString("#4A90E2"));
    eletImage_ = mark("精", KXComTools::colorWithHexString("#CC5428"));
    publicImage_ = mark("公告", KXComTools::colorWithHexString("#F5A623"));
    for (const auto& view : {topImage_, eletImage_, publicImage_})
        feedBgView_->add_subview(view);

    feedStyleView_ = lx::View::make<KXComMutiStyleTextView>();
    feedBgView_->add_subview(feedStyleView_);

    // The panel hosts the forwarded text, the place row and the picture grid, so those two rows
    // sit in it even when the post forwards nothing.
    originFeedBackgroundView_ = lx::View::make(lx::Rect());
    feedBgView_->add_subview(originFeedBackgroundView_);
    originFeedStyleView_ = lx::View::make<KXComMutiStyleTextView>();
    originFeedBackgroundView_->add_subview(originFeedStyleView_);

    locationBgView_ = lx::View::make(lx::Rect(0, 0, 0, kLocationHeight));
    locationLabel_ = lx::View::make<lx::Label>(lx::Rect(0, 0, 0, kLocationHeight));
    locationLabel_->set_font(KXComResources::font(12));
    locationLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    // The distance has a fixed width and is right-aligned; the reload narrows the place label to
    // make room for it.
    locationDistance_ = lx::View::make<lx::Label>(lx::Rect(0, 0, kDistanceWidth, kLocationHeight));
    locationDistance_->set_font(KXComResources::font(12));
    locationDistance_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    locationDistance_->set_text_alignment(lx::TextAlignment::Right);
    locationBgView_->add_subview(locationLabel_);
    locationBgView_->add_subview(locationDistance_);
    originFeedBackgroundView_->add_subview(locationBgView_);

    imageGridView_ = lx::View::make<KXComGridView>(lx::Rect());
    // The grid's recogniser holds the cell's own view: plain `this` never dangles.
    imageGridView_->setTapInImage(
        [this](std::shared_ptr<KXComGridViewerController> viewer, lx::ImageView& thumbnail) {
            // The delegate is asked to present the viewer. With no live delegate or no viewer, the
            // tap does nothing.
            auto target = live_delegate();
            if (!target || !viewer)
                return;
            target->customObj_clickOnImageView_complitionBlock(
                *this, thumbnail,
                [viewer](lx::ViewController& presenter) { presenter.present(viewer, true); });
        });
    originFeedBackgroundView_->add_subview(imageGridView_);

    dateLabel_ = lx::View::make<lx::Label>(lx::Rect(0, 0, 0, kDateHeight));
    dateLabel_->set_font(KXComResources::font(10));
    dateLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    feedBgView_->add_subview(dateLabel_);

    bottomMenuBgView_ = lx::View::make(lx::Rect(0, 0, kMenuWidth, kMenuHeight));
    forwardButton_ = menu_button("kx_micro_forward_normal");
    likeButton_ = menu_button("kx_micro_like_normal");
    commentButton_ = menu_button("kx_micro_comment_normal");
    moreButton_ = menu_button({});
    moreButton_->set_title("···");
    // Four equal slots across the 200-wide bar: x = 0, 50, 100 and 150.
    double slot = kMenuWidth / 4;
    int index = 0;
    for (const auto& button : {forwardButton_, likeButton_, commentButton_, moreButton_}) {
        button->set_frame(lx::Rect(slot * index++, 0, slot, kMenuHeight));
        bottomMenuBgView_->add_subview(button);
    }
    feedBgView_->add_subview(bottomMenuBgView_);

    // The recognisers and handlers live in the cell's own views: plain `this` never dangles.
    add_tap(portrait_, [this] { didTapPortrait(); });
    // The author's name leads to the author as the portrait does.
    add_tap(nameLabel_, [this] { didTapPortrait(); });
    // Taps on the panel are reported as grid taps.
    add_tap(originFeedBackgroundView_, [this] { tapOnImageGridView(); });
    add_tap(locationBgView_, [this] { onClicLocation(); });
    // A tap on the card opens the post's detail.
    add_tap(feedBgView_, [this] { goToFeedDetaiView(); });
    hook_text_view(feedStyleView_);
    hook_text_view(originFeedStyleView_);
    // Wraps a send into a button action. The action looks the delegate up at tap time and sends
    // only while both the delegate and a feed are present.
    auto report = [this](auto send) {
        return [this, send](lx::Control&) {
            if (auto target = live_delegate(); target && feed_)
                send(*target);
        };
    };
    forwardButton_->add_action(lx::ControlEventTouchUpInside, report([this](auto& d) {
                                   d.customObj_clickOnForward(*this, feed_);
                               }));
    likeButton_->add_action(lx::ControlEventTouchUpInside,
                            report([this](auto& d) { d.customObj_clickOnLikeFeed(*this, feed_); }));
    commentButton_->add_action(lx::ControlEventTouchUpInside, report([this](auto& d) {
                                   d.customObj_clickOnComment_feed(*this, nullptr, feed_);
                               }));
    moreButton_->add_action(lx::ControlEventTouchUpInside, report([this](auto& d) {
                                d.customObj_clikeOnMoreButton(*this, *moreButton_);
                            }));

    // Created after the card exists, since the medal row is built against the card.
    medals_ = std::make_unique<KXComMedalRow>(*feedBgView_);
}

void KXComFeedsTableViewCell::hook_text_view(const std::shared_ptr<KXComMutiStyleTextView>& view) {
    // The tapped view is passed along, so a tap on plain text can tell the main text from the
    // forwarded text.
    view->setClickOnlinkText(
        [this](KXComMutiStyleTextView& tapped, const std::shared_ptr<KXComMutiTextRun>& run) {
            clickInTextView_mutiTextRun(tapped, run);
        });
}

void KXComFeedsTableViewCell::reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(
    const std::shared_ptr<KXComFeedStyle>& style,
    double table_width,
    const lx::IndexPath& index_path) {
    // The content view takes the table's width once the table lays the row out.
    KXComFeedCard::place(*feedBgView_, cellBgViewTopEdge, table_width, style->totalHeight() - 5);
    feed_ = style->feed();
    indexPath_ = index_path;
    // Must run before the menu step, because it sets the date label's frame that the menu is
    // placed against.
    reloadDetaiViewWithFeedStyle_viewWidth(style, table_width);
    if (!feed_)
        return;
    // The icon follows the liked flag; when the resource is missing, the button's image is left
    // unchanged.
    if (auto image = KXComResources::image(feed_->liked ? "kx_micro_like_highlight"
                                                        : "kx_micro_like_normal"))
        likeButton_->set_image(image);
    reloadMenuBgViewWithFeed_originHeigt(*feed_, dateLabel_->frame().y());
    // Depends on the status order: DeletedByAuthor and every status after it hide the menu.
    bottomMenuBgView_->set_hidden(feed_->status >= CommunityFeed::DeletedByAuthor);
}

void KXComFeedsTableViewCell::reloadDetaiViewWithFeedStyle_viewWidth(
    const std::shared_ptr<KXComFeedStyle>& style,
    double) {
    feedStyle_ = style;
    feed_ = style->feed();
    subViewWidth_ = style->subViewWidth();
    // Cards drawn for an earlier feed are found by tag and removed, so a reused row never shows
    // two. With no feed, the method stops after this and leaves the other views as they were.
    if (auto old = feedBgView_->view_with_tag(kFeedCardTag))
        old->remove_from_superview();
    if (auto old = originFeedBackgroundView_->view_with_tag(kOriginCardTag))
        old->remove_from_superview();
    if (!feed_)
        return;

    const auto& author = feed_->creator;
    nameLabel_->set_text(author ? author->name : "");
    reloadAvatarImageViewWithFeed(*feed_);

    // Public mark for type 1, elite mark for tag 1, and the pinned mark as the style decides.
    publicImage_->set_hidden(feed_->type != 1);
    topImage_->set_hidden(!style->isShowTopIamge());
    eletImage_->set_hidden(feed_->tag != 1);
    // Marks run right to left from the card's width. For a 355-wide card, marks_x is 317, the
    // pinned mark sits at 279 and the public mark at 241. The elite mark goes at 317 beside a
    // shown pinned mark, or takes 279 when the pinned mark is hidden.
    double marks_x = feedBgView_->bounds().width() - kMarkWidth - 10;
    topImage_->set_frame(
        lx::Rect(marks_x - kMarkWidth - 10, kPortraitTop + 2, kMarkWidth, kMarkHeight));
    publicImage_->set_frame(topImage_->frame().translated(-(kMarkWidth + 10), 0));
    lx::Rect elite = eletImage_->frame();
    elite.origin = {
        topImage_->is_hidden() ? topImage_->frame().x() : topImage_->frame().max_x() + 10,
        topImage_->frame().y()};
    eletImage_->set_frame(elite);

    // Medals of the previous feed are cleared before the new request. The request gets the cell
    // through shared_from_this, so the cell must already be held by a shared pointer.
    medals_->clear();
    if (author)
        medals_->request(*author,
                         std::static_pointer_cast<KXComFeedsTableViewCell>(shared_from_this()));

    // y runs down the main column. The name ends at 36, so the text starts at 46 plus
    // cellSubViewTopEdge.
    double y = nameLabel_->frame().max_y() + 10 + cellSubViewTopEdge;
    reloadFeedTextViewWithFeed_originHeigt(y);
    y += feedStyleView_->frame().height();
    // A structured-post card goes under the text, at the text's x, in a height the style computes.
    if (style->dic_dolm_feed()) {
        double height = style->get_dolm_heigh(*style->dic_dolm_feed());
        add_card(*style->dic_dolm_feed(), *feedBgView_,
                 lx::Rect(feedStyleView_->frame().x(), y, style->subViewWidth(), height),
                 kFeedCardTag);
        y += height;
    }

    // panel is the running height inside the panel. With a forward, it starts below the forwarded
    // text, which sits 11 from the panel's top.
    double panel = 0;
    if (style->originFeed()) {
        originFeedStyleView_->set_hidden(false);
        reloadOriginFeedTextViewWithFeed_originHeigt();
        panel = originFeedStyleView_->frame().height() + 11;
        originFeedBackgroundView_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
        if (style->dic_dolm_feed_org()) {
            double height = style->get_dolm_heigh(*style->dic_dolm_feed_org());
            add_card(
                *style->dic_dolm_feed_org(), *originFeedBackgroundView_,
                lx::Rect(originFeedStyleView_->frame().x(), panel, style->subViewWidth(), height),
                kOriginCardTag);
            panel += height;
        }
    } else {
        // Without a forward, the panel turns white and its rows start at 0.
        originFeedBackgroundView_->set_background_color(lx::Color::white(1));
        originFeedStyleView_->set_hidden(true);
    }

    // One inset keeps the forwarded text, the place row and the grid aligned, each 2 x inset
    // narrower than the panel.
    double inset = style->imageGridViewOriginX();
    if (const auto& place = style->locationModel()) {
        locationLabel_->set_text(place->name);
        // The place row sits 6 below the content above it, and the panel grows by 27.
        lx::Rect row(inset, panel + 6, subViewWidth_ - 2 * inset, kLocationHeight);
        locationBgView_->set_frame(row);
        locationLabel_->set_frame(lx::Rect(0, 0, row.width(), kLocationHeight));
        locationBgView_->set_hidden(false);
        panel += 6 + kLocationHeight;
    } else {
        locationBgView_->set_hidden(true);
    }
    // A negative distance hides the distance label. Otherwise the label takes the row's last 60,
    // and the place label shrinks to the rest less 6.
    if (feed_->distance < 0) {
        locationDistance_->set_hidden(true);
    } else {
        lx::Rect row = locationBgView_->bounds();
        locationDistance_->set_text(
            distanceTextFromNumber(static_cast<std::int64_t>(feed_->distance)));
        locationDistance_->set_frame(
            lx::Rect(row.width() - kDistanceWidth, 0, kDistanceWidth, kLocationHeight));
        lx::Rect label = locationLabel_->frame();
        label.size.width = row.width() - kDistanceWidth - 6;
        locationLabel_->set_frame(label);
        locationDistance_->set_line_break_mode(lx::LineBreakMode::TruncateMiddle);
        locationDistance_->set_hidden(false);
    }

    // The grid sits 4 below the panel's content; the panel then grows by the grid's height plus
    // 11.
    if (!style->imageModels().empty()) {
        reloadGridViewWithFeed_originHeigt_imagesArr_originX(panel + 4, style->imageModels(),
                                                             inset);
        panel += 4 + style->imagesViewHeight() + 7;
    } else {
        imageGridView_->set_hidden(true);
    }

    // The panel's height is the sum of the steps above, or 0 when the post has none of its parts.
    originFeedBackgroundView_->set_frame(
        lx::Rect(style->subViewOriginX(), y, subViewWidth_, panel));
    dateLabel_->set_text(style->dateString());
    // The date sits 6 below the panel (10 - 4).
    dateLabel_->set_frame(
        lx::Rect(style->subViewOriginX(), y + panel + 10 - 4, subViewWidth_, kDateHeight));
    lx::Rect cell = frame();
    cell.size.height = style->totalHeight();
    set_frame(cell);
    // Medals are laid out last, after the name and the marks have their frames.
    layoutMedalViews();
}

void KXComFeedsTableViewCell::reloadAvatarImageViewWithFeed(const CommunityFeed& feed) {
    // Gender 0, or no author, gives the female placeholder; any other value gives the male one. No
    // author also gives an empty URL.
    int gender = feed.creator ? feed.creator->gender : 0;
    portrait_->setPlaceholderImage(KXComResources::image(gender ? "male" : "female"));
    portrait_->setImageURL(feed.creator ? feed.creator->iconUrlStrWithType(0) : "");
}

void KXComFeedsTableViewCell::reloadFeedTextViewWithFeed_originHeigt(double y) {
    // Without a text model, the view gets height 0 and an empty text, so a reused row shows
    // nothing of the last post.
    const auto& model = feedStyle_->feedStyleTextModel();
    double height = model ? model->textSize().height : 0;
    feedStyleView_->set_frame(lx::Rect(feedStyle_->subViewOriginX(), y, subViewWidth_, height));
    if (model)
        feedStyleView_->setMutiStyleTextViewWithMutiText(*model);
    else
        feedStyleView_->setMutiStyleTextViewWithMutiText(KXComMutiText());
}

void KXComFeedsTableViewCell::reloadOriginFeedTextViewWithFeed_originHeigt() {
    const auto& model = feedStyle_->originFeedStyleTextModel();
    double x = feedStyle_->imageGridViewOriginX();
    // The forwarded text starts 11 into the panel and is inset on both sides by the grid's x.
    originFeedStyleView_->set_frame(
        lx::Rect(x, 11, subViewWidth_ - 2 * x, model ? model->textSize().height : 0));
    if (model)
        originFeedStyleView_->setMutiStyleTextViewWithMutiText(*model);
}

void KXComFeedsTableViewCell::reloadGridViewWithFeed_originHeigt_imagesArr_originX(
    double y,
    const std::vector<CommunityImageUrl>& images,
    double x) {
    // Shown again here, because the reload hides the grid for posts without pictures.
    imageGridView_->set_hidden(false);
    // The grid sizes its thumbnails from its width and then grows to the rows it shows.
    imageGridView_->set_frame(
        lx::Rect(x, y, subViewWidth_ - 2 * x, feedStyle_->imagesViewHeight()));
    imageGridView_->setImages_placeholder_cellPad(
        images, KXComResources::image("image-placeholder"), kGridPad);
}

void KXComFeedsTableViewCell::reloadMenuBgViewWithFeed_originHeigt(const CommunityFeed& feed,
                                                                   double y) {
    // The titles are the three counts. The bar is right-aligned 10 in from the card's edge and
    // placed 1.5 below the date's top.
    forwardButton_->set_title(countTextFromNumber(feed.forward_count));
    likeButton_->set_title(countTextFromNumber(feed.likes_count));
    commentButton_->set_title(countTextFromNumber(feed.comments_count));
    lx::Rect menu = bottomMenuBgView_->frame();
    menu.origin = {feedBgView_->bounds().width() - kMenuWidth - 10, y + 1.5};
    bottomMenuBgView_->set_frame(menu);
}

void KXComFeedsTableViewCell::didTapPortrait() {
    // Ignored when no feed is set; otherwise the creator, which may be null, is reported.
    if (feed_)
        turnToUserCenterWithUser(feed_->creator);
}

void KXComFeedsTableViewCell::clickInTextView_mutiTextRun(
    KXComMutiStyleTextView& view,
    const std::shared_ptr<KXComMutiTextRun>& run) {
    // Link kinds are checked in this order by dynamic type. A tap on plain text, or a null run,
    // opens the detail of whichever text view was tapped: main or forwarded.
    KXComMutiTextRun* tapped = run.get();
    if (dynamic_cast<KXComMutiTextRunClickUser*>(tapped))
        clickInUserWithUserNameString(run->text());
    else if (dynamic_cast<KXComMutiTextRunTopic*>(tapped))
        clickInTopicWithTopicNameString(run->text());
    else if (dynamic_cast<KXComMutiTextRunURL*>(tapped))
        clickInUrl(run->text());
    else if (&view == feedStyleView_.get())
        goToFeedDetailView();
    else if (&view == originFeedStyleView_.get())
        goToForwardDetailView();
}

KXComFeedTapReports KXComFeedsTableViewCell::reports() {
    // A new report object is made for each tap, holding the delegate as of now and the current
    // feed.
    return KXComFeedTapReports(*this, live_delegate(), feed_);
}

void KXComFeedsTableViewCell::clickInUrl(const std::string& url) {
    reports().clickInUrl(url);
}

void KXComFeedsTableViewCell::clickInUserWithUserNameString(const std::string& mention) {
    reports().clickInUserWithUserNameString(mention);
}

void KXComFeedsTableViewCell::clickInTopicWithTopicNameString(const std::string& mention) {
    reports().clickInTopicWithTopicNameString(mention);
}

std::shared_ptr<KXComFeedsTableViewCell> KXComFeedsTableViewCell::dequeue(lx::TableView& table) {
    // A reusable row of another class, or no row at all, yields a new cell.
    if (auto cell = std::dynamic_pointer_cast<KXComFeedsTableViewCell>(
            table.dequeue_reusable_cell(kReuseIdentifier)))
        return cell;
    return lx::View::make<KXComFeedsTableViewCell>();
}

void KXComFeedsTableViewCell::turnToUserCenterWithUser(const std::shared_ptr<CommunityUser>& user) {
    reports().turnToUserCenterWithUser(user);
}

void KXComFeedsTableViewCell::goToForwardDetailView() {
    reports().goToForwardDetailView();
}

void KXComFeedsTableViewCell::goToFeedDetailView() {
    reports().goToFeedDetailView();
}

void KXComFeedsTableViewCell::goToFeedDetaiView() {
    // The card's tap handler uses this spelling; the method only forwards.
    goToFeedDetailView();
}

void KXComFeedsTableViewCell::tapOnImageGridView() {
    reports().tapOnImageGridView();
}

void KXComFeedsTableViewCell::onClicLocation() {
    // Reported only while the delegate is alive and a feed is set; unlike the other taps, this one
    // does not go through the report object.
    if (auto target = live_delegate(); target && feed_)
        target->customObj_clickOnLocationText(*this, feed_);
}
