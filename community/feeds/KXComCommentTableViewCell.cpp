/*
 * Builds and fills a comment row: a round portrait, the author's name and time, a like button with
 * its count, the comment's styled text, and an optional grid of images below the text. The
 * constructor lays out every view for a given width. reloadWithComment_commentStyleView then fills
 * the views from a comment and its prepared styled text. Taps on the portrait, on links, on images
 * and on the like button go to the weak delegate. clickOnUserportrait and clickOnCommentContent
 * hand the whole comment to the owner.
 */
#include "community/feeds/KXComCommentTableViewCell.h"

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/feeds/KXComMutiTextRunClickUser.h"
#include "community/feeds/KXComMutiTextRunURL.h"
#include "community/foundation/KXComGridView.h"
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityUser.h"

namespace {

constexpr double kPortraitSide = 35;
// The name line leaves this much free at its right end, where the like button sits.
constexpr double kLikeColumn = 75;
// The vertical space between the bottom of the text and the top of the image grid.
constexpr double kImageGap = 8;
// One row of thumbnails: 3 + (3 + 78) = 84 high in a grid 3 x 78 + 2 x 3 wide.
constexpr double kImageHeight = 84;
constexpr double kImageWidth = 240;

// Turns user interaction on before adding the recogniser, so a view that had it off still reports
// taps.
void add_tap(lx::View& view, std::function<void()> action) {
    view.set_user_interaction_enabled(true);
    view.add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [action = std::move(action)](lx::GestureRecognizer&) { action(); }));
}

}  // namespace

KXComCommentTableViewCell::KXComCommentTableViewCell(double width)
    : KXComTableViewCell(lx::TableViewCellStyle::Default, kReuseIdentifier) {
    // The frame gives the cell its width before awakeFromNib places the subviews. The height of
    // 100 is only a starting value.
    set_frame(lx::Rect(0, 0, width, 100));
    awakeFromNib(width);
}

void KXComCommentTableViewCell::awakeFromNib(double width) {
    auto content = content_view();
    portrait_ =
        KXComImageView::imageViewClassName()(lx::Rect(15, 11, kPortraitSide, kPortraitSide));
    // The portrait passes null, so tapOnUser falls back to the comment's creator.
    add_tap(*portrait_, [this] { tapOnUser(nullptr); });
    content->add_subview(portrait_);
    // A tap on the content view reports the whole comment through tapOnCommentContent.
    add_tap(*content, [this] { tapOnCommentContent(); });

    // The name and the time share one column from kTextX up to kLikeColumn points short of the
    // right edge. For example, a width of 375 gives 300 - kTextX points.
    const double column = width - kTextX - kLikeColumn;
    nameLabel_ = lx::View::make<lx::Label>(lx::Rect(kTextX, 12, column, 18));
    nameLabel_->set_font(KXComResources::font(14));
    nameLabel_->set_text_color(KXComTools::colorWithHexString("#999999"));
    timeLabel_ = lx::View::make<lx::Label>(lx::Rect(kTextX, 32, column, 12));
    timeLabel_->set_font(KXComResources::font(9));
    timeLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    commentTextView_ =
        lx::View::make<KXComMutiStyleTextView>(lx::Rect(kTextX, kTextTop, width - 70, 0));
    commentTextView_->set_background_color(lx::Color::clear());
    commentImageView_ = lx::View::make<KXComGridView>(
        lx::Rect(kTextX, kTextTop + kImageGap, kImageWidth, kImageHeight));
    // The grid stays hidden until a comment with image URLs is loaded.
    commentImageView_->set_hidden(true);

    // The button (width - 70 to width - 40) and the count (to width - 5) fit inside the 75 points
    // kept free of the name line.
    likeButton_ = lx::View::make<lx::Button>(lx::Rect(width - 70, 6, 30, 30));
    likeButton_->add_action(lx::ControlEventTouchUpInside,
                            [this](lx::Control&) { onClickLikeButton(); });
    likeCountLabel_ = lx::View::make<lx::Label>(lx::Rect(width - 40, 11, 35, 20));
    likeCountLabel_->set_font(KXComResources::font(9));
    for (const std::shared_ptr<lx::View>& view :
         {std::static_pointer_cast<lx::View>(nameLabel_),
          std::static_pointer_cast<lx::View>(timeLabel_),
          std::static_pointer_cast<lx::View>(commentTextView_),
          std::static_pointer_cast<lx::View>(commentImageView_),
          std::static_pointer_cast<lx::View>(likeButton_),
          std::static_pointer_cast<lx::View>(likeCountLabel_)})
        content->add_subview(view);
    set_background_color(lx::Color::white());
    // Clipping keeps the grid, which is placed below the text, from drawing past the bottom of a
    // shorter row.
    set_clips_to_bounds(true);
    setCustomLeftEdge(15);
}

