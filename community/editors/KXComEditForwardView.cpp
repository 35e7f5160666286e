/*
 * Fills the forward panel. Both reload methods first call startFilling, which removes the previous
 * views and, given a URL, places a new picture. It returns the picture's width, so the texts start
 * 26 points past it and end 15 points before the right edge (width - 41 - picture). makeTextView
 * builds each text as a read-only, non-scrolling KXComEditTextView that highlights the check words
 * and post patterns, then repaints it one plain colour. contentHeight sizes the content view so
 * that its clipping never shows part of a line.
 */
#include "community/editors/KXComEditForwardView.h"

#include "community/editors/KXComEditTextView.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/TextLayout.h"

KXComEditForwardView::KXComEditForwardView(lx::Rect frame) : lx::ImageView(frame) {
    set_user_interaction_enabled(true);
}

void KXComEditForwardView::reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
    const std::string& creator,
    const std::string& content,
    const std::vector<std::string>& checkWords,
    const std::optional<std::string>& urlString) {
    const double width = bounds().width();
    // With a picture on a 345-wide panel, the texts sit at x 97 and are 233 wide. Without one,
    // they sit at x 26 and are 304 wide.
    const double picture = startFilling(urlString);

    const lx::Font creatorFont = KXComResources::font(14);
    forwardCreatorEditTextView_ =
        makeTextView(lx::Rect(picture + 26, 15, width - 41 - picture, 25), checkWords, creatorFont,
                     creator, KXComTools::colorWithHexString("#666666"));
    // The line stands inside the text view's insets: the view grows to hold it whole.
    const double creatorHeight =
        lx::TextLayout::measure_line(creator, creatorFont).height + 2 * lx::TextView::kInset;
    if (forwardCreatorEditTextView_->frame().height() < creatorHeight) {
        lx::Rect f = forwardCreatorEditTextView_->frame();
        forwardCreatorEditTextView_->set_frame(lx::Rect(f.x(), f.y(), f.width(), creatorHeight));
    }
    const lx::Font contentFont = KXComResources::font(12);
    const double contentWidth = width - 41 - picture;
    forwardEditTextView_ =
        makeTextView(lx::Rect(picture + 26, forwardCreatorEditTextView_->frame().height() + 20,
                              contentWidth, contentHeight(content, contentFont, contentWidth)),
                     checkWords, contentFont, content, KXComTools::colorWithHexString("#A5A5A5"));
}

void KXComEditForwardView::reloadViewsWithText_checkWords_urlString(
    const std::string& text,
    const std::vector<std::string>& checkWords,
    const std::optional<std::string>& urlString) {
    const double picture = startFilling(urlString);
    // Text-only mode keeps no author line; startFilling has already taken the old one off the
    // panel.
    forwardCreatorEditTextView_ = nullptr;
    const lx::Font font = KXComResources::font(12);
    const double textWidth = bounds().width() - 41 - picture;
    forwardEditTextView_ =
        makeTextView(lx::Rect(picture + 26, 15, textWidth, contentHeight(text, font, textWidth)),
                     checkWords, font, text, KXComTools::colorWithHexString("#A5A5A5"));
}

double KXComEditForwardView::startFilling(const std::optional<std::string>& urlString) {
    set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    for (const auto& view : std::initializer_list<std::shared_ptr<lx::View>>{
             forwardImageView_, forwardCreatorEditTextView_, forwardEditTextView_})
        if (view)
            view->remove_from_superview();

    if (urlString) {
        forwardImageView_ =
            KXComImageView::imageViewClassName()(lx::Rect(15, 11, kPictureSide, kPictureSide));
        forwardImageView_->set_background_color(lx::Color::clear());
        forwardImageView_->setAutoStart(true);
        forwardImageView_->setImageURL_placeHolderImage(*urlString,
                                                        KXComResources::image("photox"));
        add_subview(forwardImageView_);
        return kPictureSide;
    }
    // Without a URL, the earlier picture view is already off the panel but is still held; its
    // frame is only emptied.
    if (forwardImageView_)
        forwardImageView_->set_frame(lx::Rect());
    return 0;
}

double KXComEditForwardView::contentHeight(const std::string& content,
                                           const lx::Font& font,
                                           double viewWidth) {
    // The text view draws inside its insets and clips there: a content longer than the view
    // shows the whole lines that fit, never the top of one more.
    const double inset = 2 * lx::TextView::kInset;
    const double textWidth = viewWidth - inset;
    // An empty content gives 0 lines. The loop then does not run, and the view keeps the full 40.
    const int lines = lx::TextLayout::line_count(content, font, textWidth);
    int shown = lines;
    // The loop drops lines until the shown ones fit inside 40 less both insets. It stops at one
    // line even if that line alone is taller.
    while (shown > 1 &&
           lx::TextLayout::measure(content, font, textWidth, shown).height > kContentHeight - inset)
        --shown;
    if (shown == lines)
        return kContentHeight;
    // The lines that fit, plus both insets, is never more than 40 once at least two lines were
    // dropped to fit.
    return lx::TextLayout::measure(content, font, textWidth, shown).height + inset;
}

std::shared_ptr<KXComEditTextView> KXComEditForwardView::makeTextView(
    lx::Rect frame,
    const std::vector<std::string>& checkWords,
    const lx::Font& font,
    const std::string& text,
    lx::Color colour) {
    auto view = KXComEditTextView::initWithFrame_checkWords_regularExStrArray(
        frame, checkWords, KXComEditTextView::postPatterns());
    view->set_scroll_enabled(false);
    view->set_background_color(lx::Color::clear());
    view->checkWords = checkWords;
    view->set_font(font);
    view->set_text(text);
    view->set_editable(false);
    // The panel shows the text as it stands: the maximum cuts only what users type.
    view->maxTextLenght = 0;
    // Runs the change handling once, which draws the highlights for the text just set.
    view->updateEditTextView();
    add_subview(view);
    // The plain colour comes after the highlighting and covers it, as on the phone.
    view->set_text_color(colour);
    return view;
}
