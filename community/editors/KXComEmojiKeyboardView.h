#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "community/editors/KXComEmojiPageViewDelegate.h"
#include "community/editors/KXComEmojiPictures.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace lx {
class PageControl;
class ScrollView;
}  // namespace lx
class KXComEmojiKeyboardViewDataSource;
class KXComEmojiKeyboardViewDelegate;
class KXComEmojiPageView;

// The emoji keyboard an editor puts in place of the system keyboard (as its text input's
// input view). It pages through the emoji of the built-in list "KXComSDKResources.bundle/
// EmojisList" (its "People" entry, one text of emoji separated by single blanks), 20 emoji and a
// backspace key a page, with a page control below, and reports each tapped emoji and each
// backspace to its delegate. At most the current page and its two neighbours exist as page
// views; paging reuses the one that fell out of reach, and a page turn never carries the pages
// past the one it lands on (ScrollView), so whatever the paging speed, what the pages show has
// its page view. Every key's picture is rasterised a few a frame from the keyboard's making on
// (KXComEmojiPictures), so a page that slides in copies pictures whatever the paging speed;
// every keyboard at a screen scale shares one set, kept while any of them (or an editor that
// has not made its keyboard yet, preparedPictures) holds it.
class KXComEmojiKeyboardView : public lx::View,
                               public lx::ScrollViewDelegate,
                               public KXComEmojiPageViewDelegate {
public:
    KXComEmojiKeyboardView(lx::Rect frame,
                           std::weak_ptr<KXComEmojiKeyboardViewDataSource> dataSource = {});

    // The shared keyboard with its page control and scroll view in place.
    static std::shared_ptr<KXComEmojiKeyboardView> initWithFrame_dataSource(
        lx::Rect frame,
        std::weak_ptr<KXComEmojiKeyboardViewDataSource> dataSource);
    // The keyboard as an editor's input view: the system keyboard's height across `width`,
    // reporting to `delegate`.
    static std::shared_ptr<KXComEmojiKeyboardView> inputView(
        double width,
        std::weak_ptr<KXComEmojiKeyboardViewDelegate> delegate);
    static constexpr double kInputHeight = 216;

    const char* class_name() const override { return "KXComEmojiKeyboardView"; }

    std::weak_ptr<KXComEmojiKeyboardViewDelegate> delegate;

    const std::string& category() const { return category_; }
    const std::shared_ptr<lx::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<lx::ScrollView>& emojiPagesScrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<KXComEmojiPageView>>& pageViews() const { return pageViews_; }
    // The emoji by category, read from the list on first use.
    const std::map<std::string, std::vector<std::string>>& emojis();

    static std::string categoryNameAtIndex(long index);
    // ceil(emoji / 20); the size does not change it.
    long numberOfPagesForCategory_inFrameSize(const std::string& category, lx::Size size);
    std::vector<std::string> emojiTextsForCategory_fromIndex_toIndex(const std::string& category,
                                                                     size_t from,
                                                                     size_t to);

    // The emoji list file in the bundle's resource folder.
    static std::string emojiListPath();
    // The shared pictures of the keys a keyboard with no data source shows, asked for now: what
    // an editor that makes its keyboard only when it is first shown holds from its loading, so
    // that the keyboard finds them made.
    static std::shared_ptr<KXComEmojiPictures> preparedPictures();

    void layout_subviews() override;
    void scroll_view_did_scroll(lx::ScrollView& scrollView) override;
    void emojiPageView_didUseEmoji(KXComEmojiPageView& page, const std::string& emoji) override;
    void emojiPageViewDidPressBackSpace(KXComEmojiPageView& page) override;

    static constexpr long kEmojisPerPage = 20;
    // The bundled emoji list is half a kilobyte; a longer one is read as none.
    static constexpr std::size_t kMaxEmojiListBytes = 64 * 1024;
    static constexpr std::uint64_t kRows = 3;
    static constexpr std::uint64_t kColumns = 7;
    static constexpr double kKeyWidth = 53;
    static constexpr double kKeyHeight = 50;

private:
    // The emoji by category as the list file gives them; none when it is missing or unreadable.
    static std::map<std::string, std::vector<std::string>> readEmojis();
    void setUp();
    void makePictures();
    void rasteriseAll();
    long defaultSelectedCategory() const;
    long pageCount();
    void setPage(long page);
    void setEmojiPageViewInScrollView_atIndex(long index);
    bool requireToSetPageViewForIndex(long index) const;
    std::shared_ptr<KXComEmojiPageView> usableEmojiPageView();
    std::shared_ptr<KXComEmojiPageView> synthesizeEmojiPageView();
    void purgePageViews();
    void pageControlTouched();
    lx::Rect pageControlFrame(long pages) const;

    std::weak_ptr<KXComEmojiKeyboardViewDataSource> dataSource_;
    std::map<std::string, std::vector<std::string>> emojis_;
    bool emojisLoaded_ = false;
    std::string category_;
    std::shared_ptr<lx::PageControl> pageControl_;
    std::shared_ptr<lx::ScrollView> scrollView_;
    std::vector<std::shared_ptr<KXComEmojiPageView>> pageViews_;
    std::shared_ptr<KXComEmojiPictures> pictures_;
    KXComEmojiPictures::Listening listening_;
};