void KXComCommentTableViewCell::reloadWithComment_commentStyleView(
    const std::shared_ptr<CommunityComment>& comment,
    const std::shared_ptr<KXComMutiText>& text) {
    comment_ = comment;
    // A null comment clears comment_, so the tap handlers do nothing, while every view keeps what
    // it last showed.
    if (!comment)
        return;
    const auto& creator = comment->creator;
    // A corner radius of half the width, together with clipping, makes the square portrait round.
    portrait_->set_corner_radius(portrait_->frame().width() / 2);
    portrait_->set_clips_to_bounds(true);
    portrait_->setImageURL_placeHolderImage(
        creator ? std::optional<std::string>(creator->iconUrlStrWithType(0)) : std::nullopt,
        KXComImageView::placeHolderImageGender(creator ? creator->gender : 1));
    // An empty or missing name leaves the label's earlier text in place.
    if (creator && !creator->name.empty())
        nameLabel_->set_text(creator->name);
    timeLabel_->set_text(timeTextFromDateString(comment->create_time));

    likeButton_->set_image(
        KXComResources::image(comment->liked ? "kx_micro_like_highlight" : "kx_micro_like_nomal"));
    likeCountLabel_->set_text_color(
        KXComTools::colorWithHexString(comment->liked ? "#008BEA" : "#A5A5A5"));
    likeCountLabel_->set_text(countTextFromNumber(comment->likes_count));

    // The column is worked out again from the content view's current width, which can differ from
    // the width given at construction.
    const double column = content_view()->bounds().width() - kTextX - kLikeColumn;
    for (const auto& label : {nameLabel_, timeLabel_}) {
        const lx::Rect f = label->frame();
        label->set_frame(lx::Rect(kTextX, f.y(), column, f.height()));
        label->set_background_color(lx::Color::clear());
    }

    // The text is laid out only when the comment has content and a prepared text is given.
    // Otherwise the view keeps its earlier frame and text.
    if (!comment->content.empty() && text) {
        const lx::Rect f = commentTextView_->frame();
        // Taking the height from the measured text lets the grid below be placed at the text's
        // bottom.
        commentTextView_->set_frame(lx::Rect(f.x(), f.y(), f.width(), text->textSize().height));
        commentTextView_->setMutiStyleTextViewWithMutiText(*text);
        commentTextView_->setClickOnlinkText(
            [this](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>& run) {
                // A user run reports the comment's reply_user, and a URL run reports its own text
                // as the link. Any other run counts as a tap on the comment.
                if (std::dynamic_pointer_cast<KXComMutiTextRunClickUser>(run))
                    tapOnUser(comment_ ? comment_->reply_user : nullptr);
                else if (std::dynamic_pointer_cast<KXComMutiTextRunURL>(run))
                    tapOnUrlString(run->text());
                else
                    tapOnCommentContent();
            });
    }

    // Without images, the grid is hidden and the reload ends here.
    if (comment->image_urls.empty()) {
        commentImageView_->set_hidden(true);
        return;
    }
    const lx::Rect text_frame = commentTextView_->frame();
    const lx::Rect g = commentImageView_->frame();
    // The grid's top follows the text's bottom by kImageGap. For example, text ending at y = 80
    // puts the grid at y = 88.
    commentImageView_->set_frame(
        lx::Rect(g.x(), text_frame.max_y() + kImageGap, g.width(), g.height()));
    commentImageView_->set_hidden(false);
    // 3 is passed as the cell padding, the same 3-point gap counted in kImageHeight.
    commentImageView_->setImages_placeholder_cellPad(
        comment->image_urls, KXComResources::image("kx_forum_post_default"), 3);
    commentImageView_->setTapInImage(
        [this](std::shared_ptr<KXComGridViewerController> viewer, lx::ImageView& image_view) {
            // Without a live delegate the tap does nothing. The viewer is wrapped in a block so
            // the delegate can choose the controller that presents it.
            auto target = delegate.lock();
            if (!target)
                return;
            target->customObj_clickOnImageView_complitionBlock(
                *this, image_view, [viewer](lx::ViewController& presenter) {
                    if (viewer)
                        presenter.present(viewer, true);
                });
        });
}

void KXComCommentTableViewCell::tapOnUser(const std::shared_ptr<CommunityUser>& user) {
    if (!comment_)
        return;
    // A null user, from the portrait or from a reply link with no reply_user, falls back to the
    // creator.
    auto shown = user ? user : comment_->creator;
    if (auto target = delegate.lock())
        target->customObj_clickOnUser(*this, shown);
    // The delegate is told first; then the owner's block gets the whole comment, whichever user
    // was tapped.
    if (clickOnUserportrait)
        clickOnUserportrait(comment_);
}

void KXComCommentTableViewCell::tapOnUrlString(const std::string& url) {
    if (auto target = delegate.lock())
        target->customObj_clickOnURL(*this, url);
}

void KXComCommentTableViewCell::tapOnCommentContent() {
    if (clickOnCommentContent && comment_)
        clickOnCommentContent(comment_);
}

void KXComCommentTableViewCell::onClickLikeButton() {
    // Only the delegate acts on a like. The cell does not change its button or count here; they
    // change on the next reload.
    if (!comment_)
        return;
    if (auto target = delegate.lock())
        target->customObj_clickOnLikeComment(*this, comment_);
}
