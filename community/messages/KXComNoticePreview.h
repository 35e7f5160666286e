#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

class CommunityFeed;
class CommunityRemoteImageView;
class CommunityUser;
class KXComMutiStyleTextView;
class KXComMutiText;
class KXComMutiTextRun;
namespace lx {
class Label;
}

// The grey post preview that the comment and like notice rows share: its text as the lists lay
// it out, its height, and where the author, the first picture and the text go inside it.
// Class operations only; main thread.
class KXComNoticePreview {
public:
    KXComNoticePreview() = delete;

    // The views of a row's preview box.
    struct Parts {
        KXComMutiStyleTextView& author;
        CommunityRemoteImageView& picture;
        KXComMutiStyleTextView& text;
    };
    // The comment rows colour the author; the like rows draw it in the default colours.
    enum class AuthorStyle { Highlighted, Plain };

    // The preview box: 92 points for a live post with pictures, else 37.
    static constexpr double kTallBoxHeight = 92;
    static constexpr double kShortBoxHeight = 37;
    // Longer post texts are cut to this many UTF-16 units before they are laid out.
    static constexpr size_t kMaxTextUnits = 5000;

    // A post with status 2 or more counts as removed.
    static bool isRemoved(const std::shared_ptr<CommunityFeed>& feed);
    // Whether the box shows the post's first picture: a live post with pictures.
    static bool showsPicture(const std::shared_ptr<CommunityFeed>& feed);

    // The post's rich text for a row of a list `list_width` wide: the removed-post text for a
    // removed post, else its text (cut) with its topics, mentions and author marked.
    static std::shared_ptr<KXComMutiText> feedText(const std::shared_ptr<CommunityFeed>& feed,
                                                   double list_width,
                                                   lx::Color color);

    // Puts the time text right-aligned 11 points inside `row_width` and answers its size.
    static lx::Size placeTimeLabel(lx::Label& label, const std::string& text, double row_width);

    // Lays the author, picture and text out inside `box` of a row whose content view is
    // `content_width` wide. A picture that the post lacks shows the placeholder, never the
    // picture of the row's previous post.
    static void layOut(Parts parts,
                       const std::shared_ptr<CommunityFeed>& feed,
                       lx::Rect box,
                       double content_width,
                       AuthorStyle style);

    // The user a tapped mention names: the post's mentioned user of that name, else its author.
    static std::shared_ptr<CommunityUser> mentionedUser(
        const std::shared_ptr<CommunityFeed>& feed,
        const std::shared_ptr<KXComMutiTextRun>& run);
};
