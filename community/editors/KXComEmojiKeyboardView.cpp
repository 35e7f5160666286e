/*
 * Builds the emoji keyboard and runs its paging. setUp picks the starting category, takes the
 * picture set shared at the screen scale and asks it for that category's emoji, then adds the page
 * control and a paging scroll view that reports to the keyboard. layout_subviews sizes both to the
 * bounds, drops every page view and rebuilds the current page and its neighbours; scrolling then
 * moves the current page and fills in its neighbours, reusing a page view that is far from the
 * current page. Emoji are read from the list file once per keyboard; key taps pass through to the
 * weak delegate, and each arriving picture batch is shown on every page view.
 */
#include "community/editors/KXComEmojiKeyboardView.h"

#include <algorithm>
#include <cmath>

#include "community/editors/KXComEmojiKeyboardViewDataSource.h"
#include "community/editors/KXComEmojiKeyboardViewDelegate.h"
#include "community/editors/KXComEmojiPageView.h"
#include "community/editors/KXComEmojiPictures.h"
#include "community/foundation/KXComResources.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {

// The pieces of `text` between single blanks, in order; an empty piece stays a piece, but an
// empty text has none.
std::vector<std::string> split_at_blanks(const std::string& text) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    size_t start = 0;
    while (true) {
        const size_t blank = text.find(' ', start);
        // When no blank is left, blank is npos, so blank - start wraps and substr takes the rest:
        // "a b" gives "a" then "b", and "a  b" gives "a", "" and "b".
        pieces.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return pieces;
}

}  // namespace

KXComEmojiKeyboardView::KXComEmojiKeyboardView(
    lx::Rect frame,
    std::weak_ptr<KXComEmojiKeyboardViewDataSource> dataSource)
    : lx::View(frame), dataSource_(std::move(dataSource)) {}

// setUp runs only after make has returned the keyboard in a shared pointer, because it calls
// weak_from_this and shared_from_this.
std::shared_ptr<KXComEmojiKeyboardView> KXComEmojiKeyboardView::initWithFrame_dataSource(
    lx::Rect frame,
    std::weak_ptr<KXComEmojiKeyboardViewDataSource> dataSource) {
    auto keyboard = lx::View::make<KXComEmojiKeyboardView>(frame, std::move(dataSource));
    keyboard->setUp();
    return keyboard;
}

std::shared_ptr<KXComEmojiKeyboardView> KXComEmojiKeyboardView::inputView(
    double width,
    std::weak_ptr<KXComEmojiKeyboardViewDelegate> delegate) {
    // With no data source the starting category is index 0, "People".
    auto keyboard = initWithFrame_dataSource(lx::Rect(0, 0, width, kInputHeight), {});
    keyboard->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    keyboard->delegate = std::move(delegate);
    return keyboard;
}

void KXComEmojiKeyboardView::setUp() {
    set_background_color(lx::Color::white());
    // An index outside 0 to 4 gives an empty name, which matches no emoji and so gives zero pages.
    category_ = categoryNameAtIndex(defaultSelectedCategory());
    makePictures();
    rasteriseAll();

    pageControl_ = lx::View::make<lx::PageControl>();
    pageControl_->set_user_interaction_enabled(true);
    pageControl_->set_hides_for_single_page(true);
    pageControl_->set_current_page(0);
    pageControl_->set_current_page_indicator_tint_color(lx::Color::white(1.0 / 3));
    pageControl_->set_page_indicator_tint_color(lx::Color::white(2.0 / 3));
    pageControl_->set_number_of_pages(static_cast<int>(pageCount()));
    // Sized for three pages for now; layout_subviews sizes it again for the real count.
    pageControl_->set_frame(pageControlFrame(3));
    std::weak_ptr<lx::View> weak = weak_from_this();
    // The action captures a weak reference, so the page control does not keep the keyboard alive.
    pageControl_->add_action(lx::ControlEventValueChanged, [weak](lx::Control&) {
        if (auto self = std::static_pointer_cast<KXComEmojiKeyboardView>(weak.lock()))
            self->pageControlTouched();
    });
    add_subview(pageControl_);

    const double controlHeight = pageControl_->frame().height();
    // The scroll view takes the height left above the page control.
    scrollView_ = lx::View::make<lx::ScrollView>(
        lx::Rect(0, 0, bounds().width(), bounds().height() - controlHeight));
    scrollView_->set_paging_enabled(true);
    scrollView_->set_shows_horizontal_scroll_indicator(false);
    scrollView_->set_shows_vertical_scroll_indicator(false);
    // As the scroll view's delegate, the keyboard follows the page in scroll_view_did_scroll.
    scrollView_->set_delegate(std::static_pointer_cast<KXComEmojiKeyboardView>(shared_from_this()));
    add_subview(scrollView_);
}

