/*
 * Shapes the preview of the post a notice refers to. A post counts as removed when its status is
 * at or past deleted-by-author; it then loses its picture and its text becomes the deleted notice.
 * The text builder clips the body, marks topics and names as highlightable words, and wraps to a
 * width that depends on whether a picture takes room. layOut places the author, picture and text
 * in a row's box. mentionedUser maps a tapped run back to a user.
 */
#include "community/messages/KXComNoticePreview.h"

#include <algorithm>
#include <cfloat>

#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"

namespace {

constexpr double kPictureSide = 70;

// An absent post or an absent creator gives an empty name.
std::string author_name(const std::shared_ptr<CommunityFeed>& feed) {
    return feed && feed->creator ? feed->creator->name : std::string();
}

}  // namespace

bool KXComNoticePreview::isRemoved(const std::shared_ptr<CommunityFeed>& feed) {
    // Relies on the status order: every status from DeletedByAuthor onward counts as removed.
    return feed && feed->status >= CommunityFeed::DeletedByAuthor;
}

bool KXComNoticePreview::showsPicture(const std::shared_ptr<CommunityFeed>& feed) {
    // A removed post shows no picture, even if it still has image addresses.
    return feed && !feed->image_urls.empty() && !isRemoved(feed);
}

std::shared_ptr<KXComMutiText> KXComNoticePreview::feedText(
    const std::shared_ptr<CommunityFeed>& feed,
    double list_width,
    lx::Color color) {
    std::string text = feed && feed->text ? *feed->text : std::string();
    KXComMutiText::CheckWords words;
    if (isRemoved(feed)) {
        text = KXComResources::string("kx_com_deleteContent", "该内容已被删除");
    } else if (feed) {
        // The limit counts UTF-16 units, and the cut uses the matching byte offset, so a longer
        // text is cut to exactly kMaxTextUnits units.
        if (lx::Text::utf16_length(text) > kMaxTextUnits)
            text.resize(lx::Text::byte_offset_for_utf16(text, kMaxTextUnits));
        // Topics are marked as "#name#" and users as "@name", in the form they take in the text,
        // so those spans can be highlighted. Null entries are skipped.
        for (const auto& topic : feed->topics) {
            if (topic)
                words.push_back("#" + topic->name + "#");
        }
        for (const auto& user : feed->related_user) {
            if (user)
                words.push_back("@" + user->name);
        }
        if (feed->creator)
            words.push_back("@" + feed->creator->name);
    }
    // Wrap width is the list width less 69 when the post has no images. With images it is less 91
    // if the post was removed (the short box) and less 161 otherwise. For a 375-point list that
    // gives 306, 284 and 214.
    double width = list_width - 69;
    if (feed && !feed->image_urls.empty())
        width = isRemoved(feed) ? list_width - 91 : list_width - 161;
    // The height is unbounded so the text measures its full height, in a 12-point font with a line
    // space of 2.
    return KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
        lx::Size(width, FLT_MAX), KXComResources::font(12), text, 2, words, color);
}

lx::Size KXComNoticePreview::placeTimeLabel(lx::Label& label,
                                            const std::string& text,
                                            double row_width) {
    label.set_text(text);
    const lx::Size size = lx::TextLayout::measure_line(text, label.font());
    const double height = size.height <= 9 ? 14 : size.height + 5;
    // Right-aligned with an 11-point margin at y 19: in a 375-wide row, text 60 wide starts at x
    // 304.
    label.set_frame(lx::Rect(row_width - size.width - 11, 19, size.width, height));
    return size;
}