void KXComEmojiKeyboardView::makePictures() {
    pictures_ = KXComEmojiPictures::shared(lx::Screen::scale());
    std::weak_ptr<lx::View> weak = weak_from_this();
    // The listening lasts as long as listening_ does, so it ends with the keyboard. Each batch
    // refreshes every page view from all pictures kept so far, not just the new batch.
    listening_ = pictures_->listen([weak](const KXComEmojiPictures::Batch&) {
        if (auto self = std::static_pointer_cast<KXComEmojiKeyboardView>(weak.lock())) {
            for (const auto& page : self->pageViews_)
                page->showPictures(*self->pictures_);
        }
    });
}

void KXComEmojiKeyboardView::rasteriseAll() {
    // Editors make their keyboard as they load, well before a player can open it, so every
    // page's pictures are ready before any page can be reached, at any paging speed; the first
    // pages first, in the order paging reaches them. Those another keyboard asked for already
    // are made once.
    const auto found = emojis().find(category_);
    // A category with no emoji asks for nothing. The pictures are handed over 20 at a time, one
    // page's worth.
    if (found != emojis().end())
        pictures_->rasterise(found->second, kEmojisPerPage);
}

lx::Rect KXComEmojiKeyboardView::pageControlFrame(long pages) const {
    const lx::Size size = lx::PageControl::size_for_number_of_pages(static_cast<int>(pages));
    // Centred on the bottom edge: with bounds 320 wide and a control 39 wide, x is 140.5, which
    // integralRect turns into x 140 and width 40.
    return KXComEmojiPageView::integralRect(lx::Rect((bounds().width() - size.width) / 2,
                                                     bounds().height() - size.height, size.width,
                                                     size.height));
}

long KXComEmojiKeyboardView::defaultSelectedCategory() const {
    auto source = dataSource_.lock();
    // Without a data source the index is 0. const_cast is used because the data source takes a
    // non-const keyboard.
    return source ? source->defaultCategoryForEmojiKeyboardView(
                        const_cast<KXComEmojiKeyboardView&>(*this))
                  : 0;
}

std::string KXComEmojiKeyboardView::categoryNameAtIndex(long index) {
    static const char* const names[] = {"People", "Objects", "Nature", "Places", "Symbols"};
    return index >= 0 && index < 5 ? names[index] : std::string();
}

std::string KXComEmojiKeyboardView::emojiListPath() {
    return (lx::AppPaths::resource_dir() / "KXComSDKResources.bundle" / "EmojisList.json").string();
}

std::map<std::string, std::vector<std::string>> KXComEmojiKeyboardView::readEmojis() {
    std::map<std::string, std::vector<std::string>> emojis;
    // A missing file or a failed read leaves the map empty.
    const auto text = lx::FileSystem::read_file(emojiListPath(), kMaxEmojiListBytes);
    if (!text)
        return emojis;
    const auto list = lx::JsonReader::parse(*text);
    if (!list || !list->is_object())
        return emojis;
    // Only the "People" entry is read, so every other category has no emoji and no pages.
    const auto people = list->find("People");
    if (people != list->end() && people->is_string())
        emojis["People"] = split_at_blanks(people->get<std::string>());
    return emojis;
}

const std::map<std::string, std::vector<std::string>>& KXComEmojiKeyboardView::emojis() {
    if (!emojisLoaded_) {
        // The flag is set before reading, so a failed read is not retried and the empty map is
        // kept.
        emojisLoaded_ = true;
        emojis_ = readEmojis();
    }
    return emojis_;
}

std::shared_ptr<KXComEmojiPictures> KXComEmojiKeyboardView::preparedPictures() {
    auto pictures = KXComEmojiPictures::shared(lx::Screen::scale());
    // Reads the file itself because it is static. It asks for the same category and batch size
    // that a keyboard without a data source asks for; the set's known_ then makes that keyboard's
    // later request add nothing.
    const auto emojis = readEmojis();
    const auto found = emojis.find(categoryNameAtIndex(0));
    if (found != emojis.end())
        pictures->rasterise(found->second, kEmojisPerPage);
    return pictures;
}

long KXComEmojiKeyboardView::numberOfPagesForCategory_inFrameSize(const std::string& category,
                                                                  lx::Size) {
    const auto& all = emojis();
    const auto found = all.find(category);
    const long count = found == all.end() ? 0 : static_cast<long>(found->second.size());
    // Rounds up: 45 emoji give (45 + 19) / 20 = 3 pages, 40 give 2, and none give 0.
    return (count + kEmojisPerPage - 1) / kEmojisPerPage;
}

std::vector<std::string> KXComEmojiKeyboardView::emojiTextsForCategory_fromIndex_toIndex(
    const std::string& category,
    size_t from,
    size_t to) {
    const auto& all = emojis();
    const auto found = all.find(category);
    if (found == all.end())
        return {};
    const auto& list = found->second;
    // With 45 emoji, page 2 asks for 40 to 60 and gets the 5 from 40 to 45; a range starting at 45
    // or beyond is empty.
    to = std::min(to, list.size());
    if (from >= to)
        return {};
    return std::vector<std::string>(list.begin() + static_cast<long>(from),
                                    list.begin() + static_cast<long>(to));
}

long KXComEmojiKeyboardView::pageCount() {
    // The size is passed on but never used.
    return numberOfPagesForCategory_inFrameSize(category_, bounds().size);
}

void KXComEmojiKeyboardView::layout_subviews() {
    // A layout that comes before setUp has built the views does nothing.
    if (!scrollView_)
        return;
    const long pages = pageCount();
    // Keeps the current page across a relayout, capped by the new page count.
    const long page = std::min<long>(pageControl_->current_page(), pages);
    pageControl_->set_number_of_pages(static_cast<int>(pages));
    pageControl_->set_frame(pageControlFrame(pages));
    scrollView_->set_frame(
        lx::Rect(0, 0, bounds().width(), bounds().height() - pageControl_->frame().height()));
    // Iterates over a copy, since each removal changes the scroll view's subviews.
    const auto old = scrollView_->subviews();
    for (const auto& view : old)
        view->remove_from_superview();
    const double width = scrollView_->bounds().width();
    const double height = scrollView_->bounds().height();
    // The size first, so that the offset is not held to the old content.
    scrollView_->set_content_size({pages * width, height});
    scrollView_->set_content_offset({page * width, 0});
    // Clearing each page's delegate stops a removed page that is still held elsewhere from
    // reporting taps; setPage then builds the pages again from scratch.
    purgePageViews();
    setPage(page);
}

void KXComEmojiKeyboardView::purgePageViews() {
    for (const auto& page : pageViews_)
        page->delegate.reset();
    pageViews_.clear();
}

void KXComEmojiKeyboardView::setPage(long page) {
    // A neighbour outside 0 to pages - 1 is skipped, so on page 0 only pages 0 and 1 are built.
    setEmojiPageViewInScrollView_atIndex(page - 1);
    setEmojiPageViewInScrollView_atIndex(page);
    setEmojiPageViewInScrollView_atIndex(page + 1);
}