void KXComNoticePreview::layOut(Parts parts,
                                const std::shared_ptr<CommunityFeed>& feed,
                                lx::Rect box,
                                double content_width,
                                AuthorStyle style) {
    // Removed posts take this branch too. Author and picture are hidden, and the text fills the
    // box inside an 11-point left inset and a 12-point top inset.
    if (!feed || isRemoved(feed)) {
        // A post missing from the cache gets the short box with nothing but its (empty) text.
        parts.author.set_hidden(true);
        parts.picture.set_hidden(true);
        const double inset = 11;
        parts.text.set_frame(
            lx::Rect(box.x() + inset, box.y() + 12, box.width() - inset, box.height() - 12));
        return;
    }
    const bool picture = showsPicture(feed);
    const std::string name = author_name(feed);
    const std::string mention = "@" + name;
    // With a picture, the author takes a line of its own and has no colon. Without one, the text
    // follows "@name:" on the same line.
    const std::string author = picture ? mention : mention + ":";
    const lx::Font font = KXComResources::font(14);
    const lx::Size measured = lx::TextLayout::measure_line(author, font);
    // The author's width is capped to leave 80 points, plus the picture and a 12-point gap when
    // one shows. For 355 points of content that caps it at 275, or 193 with a picture; it is never
    // below 0.
    const double limit = picture ? content_width - 80 - kPictureSide - 12 : content_width - 80;
    const double author_width = std::max(0.0, std::min(measured.width, limit));
    // A measured line of 15 points or less gets 20; a taller one gets 5 points of padding.
    const double author_height = measured.height > 15 ? measured.height + 5 : 20;

    KXComMutiText::CheckWords words;
    // "@name" without the colon is the only highlightable word, and an empty name marks nothing.
    if (!name.empty())
        words.push_back(mention);
    // The highlighted style sets grey text and a blue highlight explicitly; the other style takes
    // the plain builder's colours.
    auto author_text =
        style == AuthorStyle::Highlighted
            ? KXComMutiText::
                  mutiTextWithSize_font_string_lineSpace_checkWords_textColor_highLightColor(
                      lx::Size(author_width, FLT_MAX), font, author, 2, words,
                      KXComTools::colorWithHexString("#666666"),
                      KXComTools::colorWithHexString("#4E7CB1"))
            : KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords(
                  lx::Size(author_width, FLT_MAX), font, author, 2, words);
    parts.author.setMutiStyleTextViewWithMutiText(*author_text);
    parts.author.set_hidden(false);

    if (picture) {
        parts.picture.set_hidden(false);
        // The picture sits 11 points into the box. Author and text start at x 92, which is 11 + 70
        // + 11, to its right.
        parts.picture.set_frame(lx::Rect(box.x() + 11, box.y() + 11, kPictureSide, kPictureSide));
        // A reused row must not keep the previous post's picture: without an address the
        // placeholder shows.
        parts.picture.setAutoStart(true);
        parts.picture.setPlaceholderImage(KXComResources::image("photox"));
        parts.picture.setImageURL(feed->image_urls.front().small_url_string);
        parts.author.set_frame(lx::Rect(box.x() + 92, box.y() + 21, author_width, author_height));
        // The text goes 10 points below the author's frame, with a fixed 28-point height.
        parts.text.set_frame(
            lx::Rect(box.x() + 92, parts.author.frame().max_y() + 10, box.width() - 92, 28));
    } else {
        parts.picture.set_hidden(true);
        parts.author.set_frame(lx::Rect(box.x() + 11, box.y() + 12, author_width, author_height));
        // Without a picture, the text starts where the author ends, on the same line and 2 points
        // lower.
        parts.text.set_frame(lx::Rect(box.x() + 11 + author_width, box.y() + 14,
                                      box.width() - 11 - author_width, author_height));
    }
}

std::shared_ptr<CommunityUser> KXComNoticePreview::mentionedUser(
    const std::shared_ptr<CommunityFeed>& feed,
    const std::shared_ptr<KXComMutiTextRun>& run) {
    if (!feed)
        return nullptr;
    // A tapped run whose text names a related user resolves to that user. No run, or no match,
    // falls back to the creator, which may itself be null.
    auto user = run ? feed->relatedUserWithUserName(run->text()) : nullptr;
    return user ? user : feed->creator;
}