bool KXComEmojiKeyboardView::requireToSetPageViewForIndex(long index) const {
    const long pages = pageControl_->number_of_pages();
    if (index < 0 || index >= pages)
        return false;
    const double width = scrollView_->bounds().width();
    for (const auto& page : pageViews_) {
        // A page's index is its x divided by the width: x 640 at width 320 is index 2. With width
        // 0, no page counts as already placed.
        if (width > 0 && page->frame().x() / width == index)
            return false;
    }
    return true;
}

std::shared_ptr<KXComEmojiPageView> KXComEmojiKeyboardView::usableEmojiPageView() {
    const double width = scrollView_->bounds().width();
    const long current = pageControl_->current_page();
    for (const auto& page : pageViews_) {
        // A page view two or more pages from the current one is reused: with the current page at
        // 3, the view at index 1 qualifies. Otherwise a new page view is made.
        const long index = width > 0 ? static_cast<long>(page->frame().x() / width) : 0;
        if (std::labs(index - current) > 1)
            return page;
    }
    return synthesizeEmojiPageView();
}

std::shared_ptr<KXComEmojiPageView> KXComEmojiKeyboardView::synthesizeEmojiPageView() {
    const lx::Size size = scrollView_->bounds().size;
    auto page = lx::View::make<KXComEmojiPageView>(
        lx::Rect(0, 0, size.width, size.height), KXComResources::image("kx_emoji_delete"),
        lx::Size(kKeyWidth, kKeyHeight), kRows, kColumns);
    // The new page reports its taps to the keyboard; it joins pageViews_ and the scroll view
    // before the caller fills it and places it.
    page->delegate = std::static_pointer_cast<KXComEmojiKeyboardView>(shared_from_this());
    pageViews_.push_back(page);
    scrollView_->add_subview(page);
    return page;
}

void KXComEmojiKeyboardView::setEmojiPageViewInScrollView_atIndex(long index) {
    if (!requireToSetPageViewForIndex(index))
        return;
    auto page = usableEmojiPageView();
    // Index 2 gets emoji 40 up to 60.
    const size_t from = static_cast<size_t>(index * kEmojisPerPage);
    page->setButtonTexts(
        emojiTextsForCategory_fromIndex_toIndex(category_, from, from + kEmojisPerPage));
    // Shows the pictures already made; later ones reach it through the listener set in
    // makePictures.
    page->showPictures(*pictures_);
    const lx::Size size = scrollView_->bounds().size;
    page->set_frame(lx::Rect(index * size.width, 0, size.width, size.height));
}

void KXComEmojiKeyboardView::scroll_view_did_scroll(lx::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    if (width <= 0)
        return;
    // The page changes at the halfway point: at width 320, offset 150 gives floor(-10 / 320) + 1 =
    // 0, and offset 170 gives floor(10 / 320) + 1 = 1.
    const long page =
        static_cast<long>(std::floor((scrollView.content_offset().x - width / 2) / width)) + 1;
    if (page == pageControl_->current_page())
        return;
    const long pages = pageControl_->number_of_pages();
    // Clamped to 0 up to pages - 1; with no pages the page is 0.
    pageControl_->set_current_page(
        static_cast<int>(std::clamp<long>(page, 0, std::max<long>(0, pages - 1))));
    setPage(pageControl_->current_page());
}

void KXComEmojiKeyboardView::pageControlTouched() {
    // Animated; scroll_view_did_scroll follows the offset and fills in the neighbours as it
    // passes.
    scrollView_->set_content_offset(
        {scrollView_->bounds().width() * pageControl_->current_page(), 0}, true);
}

void KXComEmojiKeyboardView::emojiPageView_didUseEmoji(KXComEmojiPageView&,
                                                       const std::string& emoji) {
    // With no delegate left, the tap is dropped.
    if (auto target = delegate.lock())
        target->emojiKeyBoardView_didUseEmoji(*this, emoji);
}

void KXComEmojiKeyboardView::emojiPageViewDidPressBackSpace(KXComEmojiPageView&) {
    // As above, a backspace with no delegate is dropped.
    if (auto target = delegate.lock())
        target->emojiKeyBoardViewDidPressBackSpace(*this);
}
